#pragma once
// SDL events built as the platform delivers them and pushed onto SDL's queue,
// so a test's input reaches the engine through its real input step (the next
// frame drains them). Test code only: the game never includes SDL.
#include <SDL.h>

namespace test {

// A key going down (repeat: an auto-repeat of a held key) or up, at the
// position that key has on a US layout.
void PushKey(SDL_Keycode key, bool down, bool repeat = false);
// A key at the given position that the layout names `key` (on a French
// layout the W position gives SDLK_z).
void PushKeyAt(SDL_Scancode position, SDL_Keycode key, bool down, bool repeat = false);
// The US-layout position of a key.
SDL_Scancode UsScancode(SDL_Keycode key);
// A window event (focus lost, gained, ...).
void PushWindowEvent(SDL_WindowEventID what);
// The mouse moved to (x, y), window pixels from the top-left corner.
void PushMouseMove(int x, int y);
// A mouse button (SDL_BUTTON_LEFT, ...) going down or up at (x, y).
void PushMouseButton(uint8_t button, bool down, int x = 0, int y = 0);
// A game controller's axis (SDL_CONTROLLER_AXIS_*) moved to value (-32768..32767).
void PushControllerAxis(SDL_JoystickID which, int axis, int value);
// A game controller's button (SDL_CONTROLLER_BUTTON_*) going down or up.
void PushControllerButton(SDL_JoystickID which, int button, bool down);

} // namespace test
