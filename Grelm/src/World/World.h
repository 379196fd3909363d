#pragma once
// World: owns every entity of the running level together with the level's
// physics world and timer manager. The Application keeps one current world
// (GetWorld()) and replaces it on screen and level changes.
#include "Containers/Handle.h"

#include <string>

namespace grm {

class World {
public:
    World();
    virtual ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Called by the Application right after installing the world, with the
    // level project's resource handle, the level's name and the cell size 16.
    virtual void Init(Handle levelResource, std::string levelName, unsigned cellSize);
    // Entities submit their draw commands; once per frame.
    virtual void Render();
    // Advances the world by dt milliseconds; once per frame while the
    // current game state lets the world run.
    virtual void Update(float dt);

    const std::string& GetLevelName() const { return m_levelName; }
    Handle GetLevelResource() const { return m_levelResource; }

protected:
    std::string m_levelName;
    Handle m_levelResource;
};

} // namespace grm
