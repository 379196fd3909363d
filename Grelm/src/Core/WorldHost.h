#pragma once
// WorldHost: the Application's current world and the world waiting to replace
// it. It keeps the GetWorld() accessor pointing at the current world.
//
// SetWorld switches at once: the old world is deleted (while it is still the
// current world, so its entities can reach their physics world), then the new
// one is installed and receives Init. SetPendingWorld only records the world;
// InstallPendingWorld, at the start of the next frame, does the same switch.
// A pending world replaced by a second request is deleted without Init.
#include "Containers/Handle.h"
#include "World/World.h"

#include <memory>
#include <string>

namespace grm {

class WorldHost {
public:
    static constexpr unsigned CellSize = 16;

    WorldHost() = default;
    ~WorldHost();
    WorldHost(const WorldHost&) = delete;
    WorldHost& operator=(const WorldHost&) = delete;

    void SetLevelResource(Handle levelResource) { m_levelResource = levelResource; }

    // A direct switch also drops a pending world: a world requested for the
    // next frame must not replace the one installed now (the end screen's
    // world would otherwise be replaced by the next level behind it).
    template <class T>
    void SetWorld(const std::string& levelName) {
        DropPendingWorld();
        m_currentLevelName = levelName;
        DestroyWorld();
        Install(std::make_unique<T>()); // built once the old world is gone
    }
    // The same with a world the caller built and prepared (not yet
    // initialised); it exists alongside the old one until that is deleted.
    void SetWorld(const std::string& levelName, std::unique_ptr<World> world) {
        DropPendingWorld();
        m_currentLevelName = levelName;
        DestroyWorld();
        Install(std::move(world));
    }

    template <class T>
    void SetPendingWorld(const std::string& levelName) {
        m_pendingLevelName = levelName;
        m_pendingWorld = std::make_unique<T>();
        m_hasPendingWorld = true;
    }

    // Deletes the current world (if any), clears the accessor and calls the
    // world-gone hook.
    void DestroyWorld();
    // Deletes a pending world without installing it.
    void DropPendingWorld();
    // Called after every world deletion, so that whatever keeps references
    // into a world for the whole run (the camera's target, the input's aim
    // reference) lets go of them before another world exists.
    void SetWorldGoneHook(void (*hook)(void* context), void* context) {
        m_worldGone = hook;
        m_worldGoneContext = context;
    }
    // Frame step 2: installs the pending world, if one was requested.
    void InstallPendingWorld();

    World* GetWorld() const { return m_world.get(); }
    bool HasPendingWorld() const { return m_hasPendingWorld; }
    const std::string& CurrentLevelName() const { return m_currentLevelName; }
    const std::string& PendingLevelName() const { return m_pendingLevelName; }

private:
    void Install(std::unique_ptr<World> world);

    Handle m_levelResource;
    std::string m_currentLevelName;
    std::string m_pendingLevelName;
    std::unique_ptr<World> m_world;
    std::unique_ptr<World> m_pendingWorld;
    bool m_hasPendingWorld = false;
    void (*m_worldGone)(void*) = nullptr;
    void* m_worldGoneContext = nullptr;
};

} // namespace grm
