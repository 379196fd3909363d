#pragma once
// Objective: the artifact that ends a level. Created by GameWorld's level
// loader ("Objective", not blocking, type 7), which then names the level that
// follows (SetNextLevel). It stands still but probes for contacts every frame;
// when the player touches it, the next level is requested for the start of
// the next frame (SetPendingWorld), or, after the last level, the end screen.
// It is never consumed: it disappears with its world.
#include "World/Entity.h"

#include <string>

class Objective : public grm::Entity {
public:
    // nextLevel of the last level's objectives.
    static constexpr const char* NoNextLevel = "None";
    static constexpr const char* ModelPath = "models/DungeonKit/artifact.gltf.glb";
    static constexpr const char* SoundPath = "./resources/sfx-magic4.mp3";

    void Initialize(grm::SpawnInfo info, const grm::Handle& handle) override;
    // Inside the physics step: only the player (type 4) counts.
    void OnCollision(const grm::Handle& other) override;

    void SetNextLevel(std::string name) { m_nextLevel = std::move(name); }
    const std::string& GetNextLevel() const { return m_nextLevel; }

private:
    std::string m_nextLevel = NoNextLevel;
};
