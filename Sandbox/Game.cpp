/*
 * Ties the five screens to the engine. The constructor registers them and makes home current.
 * Describe hands the engine the start and update hooks. OnStart completes and checks the level
 * project, starts the watch and builds the menus before the first frame. The static hooks reach
 * the screens only through the application's state manager, by their names. HashState reduces a
 * frame to one number for recordings and replays.
 */
#include "Game.h"

#include "Core/Services.h"
#include "Core/StateHash.h"
#include "World/World.h"
#include "ResourceManager/ResourceManager.h"
#include "world/LevelCheck.h"
#include "world/MenuLevel.h"
#include "world/UnknownLevelError.h"

#include <memory>

Game::Game(std::string startLevel, bool watch) {
    m_home.SetStartLevel(std::move(startLevel));
    // Without --watch the loop gets no watch, so OnStart finds none to start.
    if (watch) m_loop.SetLevelWatch(&m_watch);
    m_states.AddState(&m_home);
    m_states.AddState(&m_paused);
    m_states.AddState(&m_loop);
    m_states.AddState(&m_end);
    m_states.AddState(&m_options);
    // With no state current yet, home becomes current at once (the start hook enters it).
    m_states.ChangeState(HomeScreenState::Name);
}

grm::ApplicationDesc Game::Describe(std::string levelProjectPath) {
    grm::ApplicationDesc desc;
    desc.levelProjectPath = std::move(levelProjectPath);
    desc.onUpdate = OnUpdate;
    desc.onStart = OnStart;
    return desc;
}

void Game::OnStart() {
    grm::Application& application = grm::GetApplication();
    grm::GameStateManager& states = application.GetGameStates();
    // Looked up by name and cast, because the hooks are static and have no Game to reach.
    auto* home = static_cast<HomeScreenState*>(states.GetState(HomeScreenState::Name));
    grm::ResourceManager& resources = grm::GetResourceManager();
    if (const ldtk::World* project = resources.GetLevelProject(application.GetLevelResource())) {
        if (std::unique_ptr<ldtk::World> completed = WithMenuLevel(*project))
            resources.ReplaceLevelProject(application.GetLevelResource(), std::move(completed));
        // Fetched again so the check below sees the completed project, not the one just replaced.
        project = resources.GetLevelProject(application.GetLevelResource());
        const LevelSequence sequence = CheckLevelProject(*project, application.GetLevelProjectPath());
        const std::string& start = home->GetStartLevel();
        // An empty start level means none was asked for, so it is never looked up.
        if (!start.empty() && !sequence.Find(start))
            throw UnknownLevelError("no level \"" + start + "\" in " + application.GetLevelProjectPath() +
                                    "; its playable levels are " + sequence.ListNames());
    }
    if (LevelWatch* watch = static_cast<GameLoopState*>(states.GetState(GameLoopState::Name))->GetLevelWatch())
        watch->Start(application.GetLevelProjectPath());
    static_cast<PausedState*>(states.GetState(PausedState::Name))->BuildMenu();
    static_cast<EndScreenState*>(states.GetState(EndScreenState::Name))->BuildMenu();
    home->BuildMenu();
    static_cast<OptionsScreenState*>(states.GetState(OptionsScreenState::Name))->BuildMenu();
    if (!home->GetStartLevel().empty()) {
        // Straight to play: leaving the (never entered) home screen at the end
        // of the first frame builds the start level.
        states.ChangeState(GameLoopState::Name);
        return;
    }
    // Without a start level, the home screen is entered here; the constructor made it current but
    // did not enter it.
    if (grm::GameStates* current = states.GetCurrent()) current->Enter();
}

uint64_t Game::HashState() const {
    grm::StateHash hash;
    if (const grm::World* world = grm::GetWorld()) world->HashState(hash);
    const grm::GameStates* current = m_states.GetCurrent();
    // An empty name stands for no current screen, so the hash is still fed the same number of
    // values.
    hash.Add(std::string_view(current ? current->name : std::string()));
    hash.Add(std::string_view(grm::GetApplication().GetCurrentLevelName()));
    return hash.Value();
}

void Game::OnUpdate(float) {}
