#pragma once
// ButtonState: one 32-bit word per key, mouse button, controller button and
// button-like action slot.
#include <cstdint>

namespace grm {

using ButtonState = uint32_t;

enum ButtonBits : uint32_t {
    ButtonReleased = 1u, // released during this frame
    ButtonPressed = 2u,  // pressed during this frame
    ButtonDown = 4u,     // held
};

// A press of a button that is already down changes nothing (key repeat).
inline void ButtonPress(ButtonState& state) {
    if (!(state & ButtonDown)) state |= ButtonDown | ButtonPressed;
}
inline void ButtonRelease(ButtonState& state) {
    state &= ~ButtonDown;
    state |= ButtonReleased;
}
// Start of a frame: edges go, the held bit stays.
inline void ButtonClearEdges(ButtonState& state) { state &= ~(ButtonPressed | ButtonReleased); }

} // namespace grm
