#include "Graphics/Gfx/Gui.h"

#include "Core/Log.h"
#include "Graphics/Gfx/GLApi.h"
#include "Graphics/Gfx/ImGuiEsBinding.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cfloat>
#include <filesystem>
#include <stdexcept>

namespace grm::gfx {
namespace {

// The renderer binding for the context's API: the desktop one, or the one
// built for OpenGL ES 3 (the only one in the web build).
struct RendererBinding {
    bool (*init)(const char*);
    void (*shutdown)();
    void (*newFrame)();
    void (*renderDrawData)(ImDrawData*);
    const char* glslVersion;
};

RendererBinding BindingFor([[maybe_unused]] bool es) {
#if GRM_GL_ES_ONLY
    return {ImGui_ImplOpenGL3_Init, ImGui_ImplOpenGL3_Shutdown, ImGui_ImplOpenGL3_NewFrame,
            ImGui_ImplOpenGL3_RenderDrawData, "#version 300 es"};
#else
    if (es) {
        return {ImGui_ImplOpenGL3ES_Init, ImGui_ImplOpenGL3ES_Shutdown, ImGui_ImplOpenGL3ES_NewFrame,
                ImGui_ImplOpenGL3ES_RenderDrawData, "#version 300 es"};
    }
    return {ImGui_ImplOpenGL3_Init, ImGui_ImplOpenGL3_Shutdown, ImGui_ImplOpenGL3_NewFrame,
            ImGui_ImplOpenGL3_RenderDrawData, "#version 330"};
#endif
}

} // namespace

Gui::Gui(SDL_Window* window, void* glContext) : m_bound(true), m_es(UsingES()) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    float dpi = 0.0f;
    int display = SDL_GetWindowDisplayIndex(window);
    io.FontGlobalScale = SDL_GetDisplayDPI(display < 0 ? 0 : display, &dpi, nullptr, nullptr) == 0 && dpi > 0.0f
                             ? dpi / 96.0f
                             : 1.0f;
    io.FontAllowUserScaling = true;
    io.IniFilename = nullptr; // no settings file unless SetSettingsFile names one
    bool platform = ImGui_ImplSDL2_InitForOpenGL(window, glContext);
    const RendererBinding binding = BindingFor(m_es);
    if (!platform || !binding.init(binding.glslVersion)) {
        if (platform) ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        throw std::runtime_error("Failed to initialize ImGui");
    }
}

Gui::Gui(float displayWidth, float displayHeight) : m_displayWidth(displayWidth), m_displayHeight(displayHeight) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(displayWidth, displayHeight);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

Gui::~Gui() {
    if (m_frameStarted) ImGui::EndFrame();
    if (m_bound) {
        BindingFor(m_es).shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext();
}

void Gui::SetSettingsFile(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error) {
        Log(LogWarning, "Cannot create the folder of the GUI settings file \"" + path + "\": " + error.message());
        return;
    }
    // The GUI library's reader is quadratic in the number of entries: a file
    // far larger than any the game writes is set aside, and the GUI starts
    // from its defaults.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > MaxSettingsFileBytes) {
        const std::string aside = path + ".too-large";
        std::filesystem::rename(path, aside, error);
        Log(LogWarning, "The GUI settings file \"" + path + "\" is " + std::to_string(size) + " bytes, over the " +
                            std::to_string(MaxSettingsFileBytes / 1024) + " KiB it may have; " +
                            (error ? "it is ignored (" + error.message() + ")" : "it was moved to \"" + aside + "\""));
        if (error) {
            ImGui::GetIO().IniFilename = nullptr;
            return;
        }
    }
    m_settingsFile = path;
    ImGui::GetIO().IniFilename = m_settingsFile.c_str();
}

void Gui::ProcessEvent(const SDL_Event& event) {
    if (m_bound) ImGui_ImplSDL2_ProcessEvent(&event);
    // Our own record of the mouse, from events alone. The platform binding
    // reads the mouse from SDL's state, which events injected with
    // SDL_PushEvent (and windows without focus) never update.
    switch (event.type) {
    case SDL_MOUSEMOTION:
        m_mouseKnown = true;
        m_mouseX = static_cast<float>(event.motion.x);
        m_mouseY = static_cast<float>(event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        m_mouseKnown = true;
        m_mouseX = static_cast<float>(event.button.x);
        m_mouseY = static_cast<float>(event.button.y);
        if (event.button.button == SDL_BUTTON_LEFT) {
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            m_mousePressed |= down;
            m_mouseHeld = down;
        }
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_LEAVE) m_mouseKnown = false;
        break;
    default:
        break;
    }
}

void Gui::BeginPlatformFrame() {
    if (m_bound) {
        BindingFor(m_es).newFrame();
        ImGui_ImplSDL2_NewFrame();
    } else {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(m_displayWidth, m_displayHeight);
        io.DeltaTime = 1.0f / 60.0f;
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    }
}

void Gui::NewFrame() {
    if (m_frameStarted) ImGui::EndFrame();
    // The mouse as this frame's events left it. The input pump runs after the
    // platform step, so without this a click would reach the GUI a frame
    // late; and the platform binding reads SDL's mouse state, which injected
    // events and windows without focus never update.
    ImGuiIO& io = ImGui::GetIO();
    if (m_mouseKnown) {
        if (io.MousePos.x == -FLT_MAX) io.MousePos = ImVec2(m_mouseX, m_mouseY);
        // A press always counts for one frame, so a click shorter than a frame is not lost.
        io.MouseDown[0] = m_mousePressed || m_mouseHeld;
    }
    m_mousePressed = false;
    ImGui::NewFrame();
    m_frameStarted = true;
}

uint32_t Gui::Render() {
    if (!m_frameStarted) return 0;
    m_frameStarted = false;
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    uint32_t commands = 0;
    for (int i = 0; data && i < data->CmdListsCount; ++i) {
        for (const ImDrawCmd& command : data->CmdLists[i]->CmdBuffer) commands += command.ElemCount > 0 ? 1 : 0;
    }
    if (m_bound && commands > 0) BindingFor(m_es).renderDrawData(data);
    return commands;
}

} // namespace grm::gfx
