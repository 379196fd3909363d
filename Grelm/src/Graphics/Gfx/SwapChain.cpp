/*
 * Wraps SDL's buffer swap for one window, requesting vsync at construction.
 */
#include "Graphics/Gfx/SwapChain.h"

#include <SDL.h>

namespace grm::gfx {

SwapChain::SwapChain(SDL_Window* window) : m_window(window) { SDL_GL_SetSwapInterval(1); }

void SwapChain::Present() { SDL_GL_SwapWindow(m_window); }

} // namespace grm::gfx
