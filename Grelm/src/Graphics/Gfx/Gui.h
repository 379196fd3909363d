#pragma once
// gfx::Gui: the Dear ImGui context the engine's windows are built in.
//
// Two forms:
//  - bound to the SDL window and its GL context: ImGui's SDL2 platform
//    binding feeds it (display size, time, mouse, keys) and its OpenGL3
//    renderer (built for ES 3 when the context is ES) draws it into the
//    current framebuffer;
//  - headless: no binding and no renderer. The display is a fixed size and
//    the mouse follows the SDL events handed to ProcessEvent, so menus can be
//    built and clicked in tests without a window.
//
// Settings: the GUI keeps no settings file unless SetSettingsFile names one;
// a file over MaxSettingsFileBytes is set aside with a warning.
//
// Per frame: BeginPlatformFrame (frame start), NewFrame (after input), then
// owners build windows, then Render (after the scene's present pass).
#include <cstdint>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace grm::gfx {

class Gui {
public:
    // Bound form. Creation makes the context current, scales fonts by the
    // display's DPI / 96 and builds the font atlas; throws
    // std::runtime_error("Failed to initialize ImGui") when a binding fails.
    Gui(SDL_Window* window, void* glContext);
    // Headless form with a display of width x height pixels.
    Gui(float displayWidth, float displayHeight);
    ~Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // Keeps the GUI's settings (window places and sizes) in `path`: read at
    // the first frame, written now and then and when the GUI ends. Call before
    // the first frame. Creates the file's folder; when that fails, logs a
    // warning and keeps no file. A file over MaxSettingsFileBytes (the game
    // writes a few KiB) is renamed "<path>.too-large" with a warning, and the
    // GUI starts from its defaults; when it cannot be moved no file is kept.
    void SetSettingsFile(const std::string& path);
    static constexpr std::uintmax_t MaxSettingsFileBytes = 256 * 1024;

    // Hands one SDL event to the GUI (every event, before the engine's own handling).
    void ProcessEvent(const SDL_Event& event);
    // Platform step: display size, elapsed time, mouse state.
    void BeginPlatformFrame();
    // Starts the ImGui frame; windows may be built until Render.
    void NewFrame();
    // Ends the frame and, when bound, draws it into the current framebuffer.
    // Returns the number of GUI draw commands (0 when no window was built or
    // no frame was started).
    uint32_t Render();


private:
    bool m_bound = false;
    bool m_es = false; // bound to an OpenGL ES context
    bool m_frameStarted = false;
    bool m_mouseKnown = false;
    bool m_mousePressed = false;
    bool m_mouseHeld = false;
    float m_mouseX = 0.0f;
    float m_mouseY = 0.0f;
    float m_displayWidth = 0.0f;
    float m_displayHeight = 0.0f;
    std::string m_settingsFile; // ImGui keeps a pointer to it
};

} // namespace grm::gfx
