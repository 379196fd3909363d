#pragma once
// Worlds of any size without a level file, and an entity that records what
// the world does to it.
#include "World/World.h"

#include <functional>
#include <vector>

namespace test {

// A world built straight from a pixel size (cell size 16 unless given).
class SizedWorld : public grm::World {
public:
    explicit SizedWorld(uint32_t width = 256, uint32_t height = 256, unsigned cellSize = 16) {
        BuildSimulation(width, height, cellSize);
    }
};

// Counts its updates, records its contacts and runs optional hooks.
class Recorder : public grm::Entity {
public:
    ~Recorder() override {
        if (onDestroy) onDestroy(*this);
    }
    void Update(float) override {
        ++updates;
        if (onUpdate) onUpdate(*this);
    }
    void OnCollision(const grm::Handle& other) override { contacts.push_back(other); }

    int updates = 0;
    std::vector<grm::Handle> contacts;
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onDestroy;
};

inline grm::SpawnInfo Box(glm::vec2 position, glm::vec2 size, bool blocks, std::string name = "") {
    grm::SpawnInfo info;
    info.position = position;
    info.size = size;
    info.blocksCollision = blocks;
    info.name = std::move(name);
    return info;
}

inline Recorder& As(grm::World& world, grm::Handle handle) { return *static_cast<Recorder*>(world.GetEntity(handle)); }

} // namespace test
