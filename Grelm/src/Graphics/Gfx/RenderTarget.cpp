/*
 * Creates and recreates the framebuffer a scene is drawn into. The colour format and requested
 * sample count are chosen once, in the constructor, and Create rebuilds every attachment both at
 * construction and on Resize. There are two layouts. On ES with more than one sample, the samples
 * sit in renderbuffers behind m_framebuffer, and a second framebuffer holds a single-sample
 * texture that Resolve fills by blit. Otherwise the textures themselves are attached. Each
 * framebuffer is checked, and an incomplete one throws with its size and status.
 */
#include "Graphics/Gfx/RenderTarget.h"

#include "Core/Log.h"
#include "Graphics/Gfx/Device.h"
#include "Graphics/Gfx/GLCheck.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace grm::gfx {

RenderTarget::RenderTarget(const Device& device, uint32_t flags, uint32_t width, uint32_t height, uint32_t maxSamples)
    : m_flags(flags), m_width(std::max(width, 1u)), m_height(std::max(height, 1u)) {
    bool hdr = (flags & RenderTargetFlags_HDR) != 0;
    bool srgb = (flags & RenderTargetFlags_SRGB) != 0;
    if (hdr && srgb) {
        Log(LogError, "Tried to create rendertarget that was both HDR and sRGB. That's not a thing. It's just HDR now.");
    }
    m_colorFormat = hdr ? GL_RGBA16F : srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    // The device picks the count only when Multisample is set; otherwise it is 1, which later
    // makes Create attach plain 2D textures.
    m_requestedSamples = (flags & RenderTargetFlags_Multisample) ? device.BestSampleCount(m_colorFormat, maxSamples) : 1;
    // Flags, formats and the requested count stay fixed for the target's lifetime; Resize changes
    // only the size before calling Create.
    m_renderbuffers = device.IsES();
    Create();
}

void RenderTarget::Resize(uint32_t width, uint32_t height) {
    m_width = std::max(width, 1u);
    m_height = std::max(height, 1u);
    Create();
}

namespace {
// Unbinds the framebuffer before throwing, so a failed check still leaves the default framebuffer
// bound. The GL error check runs before the status test, so a GL error is reported ahead of
// incompleteness.
void ThrowIfIncomplete(uint32_t width, uint32_t height, const char* what) {
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    CheckGL(std::string("creating the ") + what);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        throw std::runtime_error("The " + std::string(what) + " of " + std::to_string(width) + " x " +
                                 std::to_string(height) + " is incomplete (status " + std::to_string(status) + ")");
    }
}

// A multisampled renderbuffer; `samples` receives the count the driver gave.
GLObject<GLKind::Renderbuffer> MakeSamples(GLenum format, uint32_t requested, int32_t width, int32_t height,
                                           uint32_t& samples) {
    GLObject<GLKind::Renderbuffer> buffer = MakeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, buffer.Get());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(requested), format, width, height);
    GLint actual = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &actual);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    CheckGL(std::string("creating a renderbuffer of ") + std::to_string(width) + " x " + std::to_string(height) +
            " with " + std::to_string(requested) + " samples");
    // A reported count of 0 is taken as 1, so m_samples never becomes 0.
    samples = static_cast<uint32_t>(std::max(actual, 1));
    return buffer;
}
} // namespace

void RenderTarget::Create() {
    auto w = static_cast<int32_t>(m_width);
    auto h = static_cast<int32_t>(m_height);
    // Every old attachment is released before the new ones are made, so a Resize does not hold
    // both sizes at once; m_color and m_framebuffer are replaced by assignment.
    m_depth.reset();
    m_colorSamples.Reset();
    m_depthSamples.Reset();
    m_resolveFramebuffer.Reset();
    m_framebuffer = MakeFramebuffer();
    if (m_renderbuffers && m_requestedSamples > 1) {
        // ES: the samples live in renderbuffers, and Resolve() averages them
        // into a plain texture the present pass reads.
        m_colorSamples = MakeSamples(m_colorFormat, m_requestedSamples, w, h, m_samples);
        // The depth renderbuffer's count is read but not kept; m_samples follows the colour buffer
        // only.
        uint32_t depthSamples = 0;
        if (m_flags & RenderTargetFlags_Depth)
            m_depthSamples = MakeSamples(GL_DEPTH_COMPONENT32F, m_requestedSamples, w, h, depthSamples);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer.Get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorSamples.Get());
        if (m_depthSamples)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthSamples.Get());
        ThrowIfIncomplete(m_width, m_height, "render target");

        // The resolve image has a single sample, so Color() can be sampled as an ordinary 2D
        // texture.
        m_color = Texture::CreateAttachment(w, h, m_colorFormat, 1, "Color Render Target (resolved)");
        m_resolveFramebuffer = MakeFramebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFramebuffer.Get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color.Name(), 0);
        ThrowIfIncomplete(m_width, m_height, "render target's resolve image");
        return;
    }
    m_color = Texture::CreateAttachment(w, h, m_colorFormat, m_requestedSamples, "Color Render Target");
    // m_samples takes what the driver gave the colour texture, which can differ from
    // m_requestedSamples.
    m_samples = m_color.Samples();
    if (m_flags & RenderTargetFlags_Depth) {
        m_depth = Texture::CreateAttachment(w, h, GL_DEPTH_COMPONENT32F, m_requestedSamples, "Depth Render Target");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer.Get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, m_color.Target(), m_color.Name(), 0);
    if (m_depth) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, m_depth->Target(), m_depth->Name(), 0);
    ThrowIfIncomplete(m_width, m_height, "render target");
}

void RenderTarget::Resolve() {
    // Returns at once when there is no resolve framebuffer, that is, off ES or with a single
    // sample.
    if (!m_resolveFramebuffer) return;
    auto w = static_cast<GLint>(m_width);
    auto h = static_cast<GLint>(m_height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer.Get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFramebuffer.Get());
    // Source and destination rectangles are the same size, so GL_NEAREST copies without scaling.
    // Only colour is resolved; depth stays in its renderbuffer.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace grm::gfx
