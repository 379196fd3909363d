#pragma once
// Input: drains SDL's event queue once per frame and turns keyboard, mouse and
// game controller into the game's action slots. Events it does not consume go
// to the window (Escape, F11, close, resize).
#include <cstdint>

namespace grm {

class Window;

class Input {
public:
    // The window that receives unconsumed events and sets the cursor range.
    void SetWindow(Window* window) { m_window = window; }
    // Once per frame, before the game-state update.
    void Update();

private:
    Window* m_window = nullptr;
};

} // namespace grm
