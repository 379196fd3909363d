#pragma once
// Application: the spine of the engine. The entry point describes the game
// (level project, two callbacks) and hands over its GameStateManager; the
// constructor starts every service in a fixed order, runs the frame loop
// until the window asks to close, and tears down. It is the one place where
// the per-frame order is decided (Frame, top to bottom).
//
// Two ways to drive it:
//  - main: Application(desc, states) runs the whole game and returns when it
//    has ended.
//  - tests, replays, bots: Application(desc, states, Driven{}) only starts
//    up; the caller runs frames one at a time with Frame() and may give each
//    frame its dt. Both run the same frame.
// desc.platform picks the real window with OpenGL, or Headless: the headless
// render backend, a window stand-in and SDL's dummy audio, so no window or GL
// context is ever created.
#include "Core/Audio.h"
#include "Core/FrameTimeDisplay.h"
#include "Core/FrameTimer.h"
#include "Core/GameStateManager.h"
#include "Core/InputFrame.h"
#include "Core/Menus.h"
#include "Core/Window.h"
#include "Core/WorldHost.h"
#include "Graphics/RenderQuality.h"

#include <memory>
#include <optional>
#include <string>

namespace grm {

class Camera;
class Input;
class ResourceManager;

enum class Platform { Window, Headless };

struct ApplicationDesc {
    std::string levelProjectPath;    // "./resources/MainLevel.ldtk"
    void (*onUpdate)(float dt) = nullptr; // once per frame after the world update; dt in ms
    void (*onStart)() = nullptr;          // once, as the last step of start-up
    Platform platform = Platform::Window;
    uint32_t width = 1920;           // client area in pixels
    uint32_t height = 1080;
    float fixedDt = 0.0f;            // > 0: every frame's dt in ms; 0: the smoothed measured clock
    bool fullscreen = false;         // start in borderless full-screen mode (as after F11)
    bool mute = false;               // open no sound device; every sound plays silently
    std::string guiSettingsFile;     // where the GUI keeps its settings (imgui.ini); empty or Headless: nowhere
    // Render quality (Graphics/RenderQuality.h); unset: chosen from the
    // graphics driver (cheaper on a software rasteriser).
    std::optional<int> msaaSamples;        // 0 off, 2, 4, RenderQuality::MsaaLargest
    std::optional<int> renderScalePercent; // 50..100
    bool showFrameTime = false;            // the frame-time display (F3 toggles it)
};

class Application {
public:
    // The longest world step in milliseconds: a frame with a longer dt
    // advances the world in several equal steps no longer than this, so that
    // the fastest object never passes through a wall or a character.
    static constexpr float MaxWorldStep = 20.0f;

    // Starts the engine, runs the game and returns when it has ended. An
    // exception from start-up or from a frame tears everything down (world,
    // renderer, window, accessors) and is passed on.
    Application(ApplicationDesc desc, GameStateManager& states);
    // Starts the engine only; the caller runs the frames.
    struct Driven {};
    Application(ApplicationDesc desc, GameStateManager& states, Driven);
    ~Application();

    // Runs one frame with the desc's clock, or with dt milliseconds and, when
    // given, input taken from `input` instead of the devices (a replay, a
    // bot). Returns false once the window's close request ended the loop
    // (after that frame); further calls do nothing. An exception tears down
    // and is passed on.
    bool Frame();
    bool Frame(float dt, const InputFrame* input = nullptr);
    // The dt the last frame used (ms) and the input the game saw in it: what
    // a recording stores.
    float LastDt() const { return m_lastDt; }
    const InputFrame& LastInput() const { return m_lastInput; }
    uint64_t FrameCount() const { return m_frameCount; }
    // Shuts down: the worlds, the renderer, the window, the accessors. The
    // destructor calls it; calling it again does nothing.
    void Stop();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Ends the loop after the current frame (the "Quit Game" buttons).
    void Quit();

    // Render quality from now on (an options screen): anti-aliasing, render
    // scale, the frame-time display. It overrides what the driver's defaults
    // chose. Values outside the accepted ones are refused with an error.
    void SetRenderQuality(const RenderQuality& quality);
    RenderQuality GetRenderQuality() const;

    // Replaces the current world at once with a new T built from the level.
    template <class T>
    void SetWorld(const std::string& levelName) { m_worlds.SetWorld<T>(levelName); }
    // The same with a world the caller built and prepared (Init not yet called).
    void SetWorld(const std::string& levelName, std::unique_ptr<World> world) {
        m_worlds.SetWorld(levelName, std::move(world));
    }
    // Replaces the current world at the start of the next frame.
    template <class T>
    void SetPendingWorld(const std::string& levelName) { m_worlds.SetPendingWorld<T>(levelName); }
    // Drains the event queue into the window only (its close request, resizes)
    // without running a frame: a paused replay stays responsive.
    void PumpWindowEvents();
    void DestroyWorld() { m_worlds.DestroyWorld(); }
    // Whether a world waits to replace the current one at the next frame.
    bool HasPendingWorld() const { return m_worlds.HasPendingWorld(); }

    // Plays a sound file (see Core/Audio.h); extraInfo is always null.
    sound::Sound PlaySound(const std::string& path, void* extraInfo = nullptr);

    GameStateManager& GetGameStates() { return m_states; }
    MenuManager& GetMenus() { return *m_menus; }
    Window& GetWindow() { return *m_window; }
    Audio& GetAudio() { return *m_audio; }
    const std::string& GetCurrentLevelName() const { return m_worlds.CurrentLevelName(); }
    Handle GetLevelResource() const { return m_levelResource; }
    const std::string& GetLevelProjectPath() const { return m_levelProjectPath; }

private:
    void Start(const ApplicationDesc& desc);
    bool RunFrame(float dt, const InputFrame* input);
    // Step 7: the world in steps of at most MaxWorldStep, then onUpdate.
    void UpdateWorld(float dt);
    float MeasureFrame();
    // Step 9: the frame-time display (F3 toggles it).
    void DrawFrameTime();
    static void ForgetWorldReferences(void* application);
    // Clears the global accessors of the services this Application created.
    void UnregisterServices();

    GameStateManager& m_states;
    std::unique_ptr<ResourceManager> m_resources; // outlives the worlds, whose entities hold its models
    std::unique_ptr<MenuManager> m_menus;
    std::string m_levelProjectPath;
    std::unique_ptr<Audio> m_audio;
    std::unique_ptr<Input> m_input;
    std::unique_ptr<Camera> m_camera;
    Handle m_levelResource;
    WorldHost m_worlds;
    void (*m_onUpdate)(float) = nullptr;
    void (*m_onStart)() = nullptr;
    std::unique_ptr<Window> m_window;
    int64_t m_startTime = 0;
    // Frame clock.
    FrameTimer m_timer;
    int64_t m_previousClock = 0;
    float m_fixedDt = 0.0f;
    float m_lastDt = 0.0f;
    InputFrame m_lastInput;
    FrameTimeDisplay m_frameTimeDisplay;
    bool m_showFrameTime = false;
    int64_t m_lastFrameClock = 0;
    uint64_t m_frameCount = 0;
    bool m_running = false;
    bool m_stopped = false;
};

} // namespace grm
