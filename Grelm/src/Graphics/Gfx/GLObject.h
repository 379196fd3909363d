/*
 * Wraps one GL object name per instance, and the GLKind template argument picks the delete call at
 * compile time. Ownership passes only by move, which leaves the source holding 0. Name 0 means
 * empty, so Reset, the destructor and the bool test all treat it as owning nothing. The Make*
 * helpers generate a fresh name and hand it straight to a new owner.
 */
#pragma once
// GLObject: owns one OpenGL object name and deletes it with the matching
// glDelete* call when destroyed. Move-only. The context must be current when
// the object is destroyed (the backend releases everything before the
// window's context goes).
#include "Graphics/Gfx/GLApi.h"

#include <utility>

namespace grm::gfx {

enum class GLKind { Texture, Buffer, VertexArray, Framebuffer, Renderbuffer, Sampler, Program, Shader };

template <GLKind Kind>
class GLObject {
public:
    GLObject() = default;
    explicit GLObject(GLuint name) : m_name(name) {}
    ~GLObject() { Reset(); }
    GLObject(GLObject&& other) noexcept : m_name(std::exchange(other.m_name, 0)) {}
    GLObject& operator=(GLObject&& other) noexcept {
        // Self-move is skipped, because Reset would otherwise delete the very name about to be
        // kept.
        if (this != &other) {
            Reset();
            m_name = std::exchange(other.m_name, 0);
        }
        return *this;
    }
    GLObject(const GLObject&) = delete;
    GLObject& operator=(const GLObject&) = delete;

    GLuint Get() const { return m_name; }
    explicit operator bool() const { return m_name != 0; }

    void Reset() {
        if (m_name == 0) return;
        // Exactly one branch survives compilation for each Kind. Programs and shaders use their
        // single-name delete calls; the other kinds use the count-and-array form.
        if constexpr (Kind == GLKind::Texture) glDeleteTextures(1, &m_name);
        if constexpr (Kind == GLKind::Buffer) glDeleteBuffers(1, &m_name);
        if constexpr (Kind == GLKind::VertexArray) glDeleteVertexArrays(1, &m_name);
        if constexpr (Kind == GLKind::Framebuffer) glDeleteFramebuffers(1, &m_name);
        if constexpr (Kind == GLKind::Renderbuffer) glDeleteRenderbuffers(1, &m_name);
        if constexpr (Kind == GLKind::Sampler) glDeleteSamplers(1, &m_name);
        if constexpr (Kind == GLKind::Program) glDeleteProgram(m_name);
        if constexpr (Kind == GLKind::Shader) glDeleteShader(m_name);
        // Clearing the name keeps a second Reset or the destructor from deleting it again.
        m_name = 0;
    }

private:
    GLuint m_name = 0;
};

// Creation helpers: a fresh name of each kind.
inline GLObject<GLKind::Texture> MakeTexture() { GLuint n = 0; glGenTextures(1, &n); return GLObject<GLKind::Texture>(n); }
// glGenBuffers only reserves a name; the buffer object itself exists once it is first bound, as
// UploadBuffer in Mesh does.
inline GLObject<GLKind::Buffer> MakeBuffer() { GLuint n = 0; glGenBuffers(1, &n); return GLObject<GLKind::Buffer>(n); }
inline GLObject<GLKind::VertexArray> MakeVertexArray() { GLuint n = 0; glGenVertexArrays(1, &n); return GLObject<GLKind::VertexArray>(n); }
inline GLObject<GLKind::Framebuffer> MakeFramebuffer() { GLuint n = 0; glGenFramebuffers(1, &n); return GLObject<GLKind::Framebuffer>(n); }
inline GLObject<GLKind::Renderbuffer> MakeRenderbuffer() { GLuint n = 0; glGenRenderbuffers(1, &n); return GLObject<GLKind::Renderbuffer>(n); }
inline GLObject<GLKind::Sampler> MakeSampler() { GLuint n = 0; glGenSamplers(1, &n); return GLObject<GLKind::Sampler>(n); }

} // namespace grm::gfx
