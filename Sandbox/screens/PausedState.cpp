/*
 * Runs the pause screen: BuildMenu makes its window once at start-up, Enter re-activates that
 * stored menu on each pause, and Update sends play back to the game loop when the screen key is
 * pressed.
 */
#include "screens/PausedState.h"

#include "Core/Application.h"
#include "Core/Input.h"
#include "Core/Services.h"
#include "screens/GameLoopState.h"
#include "screens/HomeScreenState.h"
#include "screens/ScreenMenu.h"

namespace {
constexpr glm::vec2 WindowSize{200.0f, 250.0f};
constexpr glm::vec2 ButtonSize{150.0f, 50.0f};
} // namespace

void PausedState::BuildMenu() {
    m_menu = BuildScreenMenu(
        "Paused screen", WindowSize,
        {
            {"Unpause Game", {25.0f, 25.0f}, ButtonSize, [this] { manager->ChangeState(GameLoopState::Name); }},
            {"Back to Main Menu", {25.0f, 100.0f}, ButtonSize, [this] { manager->ChangeState(HomeScreenState::Name); }},
            {"Quit Game", {25.0f, 175.0f}, ButtonSize, QuitGame},
        });
    // Added after the table, with this screen's Name, so closing the options returns to the pause
    // screen.
    AddOptionsButton(m_menu, {25.0f, 250.0f}, ButtonSize, *manager, Name);
}

void PausedState::Enter() { grm::GetApplication().GetMenus().SetActiveMenu(m_menu); }

bool PausedState::Update(float) {
    if (grm::Input::WasPressed(grm::GetInput().screenKey)) manager->ChangeState(GameLoopState::Name);
    return false;
}
