#include "Game.h"

#include "Core/Services.h"
#include "Core/StateHash.h"
#include "World/World.h"
#include "ResourceManager/ResourceManager.h"
#include "world/LevelCheck.h"

Game::Game() {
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
    if (const ldtk::World* project = grm::GetResourceManager().GetLevelProject(application.GetLevelResource()))
        CheckLevelProject(*project);
    grm::GameStateManager& states = application.GetGameStates();
    static_cast<PausedState*>(states.GetState(PausedState::Name))->BuildMenu();
    static_cast<EndScreenState*>(states.GetState(EndScreenState::Name))->BuildMenu();
    static_cast<HomeScreenState*>(states.GetState(HomeScreenState::Name))->BuildMenu();
    static_cast<OptionsScreenState*>(states.GetState(OptionsScreenState::Name))->BuildMenu();
    if (grm::GameStates* current = states.GetCurrent()) current->Enter();
}

uint64_t Game::HashState() const {
    grm::StateHash hash;
    if (const grm::World* world = grm::GetWorld()) world->HashState(hash);
    const grm::GameStates* current = m_states.GetCurrent();
    hash.Add(std::string_view(current ? current->name : std::string()));
    hash.Add(std::string_view(grm::GetApplication().GetCurrentLevelName()));
    return hash.Value();
}

void Game::OnUpdate(float) {}
