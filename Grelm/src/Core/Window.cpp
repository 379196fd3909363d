/*
 * Implements Window on SDL2. The display constructor checks that a display is configured, starts
 * the video subsystem, sets the GL framebuffer attributes, creates the window hidden, centres it
 * and only then shows it; the headless constructor only stores a size. HandleMessage turns key,
 * quit and window events into the public flags and keeps the stored client size in step.
 * SetFullscreen and SetClientSize change the SDL window and then read its real size back through
 * StoreClientSize. Methods check m_handle first, so a headless Window answers from its stored size
 * and touches no SDL call.
 */
#include "Core/Window.h"
#include "Core/WindowNative.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace grm {
namespace {

// True only when the variable exists and is non-empty, so a variable set to an empty string counts
// as unset.
bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

} // namespace

SDL_Window* NativeWindow(const Window& window) { return window.m_handle; }

// Goes through StoreClientSize so a 0 width or height is stored as 1, the same as for a real
// window.
Window::Window(uint32_t width, uint32_t height, Headless) : m_width(width), m_height(height) {
    StoreClientSize(static_cast<int>(width), static_cast<int>(height));
}

Window::Window(uint32_t width, uint32_t height) : m_width(width), m_height(height) {
    // Without a display SDL would quietly pick its offscreen driver and the
    // game would run where nobody can see it.
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("SDL_VIDEODRIVER")) {
        throw std::runtime_error("Cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set; "
                                 "SDL_VIDEODRIVER chooses a video driver explicitly)");
    }
    // Each successful init is matched by one SDL_QuitSubSystem, either in the failure path below
    // or in the destructor.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("Cannot open a window: no display (") + SDL_GetError() + ")");
    }
    // The default framebuffer: 8-bit RGBA, double-buffered, no depth (the
    // scene has its own depth buffer in the HDR target).
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // Created hidden at (0, 0) so it can be moved to its centred place before it first appears.
    m_handle = SDL_CreateWindow("Grelm", 0, 0, static_cast<int>(width), static_cast<int>(height),
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!m_handle) {
        // The error text is copied before quitting the subsystem. The subsystem is quit here
        // because a constructor that throws never reaches the destructor.
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("Failed to create window: " + reason);
    }

    // Centre the outer rectangle (client area plus decorations) on the
    // primary display; a position that is not above 0 becomes 0.
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(m_handle, &top, &left, &bottom, &right);
    SDL_Rect display{0, 0, 0, 0};
    SDL_GetDisplayBounds(0, &display);
    int outerWidth = static_cast<int>(width) + left + right;
    int outerHeight = static_cast<int>(height) + top + bottom;
    // Example: a 1920 x 1080 display and a 1280 x 720 client with a 30-pixel top border give an
    // outer size of 1280 x 750, x = 320 and y = 165. The border offsets are then added back,
    // placing the client area at (320, 195).
    int x = std::max(0, (display.w - outerWidth) / 2);
    int y = std::max(0, (display.h - outerHeight) / 2);
    SDL_SetWindowPosition(m_handle, display.x + x + left, display.y + y + top);
    SDL_ShowWindow(m_handle);
}

Window::~Window() {
    if (!m_handle) return;
    SDL_DestroyWindow(m_handle);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::SetTitle(const char* title) {
    if (m_handle) SDL_SetWindowTitle(m_handle, title);
}

WindowRect Window::GetClientRect() const {
    WindowRect rect;
    // Headless: the stored size at the origin, since there is no desktop position.
    if (!m_handle) return {0, 0, static_cast<int>(m_width), static_cast<int>(m_height)};
    SDL_GetWindowPosition(m_handle, &rect.x, &rect.y);
    SDL_GetWindowSize(m_handle, &rect.width, &rect.height);
    return rect;
}

void Window::StoreClientSize(int width, int height) {
    // Clamped to at least 1, so the 0 x 0 passed on minimise is stored as 1 x 1.
    m_width = static_cast<uint32_t>(std::max(width, 1));
    m_height = static_cast<uint32_t>(std::max(height, 1));
}

void Window::HandleMessage(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
        // While escapeCloses is off, Escape is ignored here and sets no flag.
        if (event.key.keysym.sym == SDLK_ESCAPE) {
            if (escapeCloses) {
                closeRequested = true;
                closedByUser = true;
            }
        } else if (event.key.keysym.sym == SDLK_SPACE && !event.key.repeat) {
            // Key repeats are skipped, so a held Space counts as one press.
            ++spacePresses;
        } else if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
            // Held F11 does not flicker between modes: only the first
            // key-down of a press toggles.
            SetFullscreen(!m_fullscreen);
        } else if (event.key.keysym.sym == SDLK_F3 && !event.key.repeat) {
            frameTimeToggleRequested = true;
        }
        break;
    case SDL_QUIT:
        closeRequested = true;
        closedByUser = true;
        break;
    case SDL_WINDOWEVENT:
        if (!m_handle || event.window.windowID != SDL_GetWindowID(m_handle)) break;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            closeRequested = true;
            closedByUser = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            StoreClientSize(event.window.data1, event.window.data2);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            StoreClientSize(0, 0);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        // The size is read back from SDL rather than from the event, replacing the 1 x 1 stored on
        // minimise.
        case SDL_WINDOWEVENT_MAXIMIZED: {
            int w = 0, h = 0;
            SDL_GetWindowSize(m_handle, &w, &h);
            StoreClientSize(w, h);
            break;
        }
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void Window::SetClientSize(uint32_t width, uint32_t height) {
    if (!m_handle) {
        StoreClientSize(static_cast<int>(width), static_cast<int>(height));
        return;
    }
    // Leaving full screen restores the saved rectangle first; the requested size then overrides
    // its size but keeps its position.
    SetFullscreen(false);
    SDL_SetWindowSize(m_handle, static_cast<int>(width), static_cast<int>(height));
    int w = 0, h = 0;
    // The size SDL actually applied is stored, since it can differ from the request.
    SDL_GetWindowSize(m_handle, &w, &h);
    StoreClientSize(w, h);
}

WindowRect Window::GetDisplayBounds() const {
    if (!m_handle) return {0, 0, static_cast<int>(m_width), static_cast<int>(m_height)};
    // A negative display index falls back to display 0.
    const int index = SDL_GetWindowDisplayIndex(m_handle);
    SDL_Rect bounds{0, 0, static_cast<int>(m_width), static_cast<int>(m_height)};
    SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds);
    return {bounds.x, bounds.y, bounds.w, bounds.h};
}

void Window::SetFullscreen(bool on) {
    // A call with the current mode returns early, so m_savedRect is only overwritten when actually
    // entering full screen.
    if (on == m_fullscreen || !m_handle) return;
    m_fullscreen = on;
    if (on) {
        // Borderless and sized to the whole display the window is on (not
        // just its work area). Window managers treat such a window as full
        // screen, and it also works with none (a bare X server).
        m_savedRect = GetClientRect();
        int displayIndex = SDL_GetWindowDisplayIndex(m_handle);
        SDL_Rect bounds{0, 0, m_savedRect.width, m_savedRect.height};
        SDL_GetDisplayBounds(displayIndex < 0 ? 0 : displayIndex, &bounds);
        SDL_SetWindowBordered(m_handle, SDL_FALSE);
        SDL_SetWindowPosition(m_handle, bounds.x, bounds.y);
        SDL_SetWindowSize(m_handle, bounds.w, bounds.h);
        SDL_RaiseWindow(m_handle);
    } else {
        SDL_SetWindowBordered(m_handle, SDL_TRUE);
        SDL_SetWindowSize(m_handle, m_savedRect.width, m_savedRect.height);
        SDL_SetWindowPosition(m_handle, m_savedRect.x, m_savedRect.y);
    }
    // Reads back the size SDL applied, for either direction.
    int w = 0, h = 0;
    SDL_GetWindowSize(m_handle, &w, &h);
    StoreClientSize(w, h);
}

} // namespace grm
