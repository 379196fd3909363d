#include "Core/Application.h"

#include "Core/Input.h"
#include "Core/Log.h"
#include "Core/ServiceRegistry.h"
#include "Graphics/RenderBackend.h"
#include "Graphics/RenderFrontEnd.h"
#include "ResourceManager/ResourceManager.h"
#include "World/Camera.h"

#include <chrono>

namespace grm {

namespace {
int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

Application::Application(ApplicationDesc desc, GameStateManager& states)
    : m_states(states), m_onUpdate(desc.onUpdate), m_onStart(desc.onStart) {
    m_startTime = SteadyNanoseconds();
    m_levelProjectPath = std::move(desc.levelProjectPath);
    try {
        Start();
    } catch (...) {
        // A start-up failure (such as an unreadable level project) leaves
        // the constructor; no accessor may keep pointing into this object.
        UnregisterServices();
        throw;
    }
    Run();
}

Application::~Application() {
    m_worlds.DestroyWorld();
    UnregisterServices();
}

void Application::UnregisterServices() {
    m_states.SetAudio(nullptr);
    services::SetInput(nullptr);
    services::SetResourceManager(nullptr);
    services::SetCamera(nullptr);
    services::SetApplication(nullptr);
}

void Application::Start() {
    // 1. Services behind the global accessors.
    services::SetApplication(this);
    m_resources = std::make_unique<ResourceManager>();
    services::SetResourceManager(m_resources.get());
    m_input = std::make_unique<Input>();
    services::SetInput(m_input.get());
    m_camera = std::make_unique<Camera>();
    services::SetCamera(m_camera.get());
    // 2. Menus.
    m_menus = std::make_unique<MenuManager>();
    // 3. Sound.
    m_audio = std::make_unique<Audio>();
    m_audio->Init();
    m_states.SetAudio(m_audio.get());
    // 5. The level project, once for the whole run; every world gets its
    // handle. A project that cannot be read throws ldtk::Error and stops
    // the game with the reader's message.
    m_levelResource = m_resources->LoadLevel(m_levelProjectPath);
    m_worlds.SetLevelResource(m_levelResource);
    // 6-8. The window, its title, and the input's view of it.
    m_window = std::make_unique<Window>(1920, 1080);
    m_window->SetTitle("Grelm Engine");
    m_input->SetWindow(m_window.get());
    // 9-10. Renderer and command list.
    RenderBackend::Initialize(*m_window);
    InitRenderer(m_window.get());
    // 11. The game's start hook.
    if (m_onStart) m_onStart();
}

void Application::Run() {
    int64_t previous = SteadyNanoseconds();
    FrameTimer timer;
    bool firstFramePresented = false;
    for (;;) {
        // 1. Frame time, smoothed over 12 frames.
        int64_t now1 = SteadyNanoseconds();
        int64_t now2 = SteadyNanoseconds();
        float dt = timer.Push(FrameTimer::FrameMilliseconds(now1 - previous));
        // 2. A world requested during the last frame replaces the current one.
        m_worlds.InstallPendingWorld();
        // 3. Reset the command list, GUI platform frame, camera matrices.
        BeginRenderFrame();
        // 4. Input: drain the event queue.
        m_input->Update();
        // 5. The GUI frame starts; windows may be declared from here on.
        RenderBackend::BeginGuiFrame();
        m_input->UpdateGuiMouse();
        // 6. The current screen; 7. the world, when the screen lets it run.
        bool ok = m_states.Update(dt);
        if (ok) {
            if (World* world = m_worlds.GetWorld()) world->Update(dt);
            if (m_onUpdate) m_onUpdate(dt);
        }
        // 8. The camera follows its target after the world has moved it.
        m_camera->Update(dt);
        // 9. The active menu's GUI windows.
        m_menus->DrawActiveMenu();
        // 10. The world submits its draw commands.
        if (World* world = m_worlds.GetWorld()) world->Render();
        // 11. Sound.
        m_audio->Update();
        // 12. A state change requested during this frame takes effect.
        m_states.ApplyPendingChange();
        // 13. Draw and present.
        EndRenderFrame();
        if (!firstFramePresented) {
            firstFramePresented = true;
            Log(LogInfo, "First frame presented " + std::to_string((SteadyNanoseconds() - m_startTime) / 1000000) +
                             " ms after start-up began");
        }
        // 14. Leave after the frame in which the close request was set.
        if (m_window->closeRequested) break;
        previous = now2;
    }
    RenderBackend::Shutdown();
    m_window.reset();
}

void Application::Quit() {
    if (m_window) m_window->closeRequested = true;
}

sound::Sound Application::PlaySound(const std::string& path, void* extraInfo) {
    return m_audio->PlaySound(path, extraInfo);
}

} // namespace grm
