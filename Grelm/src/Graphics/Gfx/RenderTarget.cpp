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
    m_requestedSamples = (flags & RenderTargetFlags_Multisample) ? device.BestSampleCount(m_colorFormat, maxSamples) : 1;
    Create();
}

void RenderTarget::Resize(uint32_t width, uint32_t height) {
    m_width = std::max(width, 1u);
    m_height = std::max(height, 1u);
    Create();
}

void RenderTarget::Create() {
    auto w = static_cast<int32_t>(m_width);
    auto h = static_cast<int32_t>(m_height);
    m_color = Texture::CreateAttachment(w, h, m_colorFormat, m_requestedSamples, "Color Render Target");
    m_depth.reset();
    if (m_flags & RenderTargetFlags_Depth) {
        m_depth = Texture::CreateAttachment(w, h, GL_DEPTH_COMPONENT32F, m_requestedSamples, "Depth Render Target");
    }
    m_framebuffer = MakeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer.Get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, m_color.Target(), m_color.Name(), 0);
    if (m_depth) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, m_depth->Target(), m_depth->Name(), 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    CheckGL("creating the render target");
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        throw std::runtime_error("The render target of " + std::to_string(m_width) + " x " + std::to_string(m_height) +
                                 " is incomplete (status " + std::to_string(status) + ")");
    }
}

} // namespace grm::gfx
