#pragma once
// Application: the spine of the engine. The entry point describes the game
// (level project, two callbacks) and hands over its GameStateManager; the
// constructor starts every service in a fixed order, runs the frame loop
// until the window asks to close, and tears down. It is the one place where
// the per-frame order is decided (Run, top to bottom).
#include "Core/Audio.h"
#include "Core/FrameTimer.h"
#include "Core/GameStateManager.h"
#include "Core/Menus.h"
#include "Core/Window.h"
#include "Core/WorldHost.h"

#include <memory>
#include <string>

namespace grm {

class Camera;
class Input;
class ResourceManager;

struct ApplicationDesc {
    std::string levelProjectPath;    // "./resources/MainLevel.ldtk"
    void (*onUpdate)(float dt) = nullptr; // once per frame after the world update; dt in ms
    void (*onStart)() = nullptr;          // once, as the last step of start-up
};

class Application {
public:
    // Starts the engine, runs the game and returns when it has ended.
    Application(ApplicationDesc desc, GameStateManager& states);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Ends the loop after the current frame (the "Quit Game" buttons).
    void Quit();

    // Replaces the current world at once with a new T built from the level.
    template <class T>
    void SetWorld(const std::string& levelName) { m_worlds.SetWorld<T>(levelName); }
    // Replaces the current world at the start of the next frame.
    template <class T>
    void SetPendingWorld(const std::string& levelName) { m_worlds.SetPendingWorld<T>(levelName); }
    void DestroyWorld() { m_worlds.DestroyWorld(); }

    // Plays a sound file (see Core/Audio.h); extraInfo is always null.
    sound::Sound PlaySound(const std::string& path, void* extraInfo = nullptr);

    GameStateManager& GetGameStates() { return m_states; }
    MenuManager& GetMenus() { return *m_menus; }
    Window& GetWindow() { return *m_window; }
    Audio& GetAudio() { return *m_audio; }
    const std::string& GetCurrentLevelName() const { return m_worlds.CurrentLevelName(); }
    Handle GetLevelResource() const { return m_levelResource; }

private:
    void Start();
    void Run();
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
};

} // namespace grm
