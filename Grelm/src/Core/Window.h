#pragma once
// Window: the engine's only window, an SDL window with an OpenGL context's
// drawable, a client area of the requested size centred on the primary
// display, switchable to borderless full-desktop mode with F11.
//
// It stores the client size every other part reads (never 0: a minimised or
// empty window reports 1 x 1) and turns Escape, the close button and Quit()
// into closeRequested, which ends the frame loop after the current frame.
// The window does not pump events: the input layer does and hands it the
// events it does not consume (HandleMessage).
//
// Headless, the window is a stand-in: it has a client size and a close flag
// but no SDL window, no video subsystem and no GL context (tests, replays,
// tools).
#include <cstdint>

union SDL_Event;
struct SDL_Window;

namespace grm {

struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

class Window {
public:
    // Opens the window titled "Grelm" with a width x height client area.
    // Throws std::runtime_error when no display or window can be had: with
    // neither DISPLAY nor WAYLAND_DISPLAY set and no video driver asked for
    // (SDL_VIDEODRIVER), it refuses rather than fall back to an invisible
    // offscreen window.
    Window(uint32_t width, uint32_t height);
    struct Headless {};
    // A stand-in of width x height client pixels that opens nothing.
    Window(uint32_t width, uint32_t height, Headless);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void SetTitle(const char* title);
    // Escape and the close request set closeRequested; F11 toggles full
    // screen; size changes update the stored client size.
    void HandleMessage(const SDL_Event& event);
    // Borderless full-desktop on the window's display, or back to the exact
    // rectangle saved when it was switched on. No-op when already in that mode.
    void SetFullscreen(bool on);
    bool IsFullscreen() const { return m_fullscreen; }

    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    bool IsHeadless() const { return m_handle == nullptr; }
    // Resizes the client area (leaving full screen first); the stored size
    // follows. The stand-in only stores it.
    void SetClientSize(uint32_t width, uint32_t height);
    // The size of the display the window is on, in pixels (the stand-in's
    // own size when headless).
    WindowRect GetDisplayBounds() const;
    // The client rectangle on the desktop as SDL reports it now.
    WindowRect GetClientRect() const;

    bool closeRequested = false;
    // Escape requests closing; a screen that uses Escape itself (going back
    // from the options) turns this off while it is shown.
    bool escapeCloses = true;
    // Set by F3 (each press); the Application toggles the frame-time
    // display and clears it.
    bool frameTimeToggleRequested = false;
    // Set with closeRequested when the person asked (Escape, the close
    // button), not the game (Quit).
    bool closedByUser = false;
    // Space presses that reached the window: while input is played back (a
    // replay being watched) the game never sees the keyboard.
    uint32_t spacePresses = 0;

private:
    friend SDL_Window* NativeWindow(const Window& window);
    void StoreClientSize(int width, int height);

    uint32_t m_width = 0;
    uint32_t m_height = 0;
    SDL_Window* m_handle = nullptr;
    WindowRect m_savedRect;
    bool m_fullscreen = false;
};

} // namespace grm
