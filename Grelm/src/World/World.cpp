#include "World/World.h"

namespace grm {

World::World() = default;
World::~World() = default;

void World::Init(Handle levelResource, std::string levelName, unsigned cellSize) {
    (void)cellSize;
    m_levelResource = levelResource;
    m_levelName = std::move(levelName);
}

void World::Render() {}

void World::Update(float dt) { (void)dt; }

} // namespace grm
