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

enum class MenuItemKind { Button, Slider, Toggle, Choice, KeyCapture };

// A control bound to a value its owner keeps (like a text's string), for
// menus that change settings: a button, a slider with - and + steps, an on/off
// toggle, a choice among names, and a key capture that waits for the next key
// or mouse button. A row of `size` holds the label on its left and the control
// on its right (a Button is one button of that size). Items are drawn after
// the window's texts and buttons, and the window grows downwards to hold them,
// so its fixed buttons keep their place on screen.
struct MenuItem {
    // Runs callback when clicked.
    static MenuItem Button(std::string label, glm::vec2 position, glm::vec2 size, std::function<void()> callback);
    // *value from minimum to maximum, moved by step with - and +, or dragged.
    static MenuItem Slider(std::string label, glm::vec2 position, glm::vec2 size, int* value, int minimum, int maximum,
                           int step, std::function<void()> onChange);
    // *flag switched by a click.
    static MenuItem Toggle(std::string label, glm::vec2 position, glm::vec2 size, bool* flag,
                           std::function<void()> onChange);
    // *value an index into choices; < and > step through them (wrapping).
    static MenuItem Choice(std::string label, glm::vec2 position, glm::vec2 size, int* value,
                           std::vector<std::string> choices, std::function<void()> onChange);
    // Shows keyName(*code); a click waits for the next key or mouse button
    // press (a KeyBindings code), which goes to onKey (the owner decides what
    // to bind). Escape cancels the wait.
    static MenuItem KeyCapture(std::string label, glm::vec2 position, glm::vec2 size, const int* code,
                               std::function<std::string(int)> keyName, std::function<void(int)> onKey);

    MenuItemKind kind = MenuItemKind::Button;
    std::string label; // caption, also the identity inside the window
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};
    int* value = nullptr;
    bool* flag = nullptr;
    const int* code = nullptr;
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    std::vector<std::string> choices;
    std::function<void()> onChange; // after the player changed the value; Button: the click
    std::function<std::string(int)> keyName;
    std::function<void(int)> onKey;
};

// A fixed window: title bar with the title (also its identity), texts drawn
// first, then buttons, then items, each in the order added.
struct MenuWindow {
    MenuWindow(std::string title, glm::vec2 position, glm::vec2 size)
        : position(position), size(size), title(std::move(title)) {}
    // Append a copy.
    void AddText(const MenuText& text) { texts.push_back(text); }
    void AddButton(const MenuButton& button) { buttons.push_back(button); }
    void AddItem(const MenuItem& item) { items.push_back(item); }
    // The size drawn: size, grown downwards to hold every item with a margin.
    glm::vec2 DrawnSize() const;

    glm::vec2 position;
    glm::vec2 size;
    std::string title;
    std::vector<MenuText> texts;
    std::vector<MenuButton> buttons;
    std::vector<MenuItem> items;
};

struct Menu {
    // Append a copy; windows are drawn in order.
    void AddWindow(const MenuWindow& window) { windows.push_back(window); }

    std::vector<MenuWindow> windows;
    Handle handle; // set by AddMenu
    // Arrow keys move between the controls, Enter and space press them.
    bool keyboardNavigation = false;
};

// The GUI window flags of every menu window: NoResize | NoMove | NoCollapse.
inline constexpr int MenuWindowFlags = 38;

class Input;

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

    // Where key captures read the pressed key from (the Application's input).
    void SetInput(const Input* input) { m_input = input; }
    // A key capture item is waiting for a key.
    bool IsCapturingKey() const { return m_capture.menu.uid != 0; }

private:
    void DrawItem(Handle menu, size_t window, size_t index);

    HandleTable<Menu> m_menus;
    Handle m_active;
    const Input* m_input = nullptr;
    struct Capture {
        Handle menu;
        size_t window = 0;
        size_t item = 0;
    } m_capture;
};

} // namespace grm
