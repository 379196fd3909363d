#pragma once
// gfx::SwapChain: the window's default framebuffer (8-bit RGBA, no sRGB
// conversion) and presentation with vertical sync (swap interval 1). Its
// size follows the window; the renderer draws the present pass into it.
struct SDL_Window;

namespace grm::gfx {

class SwapChain {
public:
    // Sets the swap interval to 1 on the current context.
    explicit SwapChain(SDL_Window* window);

    // Shows the frame drawn into the default framebuffer.
    void Present();

private:
    SDL_Window* m_window = nullptr;
};

} // namespace grm::gfx
