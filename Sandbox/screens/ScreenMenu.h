#pragma once
// ScreenMenu: builds the one-window menu of a screen (home, pause, end) from
// its title, window size and button table, centred in the window's client
// area as it is when the menus are built (start-up), and makes it active.
// Positions and sizes in pixels; button positions from the window's top-left.
#include "Containers/Handle.h"
#include "Core/GameStateManager.h"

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

// Entering the home or the end screen: an empty "Level_UI" world in place of
// whatever was played, the screen's menu, and the menu music instead of the
// battle music.
void EnterMenuScreen(grm::Handle menu, grm::GameStateManager& states);

// The "Options" button below a screen's buttons (the window grows
// downwards, so the others keep their place): opens the options, which
// return to the screen named `from`.
void AddOptionsButton(grm::Handle menu, glm::vec2 position, glm::vec2 size, grm::GameStateManager& states,
                      const char* from);

// The "Quit Game" buttons: the program ends after the current frame.
void QuitGame();
