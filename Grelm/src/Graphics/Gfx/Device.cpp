#include "Graphics/Gfx/Device.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <stdexcept>

namespace grm::gfx {

namespace {
SDL_GLContext TryCreate(SDL_Window* window, int major, int minor) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    return SDL_GL_CreateContext(window);
}
} // namespace

Device::Device(SDL_Window* window) : m_window(window) {
    SDL_GLContext context = TryCreate(window, 4, 5);
    if (!context) context = TryCreate(window, 3, 3);
    if (!context) throw std::runtime_error(std::string("Cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
    m_context = context;
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        throw std::runtime_error(std::string("Cannot make the OpenGL context current: ") + SDL_GetError());
    }
    m_major = epoxy_gl_version() / 10;
    m_minor = epoxy_gl_version() % 10;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    m_adapter = renderer ? renderer : "unknown";
}

Device::~Device() {
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
}

} // namespace grm::gfx
