#include "Graphics/RenderBackend.h"

#include "Core/Log.h"
#include "Core/Window.h"
#include "Graphics/Gfx/Device.h"
#include "Graphics/RenderCommandList.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <memory>

namespace grm::RenderBackend {
namespace {

struct Backend {
    Window* window = nullptr;
    std::unique_ptr<gfx::Device> device;
    uint32_t width = 1;
    uint32_t height = 1;
    bool initialized = false;
    bool headless = false;
};

Backend& State() {
    static Backend* backend = new Backend(); // lives until the process ends
    return *backend;
}

} // namespace

void Initialize(Window& window) {
    Backend& b = State();
    b.window = &window;
    b.width = window.GetWidth();
    b.height = window.GetHeight();
    b.device = std::make_unique<gfx::Device>(window.GetNativeHandle());
    Log(LogInfo, "Device created: " + b.device->GetAdapterDescription());
    SDL_GL_SetSwapInterval(1);
    b.initialized = true;
}

void InitializeHeadless() {
    Backend& b = State();
    b.headless = true;
    b.initialized = true;
}

bool IsInitialized() { return State().initialized; }
bool IsHeadless() { return State().headless; }

void BeginFrame() {}

void Render(const RenderCommandList& list) {
    (void)list;
    Backend& b = State();
    if (b.headless || !b.device) return;
    b.width = b.window->GetWidth();
    b.height = b.window->GetHeight();
    glViewport(0, 0, static_cast<GLsizei>(b.width), static_cast<GLsizei>(b.height));
    glClearColor(0.18039216f, 0.54509807f, 0.34117648f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(b.device->GetWindow());
}

void Shutdown() {
    Backend& b = State();
    b.device.reset();
    b.initialized = false;
}

} // namespace grm::RenderBackend
