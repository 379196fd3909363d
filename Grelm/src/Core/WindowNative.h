#pragma once
// The SDL window behind a Window, for the engine's own renderer and its
// tests. Not part of the game's interface: game code never sees SDL.
#include "Core/Window.h"

namespace grm {

// The SDL window, or nullptr for a headless stand-in.
SDL_Window* NativeWindow(const Window& window);

} // namespace grm
