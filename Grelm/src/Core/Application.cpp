#include "Core/Application.h"

#include "Core/Input.h"
#include "Core/Log.h"
#include "Core/ServiceRegistry.h"
#include "Graphics/RenderBackend.h"
#include "Graphics/RenderFrontEnd.h"
#include "ResourceManager/ResourceManager.h"
#include "World/Camera.h"

#include <SDL_hints.h>

#include <chrono>
#include <cmath>

namespace grm {

namespace {
int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

Application::Application(ApplicationDesc desc, GameStateManager& states) : Application(std::move(desc), states, Driven{}) {
    while (Frame()) {
    }
    Stop();
}

Application::Application(ApplicationDesc desc, GameStateManager& states, Driven)
    : m_states(states), m_onUpdate(desc.onUpdate), m_onStart(desc.onStart), m_fixedDt(desc.fixedDt) {
    m_startTime = SteadyNanoseconds();
    m_levelProjectPath = desc.levelProjectPath;
    try {
        Start(desc);
    } catch (...) {
        // A start-up failure (such as an unreadable level project) leaves
        // the constructor; nothing may keep pointing into this object.
        Stop();
        throw;
    }
    m_previousClock = SteadyNanoseconds();
    m_running = true;
}

Application::~Application() { Stop(); }

void Application::Stop() {
    if (m_stopped) return;
    m_stopped = true;
    m_running = false;
    // The worlds go first: their entities hold models and meshes and reach
    // the services while they are destroyed.
    m_worlds.DropPendingWorld();
    m_worlds.DestroyWorld();
    if (RenderBackend::IsInitialized()) RenderBackend::Shutdown();
    ShutdownRenderer();
    m_window.reset();
    // The music handles go with the sound system.
    m_states.SetAudio(nullptr);
    services::SetInput(nullptr);
    services::SetResourceManager(nullptr);
    services::SetCamera(nullptr);
    services::SetApplication(nullptr);
}

void Application::ForgetWorldReferences(void* application) {
    auto* self = static_cast<Application*>(application);
    if (self->m_camera) self->m_camera->SetTarget(NullHandle);
    if (self->m_input) self->m_input->aimReference = nullptr;
}

void Application::Start(const ApplicationDesc& desc) {
    const bool headless = desc.platform == Platform::Headless;
    if (headless) {
        // Nothing may open a device: sound goes to SDL's dummy driver.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    // 1. Services behind the global accessors.
    services::SetApplication(this);
    m_resources = std::make_unique<ResourceManager>();
    services::SetResourceManager(m_resources.get());
    m_input = std::make_unique<Input>();
    services::SetInput(m_input.get());
    m_camera = std::make_unique<Camera>();
    services::SetCamera(m_camera.get());
    m_worlds.SetWorldGoneHook(&Application::ForgetWorldReferences, this);
    // 2. Menus.
    m_menus = std::make_unique<MenuManager>();
    m_menus->SetInput(m_input.get());
    // 3. Sound.
    m_audio = std::make_unique<Audio>();
    m_audio->Init(desc.mute);
    m_states.SetAudio(m_audio.get());
    // 5. The level project, once for the whole run; every world gets its
    // handle. A project that cannot be read throws ldtk::Error and stops
    // the game with the reader's message.
    m_levelResource = m_resources->LoadLevel(m_levelProjectPath);
    m_worlds.SetLevelResource(m_levelResource);
    // 6-8. The window (or its stand-in), its title, and the input's view of it.
    if (headless) {
        m_window = std::make_unique<Window>(desc.width, desc.height, Window::Headless{});
    } else {
        m_window = std::make_unique<Window>(desc.width, desc.height);
    }
    m_window->SetTitle("Grelm Engine");
    if (desc.fullscreen) m_window->SetFullscreen(true);
    m_input->SetWindow(m_window.get());
    // 9-10. Renderer and command list.
    const RenderQualityRequest quality{desc.msaaSamples, desc.renderScalePercent, desc.showFrameTime};
    m_showFrameTime = desc.showFrameTime;
    if (headless) {
        RenderBackend::InitializeHeadless(float(desc.width), float(desc.height));
        RenderBackend::SetRenderQuality(ResolveRenderQuality(quality, FullRenderQuality));
    } else {
        RenderBackend::Initialize(*m_window, quality);
        if (!desc.guiSettingsFile.empty()) RenderBackend::SetGuiSettingsFile(desc.guiSettingsFile);
    }
    InitRenderer(m_window.get());
    // 11. The game's start hook.
    if (m_onStart) m_onStart();
}

float Application::MeasureFrame() {
    // 1. Frame time, smoothed over 12 frames.
    const int64_t now1 = SteadyNanoseconds();
    const int64_t now2 = SteadyNanoseconds();
    const float dt = m_timer.Push(FrameTimer::FrameMilliseconds(now1 - m_previousClock));
    m_previousClock = now2;
    return dt;
}

bool Application::Frame() {
    if (!m_running) return false;
    return Frame(m_fixedDt > 0.0f ? m_fixedDt : MeasureFrame());
}

bool Application::Frame(float dt, const InputFrame* input) {
    if (!m_running) return false;
    try {
        m_running = RunFrame(dt, input);
    } catch (...) {
        // Same tear-down as a failed start-up: no accessor outlives the
        // services, the world goes before the window.
        Stop();
        throw;
    }
    return m_running;
}

bool Application::RunFrame(float dt, const InputFrame* input) {
    m_lastDt = dt;
    // 2. A world requested during the last frame replaces the current one.
    m_worlds.InstallPendingWorld();
    // 3. Reset the command list, GUI platform frame, camera matrices.
    BeginRenderFrame();
    // 4. Input: drain the event queue (or play the given frame).
    m_input->SetPlayback(input);
    m_input->Update();
    // 5. The GUI frame starts; windows may be declared from here on.
    RenderBackend::BeginGuiFrame();
    m_input->UpdateGuiMouse();
    m_input->SetPlayback(nullptr);
    m_lastInput = m_input->Capture();
    // 6. The current screen; 7. the world, when the screen lets it run.
    if (m_states.Update(dt)) UpdateWorld(dt);
    // 8. The camera follows its target after the world has moved it.
    m_camera->Update(dt);
    // 9. The active menu's GUI windows, and the frame-time display.
    m_menus->DrawActiveMenu();
    DrawFrameTime();
    // 10. The world submits its draw commands.
    if (World* world = m_worlds.GetWorld()) world->Render();
    // 11. Sound.
    m_audio->Update();
    // 12. A state change requested during this frame takes effect.
    m_states.ApplyPendingChange();
    // 13. Draw and present.
    EndRenderFrame();
    if (m_frameCount++ == 0) {
        Log(LogInfo, "First frame presented " + std::to_string((SteadyNanoseconds() - m_startTime) / 1000000) +
                         " ms after start-up began");
    }
    // 14. Leave after the frame in which the close request was set.
    return !m_window->closeRequested;
}

void Application::UpdateWorld(float dt) {
    // A slow frame (software rendering, a stall) would move a fast bullet
    // through a wall in one physics step: the world takes equal steps of at
    // most MaxWorldStep instead. A press is seen by the first step only.
    const int steps = dt > MaxWorldStep ? static_cast<int>(std::ceil(dt / MaxWorldStep)) : 1;
    const float step = dt / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        if (i == 1) m_input->ClearEdges();
        if (World* world = m_worlds.GetWorld()) world->Update(step);
    }
    if (m_onUpdate) m_onUpdate(dt);
}

void Application::DrawFrameTime() {
    const int64_t now = SteadyNanoseconds();
    if (m_lastFrameClock != 0) m_frameTimeDisplay.AddFrame(static_cast<double>(now - m_lastFrameClock) * 1e-6);
    m_lastFrameClock = now;
    if (m_window->frameTimeToggleRequested) {
        m_window->frameTimeToggleRequested = false;
        m_showFrameTime = !m_showFrameTime;
    }
    if (!m_showFrameTime) return;
    const RenderBackend::FrameRecord& last = RenderBackend::LastFrame();
    const World* world = m_worlds.GetWorld();
    m_frameTimeDisplay.Draw(static_cast<float>(m_window->GetWidth()), static_cast<uint32_t>(last.draws.size()),
                            RenderBackend::IsHeadless() ? static_cast<uint32_t>(last.draws.size())
                                                        : RenderBackend::LastSceneDrawCalls(),
                            world ? static_cast<uint32_t>(world->GetAllEntities().size()) : 0u);
}

void Application::SetRenderQuality(const RenderQuality& quality) {
    RenderBackend::SetRenderQuality(quality);
    m_showFrameTime = quality.showFrameTime;
}

RenderQuality Application::GetRenderQuality() const {
    RenderQuality quality = RenderBackend::GetRenderQuality();
    quality.showFrameTime = m_showFrameTime;
    return quality;
}

void Application::PumpWindowEvents() {
    if (!m_running || !m_input) return;
    // As in a played-back frame: events reach the window, and the input keeps
    // the last frame's values.
    m_input->SetPlayback(&m_lastInput);
    m_input->Update();
    m_input->SetPlayback(nullptr);
}

void Application::Quit() {
    if (m_window) m_window->closeRequested = true;
}

sound::Sound Application::PlaySound(const std::string& path, void* extraInfo) {
    return m_audio->PlaySound(path, extraInfo);
}

} // namespace grm
