/*
 * Builds the end menu and shows it over an empty menu world. Its buttons and the screen key return
 * home or quit the game.
 */
#include "screens/EndScreenState.h"

#include "Core/Application.h"
#include "Core/Input.h"
#include "Core/Services.h"
#include "screens/HomeScreenState.h"
#include "screens/ScreenMenu.h"

namespace {
constexpr glm::vec2 WindowSize{150.0f, 200.0f};
constexpr glm::vec2 ButtonSize{100.0f, 50.0f};
constexpr const char* MenuLevel = "Level_UI";
} // namespace

void EndScreenState::BuildMenu() {
    // Both buttons sit 25 from the left of the 150 × 200 window, one at height 25 and one at
    // height 100.
    m_menu = BuildScreenMenu("End screen", WindowSize,
                             {
                                 {"main Menu", {25.0f, 25.0f}, ButtonSize, [this] { manager->ChangeState(HomeScreenState::Name); }},
                                 {"Quit Game", {25.0f, 100.0f}, ButtonSize, QuitGame},
                             });
}

void EndScreenState::Enter() {
    grm::Application& application = grm::GetApplication();
    // The played world is replaced before the menu becomes active.
    application.SetWorld<grm::World>(MenuLevel);
    application.GetMenus().SetActiveMenu(m_menu);
    manager->PlayMenuMusic();
    manager->StopBattleMusic();
}

bool EndScreenState::Update(float) {
    if (grm::Input::WasPressed(grm::GetInput().screenKey)) manager->ChangeState(HomeScreenState::Name);
    return false;
}
