/*
 * Builds SDL events by hand and pushes them onto SDL's event queue. The engine's input step then
 * reads them as if they came from the platform. Each builder starts from a zero-initialised
 * SDL_Event, fills only the fields its event type needs, and hands it to Push.
 */
#include "support/SdlEvents.h"

#include <gtest/gtest.h>

namespace test {
namespace {

// SDL_PushEvent returns 1 when the event was queued. It returns 0 when an event filter dropped it,
// and a negative value on error. Both failures are reported as a non-fatal test failure together
// with SDL's error text.
void Push(SDL_Event& event) { EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

} // namespace

SDL_Scancode UsScancode(SDL_Keycode key) {
    // Letters, the digits 1 to 9 and F1 to F12 are each contiguous in both enums, so an offset
    // maps them. For example, SDLK_c is SDLK_a + 2, which gives SDL_SCANCODE_A + 2, the C
    // position.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (key - SDLK_a));
    if (key >= SDLK_1 && key <= SDLK_9) return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (key - SDLK_1));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (key - SDLK_F1));
    switch (key) {
    // 0 is handled on its own because its scancode comes after 9, while its keycode comes before
    // 1.
    case SDLK_0: return SDL_SCANCODE_0;
    case SDLK_SPACE: return SDL_SCANCODE_SPACE;
    case SDLK_ESCAPE: return SDL_SCANCODE_ESCAPE;
    case SDLK_RETURN: return SDL_SCANCODE_RETURN;
    case SDLK_TAB: return SDL_SCANCODE_TAB;
    case SDLK_UP: return SDL_SCANCODE_UP;
    case SDLK_DOWN: return SDL_SCANCODE_DOWN;
    case SDLK_LEFT: return SDL_SCANCODE_LEFT;
    case SDLK_RIGHT: return SDL_SCANCODE_RIGHT;
    case SDLK_LSHIFT: return SDL_SCANCODE_LSHIFT;
    // Any other key falls back to SDL's mapping for the layout currently in use.
    default: return SDL_GetScancodeFromKey(key);
    }
}

void PushKey(SDL_Keycode key, bool down, bool repeat) { PushKeyAt(UsScancode(key), key, down, repeat); }

// Keycode and scancode are set independently, so a test can put any layout's key at any physical
// position.
void PushKeyAt(SDL_Scancode position, SDL_Keycode key, bool down, bool repeat) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = position;
    Push(e);
}

void PushWindowEvent(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // The window ID is left at zero.
    e.window.event = static_cast<uint8_t>(what);
    Push(e);
}

void PushMouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
}

void PushMouseButton(uint8_t button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    Push(e);
}

void PushControllerAxis(SDL_JoystickID which, int axis, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = which;
    e.caxis.axis = static_cast<uint8_t>(axis);
    e.caxis.value = static_cast<int16_t>(value);
    Push(e);
}

void PushControllerButton(SDL_JoystickID which, int button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = which;
    e.cbutton.button = static_cast<uint8_t>(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    Push(e);
}

} // namespace test
