#pragma once
// Translation of SDL keycodes to the Windows-compatible virtual-key codes the
// input layer indexes its key array with. Letters and digits map to their
// upper-case ASCII code, space to 0x20, Escape to 0x1B, F1..F12 to
// 0x70..0x7B. Keys without a code give -1.
#include <SDL_keycode.h>

namespace grm {

inline constexpr int VirtualKeySpace = 0x20;
inline constexpr int VirtualKeyEscape = 0x1B;

int VirtualKeyFromSdl(SDL_Keycode key);

} // namespace grm
