/*
 * Helpers shared by the menu screens: BuildScreenMenu turns a button table into a one-window menu
 * registered with the Application's menu manager, AddOptionsButton later appends to that menu's
 * first window, and EnterMenuScreen swaps the world, the active menu and the music when a screen
 * opens.
 */
#include "screens/ScreenMenu.h"

#include "Core/Application.h"
#include "Core/Services.h"
#include "screens/OptionsScreenState.h"

grm::Handle BuildScreenMenu(const char* title, glm::vec2 windowSize, std::initializer_list<ScreenButton> buttons) {
    grm::Application& application = grm::GetApplication();
    const glm::vec2 client{float(application.GetWindow().GetWidth()), float(application.GetWindow().GetHeight())};
    // Centred from the client size read at this moment: a 1280 x 720 client and the pause window's
    // 200 x 250 give a top-left of (540, 235).
    grm::MenuWindow window(title, (client - windowSize) * 0.5f, windowSize);
    for (const ScreenButton& button : buttons)
        window.AddButton(grm::MenuButton(button.position, button.size, button.label, button.onClick));
    grm::Menu menu;
    menu.AddWindow(window);
    grm::MenuManager& menus = application.GetMenus();
    const grm::Handle handle = menus.AddMenu(std::move(menu));
    menus.SetActiveMenu(handle);
    return handle;
}

void EnterMenuScreen(grm::Handle menu, grm::GameStateManager& states) {
    grm::Application& application = grm::GetApplication();
    application.SetWorld<grm::World>("Level_UI");
    application.GetMenus().SetActiveMenu(menu);
    states.PlayMenuMusic();
    states.StopBattleMusic();
}

void AddOptionsButton(grm::Handle menu, glm::vec2 position, glm::vec2 size, grm::GameStateManager& states,
                      const char* from) {
    grm::Menu* built = grm::GetApplication().GetMenus().GetMenu(menu);
    // A handle with no menu behind it, or a menu without windows, gets no button.
    if (!built || built->windows.empty()) return;
    built->windows.front().AddItem(
        grm::MenuItem::Button("Options", position, size, [&states, from] { OptionsScreenState::Open(states, from); }));
}

void QuitGame() { grm::GetApplication().Quit(); }
