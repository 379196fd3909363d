#pragma once
// Menus: every on-screen user interface of the game (home, pause and end
// screens, the player's display) is a Menu, a list of fixed GUI windows with
// text lines and buttons. Menus are described once as plain data, handed to
// the MenuManager and then named by Handle. Exactly one menu, the active
// one, is drawn per frame (the frame loop calls DrawActiveMenu after the
// world update and before the world's draw commands).
//
// Windows are re-declared every frame at their fixed position and size, so
// they look the same whatever the user does. Texts are read from their
// owner's string every frame, so the owner changes the string and the
// display follows. A button's callback runs while the menu is drawn, in the
// frame the GUI reports the click; a callback that deletes the menu being
// drawn ends that frame's drawing of it.
//
// Positions and sizes are in pixels, from the top-left corner of the screen
// (windows) or of the window (texts, buttons).
#include "Containers/Handle.h"
#include "Containers/HandleTable.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

namespace grm {

// A text line showing a string owned by someone else (who keeps it alive
// while the menu exists).
struct MenuText {
    MenuText(glm::vec2 position, const std::string* text) : position(position), text(text) {}
    glm::vec2 position;
    const std::string* text;
};

// A button; the label is its caption and its identity inside the window.
struct MenuButton {
    MenuButton(glm::vec2 position, glm::vec2 size, std::string label, std::function<void()> callback)
        : label(std::move(label)), position(position), size(size), callback(std::move(callback)) {}
    std::string label;
    glm::vec2 position;
    glm::vec2 size;
    std::function<void()> callback;
};

// A fixed window: title bar with the title (also its identity), texts drawn
// first, then buttons, each in the order added.
struct MenuWindow {
    MenuWindow(std::string title, glm::vec2 position, glm::vec2 size)
        : position(position), size(size), title(std::move(title)) {}
    // Append a copy.
    void AddText(const MenuText& text) { texts.push_back(text); }
    void AddButton(const MenuButton& button) { buttons.push_back(button); }

    glm::vec2 position;
    glm::vec2 size;
    std::string title;
    std::vector<MenuText> texts;
    std::vector<MenuButton> buttons;
};

struct Menu {
    // Append a copy; windows are drawn in order.
    void AddWindow(const MenuWindow& window) { windows.push_back(window); }

    std::vector<MenuWindow> windows;
    Handle handle; // set by AddMenu
};

// The GUI window flags of every menu window: NoResize | NoMove | NoCollapse.
inline constexpr int MenuWindowFlags = 38;

class MenuManager {
public:
    MenuManager();

    // Takes the menu and returns its handle (first {0, 1}, then {1, 2}, ...;
    // freed slots are reused most recent first with a fresh UID).
    Handle AddMenu(Menu menu);
    // Deletes the menu; false with "DeleteMenu called on menu with different
    // UID" (error) for a stale handle.
    bool DeleteMenu(Handle handle);
    // The menu, or nullptr with "GetMenu called on menu with different UID" (error).
    Menu* GetMenu(Handle handle);
    // Makes the menu the one drawn each frame. A stale handle logs
    // "SetActiveMenu called on menu with different UID" (error) and clears
    // the active menu, so nothing is drawn until another is activated.
    void SetActiveMenu(Handle handle);
    Handle GetActiveMenu() const { return m_active; }
    // Declares the active menu's windows in the current GUI frame (main
    // thread, between the GUI frame start and the end of the frame). Nothing
    // when no menu is active; a stale active handle logs the GetMenu message
    // every frame and draws nothing.
    void DrawActiveMenu();

private:
    HandleTable<Menu> m_menus;
    Handle m_active;
};

} // namespace grm
