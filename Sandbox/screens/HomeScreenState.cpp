/*
 * Runs the title screen: its menu starts play, quits or opens the options. Leaving it for anything
 * but the options builds the GameWorld for the start level.
 */
#include "screens/HomeScreenState.h"

#include "Core/Application.h"
#include "Core/Input.h"
#include "Core/Services.h"
#include "screens/GameLoopState.h"
#include "screens/OptionsScreenState.h"
#include "screens/ScreenMenu.h"
#include "ResourceManager/ResourceManager.h"
#include "world/GameWorld.h"
#include "world/LevelSequence.h"

#include <utility>

namespace {
constexpr glm::vec2 WindowSize{150.0f, 200.0f};
constexpr glm::vec2 ButtonSize{100.0f, 50.0f};
} // namespace

void HomeScreenState::BuildMenu() {
    m_menu = BuildScreenMenu("Home screen", WindowSize,
                             {
                                 {"Start Game", {25.0f, 25.0f}, ButtonSize, [this] { manager->ChangeState(GameLoopState::Name); }},
                                 {"Quit Game", {25.0f, 100.0f}, ButtonSize, QuitGame},
                             });
    // The options screen returns here by this name.
    AddOptionsButton(m_menu, {25.0f, 175.0f}, ButtonSize, *manager, Name);
}

void HomeScreenState::Enter() {
    EnterMenuScreen(m_menu, *manager);
}

void HomeScreenState::Exit() {
    // Only play gets the first level; the options keep the empty world.
    const grm::GameStates* next = manager->GetEntering();
    // The options keep the empty menu world, and a pending start level stays stored for the next
    // real start.
    if (next && next->name == OptionsScreenState::Name) return;
    grm::Application& application = grm::GetApplication();
    // exchange empties m_startLevel, so a --level start is used only once.
    std::string level = std::exchange(m_startLevel, {});
    if (level.empty()) {
        // Falls back to GameWorld::FirstLevel, which is replaced by the project's first level when
        // the level project resource is loaded.
        level = GameWorld::FirstLevel;
        if (const ldtk::World* project = grm::GetResourceManager().GetLevelProject(application.GetLevelResource()))
            level = LevelSequence::Read(*project, application.GetLevelProjectPath()).FirstLevel();
    }
    application.SetWorld<GameWorld>(level);
}

bool HomeScreenState::Update(float) {
    if (grm::Input::WasPressed(grm::GetInput().screenKey)) manager->ChangeState(GameLoopState::Name);
    return false;
}
