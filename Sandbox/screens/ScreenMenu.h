#pragma once
// ScreenMenu: builds the one-window menu of a screen (home, pause, end) from
// its title, window size and button table, centred in the window's client
// area as it is when the menus are built (start-up), and makes it active.
// Positions and sizes in pixels; button positions from the window's top-left.
#include "Containers/Handle.h"

#include <glm/glm.hpp>

#include <functional>
#include <initializer_list>

struct ScreenButton {
    const char* label;
    glm::vec2 position;
    glm::vec2 size;
    std::function<void()> onClick;
};

// Adds the menu to the Application's menu manager, activates it and returns its handle.
grm::Handle BuildScreenMenu(const char* title, glm::vec2 windowSize, std::initializer_list<ScreenButton> buttons);

// The "Quit Game" buttons: the program ends after the current frame.
void QuitGame();
