#pragma once
// SDL events built as the platform delivers them and pushed onto SDL's queue,
// so a test's input reaches the engine through its real input step (the next
// frame drains them). Test code only: the game never includes SDL.
#include <SDL.h>

namespace test {

// A key going down (repeat: an auto-repeat of a held key) or up.
void PushKey(SDL_Keycode key, bool down, bool repeat = false);
// The mouse moved to (x, y), window pixels from the top-left corner.
void PushMouseMove(int x, int y);
// A mouse button (SDL_BUTTON_LEFT, ...) going down or up at (x, y).
void PushMouseButton(uint8_t button, bool down, int x = 0, int y = 0);
// A game controller's axis (SDL_CONTROLLER_AXIS_*) moved to value (-32768..32767).
void PushControllerAxis(SDL_JoystickID which, int axis, int value);
// A game controller's button (SDL_CONTROLLER_BUTTON_*) going down or up.
void PushControllerButton(SDL_JoystickID which, int button, bool down);

} // namespace test
