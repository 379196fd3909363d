#include "Core/WorldHost.h"

#include "Core/ServiceRegistry.h"

namespace grm {

WorldHost::~WorldHost() {
    DropPendingWorld();
    DestroyWorld();
}

void WorldHost::DestroyWorld() {
    // Deleted while still current: a game entity's destructor may reach the
    // world through GetWorld() (to delete what it owns). The engine's entity
    // base uses its own world pointer.
    const bool hadWorld = m_world != nullptr;
    m_world.reset();
    services::SetWorld(nullptr);
    if (hadWorld && m_worldGone) m_worldGone(m_worldGoneContext);
}

void WorldHost::DropPendingWorld() {
    m_pendingWorld.reset();
    m_hasPendingWorld = false;
    m_pendingLevelName.clear();
}

void WorldHost::Install(std::unique_ptr<World> world) {
    m_world = std::move(world);
    services::SetWorld(m_world.get());
    m_world->Init(m_levelResource, m_currentLevelName, CellSize);
}

void WorldHost::InstallPendingWorld() {
    if (!m_hasPendingWorld || !m_pendingWorld) return;
    m_currentLevelName = m_pendingLevelName;
    DestroyWorld();
    Install(std::move(m_pendingWorld));
    m_hasPendingWorld = false;
    m_pendingLevelName.clear();
}

} // namespace grm
