/*
 * Turns GL failures into exceptions. The debug callback stores the driver's latest error or
 * high-severity text, and CheckGL joins it to the pending glGetError code. CheckGL then clears
 * that text either way, so a message never outlives the check that follows it.
 * InstallDebugMessages must run on a current desktop context before any driver text appears; ES
 * contexts report the code alone.
 */
#include "Graphics/Gfx/GLCheck.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace grm::gfx {
namespace {

// The last error message the driver reported since CheckGL last looked.
std::string& LastDriverMessage() {
    static std::string message;
    return message;
}

#if !GRM_GL_ES_ONLY
void GLAPIENTRY OnDebugMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei length, const GLchar* text,
                               const void*) {
    if (type != GL_DEBUG_TYPE_ERROR && severity != GL_DEBUG_SEVERITY_HIGH) return;
    // A negative length means the text is null-terminated, so its length is measured instead.
    LastDriverMessage().assign(text, length >= 0 ? static_cast<size_t>(length) : std::char_traits<char>::length(text));
}

// Debug output and labels: desktop contexts only (WebGL 2 has neither).
bool HasDebug() { return !UsingES() && (epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug")); }
#endif

} // namespace

const char* GLErrorName(GLenum error) {
    switch (error) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
#if !GRM_GL_ES_ONLY
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
#endif
    default: return "unknown GL error";
    }
}

void CheckGL(const std::string& what) {
    GLenum error = glGetError();
    if (error == GL_NO_ERROR) {
        LastDriverMessage().clear();
        return;
    }
    // Drains the rest of the queued errors so the next CheckGL starts clean; only the first code
    // is named.
    while (glGetError() != GL_NO_ERROR) {
    }
    char code[16];
    std::snprintf(code, sizeof(code), "0x%04X", error);
    std::string message = std::string("OpenGL error ") + GLErrorName(error) + " (" + code + ") " + what;
    if (!LastDriverMessage().empty()) message += ": " + LastDriverMessage();
    LastDriverMessage().clear();
    throw std::runtime_error(message);
}

void InstallDebugMessages() {
#if !GRM_GL_ES_ONLY
    if (!HasDebug()) return;
    glEnable(GL_DEBUG_OUTPUT);
    // Synchronous output runs the callback inside the failing call, so its text is stored before
    // CheckGL reads it.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(OnDebugMessage, nullptr);
#endif
}

void Label([[maybe_unused]] GLenum identifier, [[maybe_unused]] GLuint name, [[maybe_unused]] const char* label) {
#if !GRM_GL_ES_ONLY
    // A length of -1 tells GL the label is null-terminated.
    if (HasDebug()) glObjectLabel(identifier, name, -1, label);
#endif
}

} // namespace grm::gfx
