#pragma once
// Game: the five screens and the state manager that switches between them,
// owned together for one run of the game (main creates one; each test
// creates its own). The constructor registers the screens and makes the home
// screen current; the Application is then built with Describe() and States().
#include "Core/Application.h"
#include "Core/GameStateManager.h"
#include "screens/EndScreenState.h"
#include "screens/GameLoopState.h"
#include "screens/HomeScreenState.h"
#include "screens/OptionsScreenState.h"
#include "screens/PausedState.h"
#include "world/LevelWatch.h"

#include <cstdint>
#include <string>

class Game {
public:
    static constexpr const char* LevelProjectPath = "./resources/MainLevel.ldtk";

    // startLevel (--level): the first game starts there, skipping the home
    // screen. watch (--watch): the level is rebuilt when the project file is
    // saved (LevelWatch.h).
    explicit Game(std::string startLevel = {}, bool watch = false);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    grm::GameStateManager& States() { return m_states; }
    HomeScreenState& Home() { return m_home; }
    PausedState& Paused() { return m_paused; }
    GameLoopState& Loop() { return m_loop; }
    EndScreenState& End() { return m_end; }
    OptionsScreenState& Options() { return m_options; }
    LevelWatch& Watch() { return m_watch; }
    // The Application's description of the game: the level project and the two hooks.
    static grm::ApplicationDesc Describe(std::string levelProjectPath = LevelProjectPath);

    // The run's state after a frame, for recordings and replays: every live
    // entity of the current world (World::HashState), the current screen's
    // name and the current level's name.
    uint64_t HashState() const;

    // Start hook, once at the end of engine start-up: completes the level
    // project with the shipped "Level_UI" when it has none, checks it (throws
    // ldtk::Error naming the file, the level and the problem; an unknown
    // start level throws UnknownLevelError listing the playable levels),
    // builds the pause, end and home menus in that order, then the options
    // menu (which applies the volumes and key bindings), and enters the home
    // screen, or with a start level goes straight to play.
    static void OnStart();
    // Per-frame hook after the world update; the game has nothing to do there.
    static void OnUpdate(float dt);

private:
    grm::GameStateManager m_states;
    HomeScreenState m_home;
    PausedState m_paused;
    GameLoopState m_loop;
    EndScreenState m_end;
    OptionsScreenState m_options;
    LevelWatch m_watch;
};
