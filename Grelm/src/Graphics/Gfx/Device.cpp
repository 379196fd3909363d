#include "Graphics/Gfx/Device.h"

#include "Graphics/Gfx/GLCheck.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>

namespace grm::gfx {

namespace {
SDL_GLContext TryCreate(SDL_Window* window, int profile, int major, int minor) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    return SDL_GL_CreateContext(window);
}

GLint GetInteger(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The last of 1, 2, 4, ... up to maxSamples that is not over `largest`.
uint32_t PowerOfTwoUpTo(GLint largest, uint32_t maxSamples) {
    uint32_t best = 1;
    for (uint32_t samples = 2; samples <= maxSamples; samples *= 2) {
        if (static_cast<GLint>(samples) > largest) break;
        best = samples;
    }
    return best;
}

#if !GRM_GL_ES_ONLY
bool IsDepthFormat(GLenum format) {
    return format == GL_DEPTH_COMPONENT32F || format == GL_DEPTH_COMPONENT24 || format == GL_DEPTH_COMPONENT16 ||
           format == GL_DEPTH24_STENCIL8 || format == GL_DEPTH32F_STENCIL8;
}
#endif
} // namespace

Device::Device(SDL_Window* window) : m_window(window), m_es(RequestedGLApi() == GLApi::ES3) {
    SDL_GLContext context = nullptr;
    if (m_es) {
        context = TryCreate(window, SDL_GL_CONTEXT_PROFILE_ES, 3, 0);
        if (!context) throw std::runtime_error(std::string("Cannot create an OpenGL ES 3.0 context: ") + SDL_GetError());
    } else {
        context = TryCreate(window, SDL_GL_CONTEXT_PROFILE_CORE, 4, 5);
        if (!context) context = TryCreate(window, SDL_GL_CONTEXT_PROFILE_CORE, 3, 3);
        if (!context) throw std::runtime_error(std::string("Cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
    }
    m_context = context;
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        SDL_GL_DeleteContext(context);
        throw std::runtime_error(std::string("Cannot make the OpenGL context current: ") + SDL_GetError());
    }
    SetUsingES(m_es);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    m_adapter = renderer ? renderer : "unknown";
#if !GRM_GL_ES_ONLY
    if (!m_es) {
        m_major = epoxy_gl_version() / 10;
        m_minor = epoxy_gl_version() % 10;
        InstallDebugMessages();
        m_clipControl = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
        if (m_clipControl) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    }
#endif
    if (m_es) {
        // What WebGL 2 offers: no debug output and no clip control, even where
        // this ES driver has them, so the path tested here is the browser's.
        m_major = GetInteger(GL_MAJOR_VERSION);
        m_minor = GetInteger(GL_MINOR_VERSION);
    }
    m_maxTextureSize = GetInteger(GL_MAX_TEXTURE_SIZE);
    m_uniformAlignment = static_cast<uint32_t>(std::max<GLint>(1, GetInteger(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT)));
    CheckGL("setting up the OpenGL context");
}

Device::~Device() {
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
}

uint32_t Device::BestSampleCount(GLenum format, uint32_t maxSamples) const {
    // Largest count the driver offers for this format. Asking for fewer is
    // allowed (the driver may round up); the texture reports what it got.
    if (m_es) {
        // ES 3.0 has multisampled renderbuffers only, and lists their counts
        // largest first. (WebGL 2 answers GL_SAMPLES alone, not
        // GL_NUM_SAMPLE_COUNTS: the list is read into zeros instead.)
        GLint values[32] = {};
        glGetInternalformativ(GL_RENDERBUFFER, format, GL_SAMPLES, 32, values);
        const GLint largest = std::min(values[0], GetInteger(GL_MAX_SAMPLES));
        CheckGL("querying multisample support");
        return PowerOfTwoUpTo(largest, maxSamples);
    }
    GLint largest = 0;
#if !GRM_GL_ES_ONLY
    if (epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_internalformat_query")) {
        GLint counts = 0;
        glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, format, GL_NUM_SAMPLE_COUNTS, 1, &counts);
        if (counts > 0) {
            GLint values[32] = {};
            glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, format, GL_SAMPLES, std::min<GLint>(counts, 32), values);
            largest = *std::max_element(values, values + std::min<GLint>(counts, 32));
        }
    }
    GLint limit = std::min(GetInteger(GL_MAX_SAMPLES),
                           GetInteger(IsDepthFormat(format) ? GL_MAX_DEPTH_TEXTURE_SAMPLES : GL_MAX_COLOR_TEXTURE_SAMPLES));
    largest = largest > 0 ? std::min(largest, limit) : limit;
#endif
    CheckGL("querying multisample support");
    return PowerOfTwoUpTo(largest, maxSamples);
}

} // namespace grm::gfx
