#include "screens/ScreenMenu.h"

#include "Core/Application.h"
#include "Core/Services.h"

grm::Handle BuildScreenMenu(const char* title, glm::vec2 windowSize, std::initializer_list<ScreenButton> buttons) {
    grm::Application& application = grm::GetApplication();
    const glm::vec2 client{float(application.GetWindow().GetWidth()), float(application.GetWindow().GetHeight())};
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

void QuitGame() { grm::GetApplication().Quit(); }
