#pragma once
// gfx::RenderTarget: a framebuffer with a colour attachment "Color Render
// Target" and, optionally, a depth attachment "Depth Render Target" (32-bit
// float depth), both of the same size and sample count.
//
// Flags choose the attachments: Depth adds the depth attachment; Multisample
// takes the device's best sample count (at most 32) for the colour format;
// HDR makes the colour RGBA16F, else sRGB makes it SRGB8_ALPHA8, else RGBA8.
// HDR together with sRGB logs an error and uses HDR.
//
// On ES (WebGL 2), which has no multisample textures, a multisampled target
// draws into multisampled renderbuffers, and Resolve() averages each pixel's
// samples into Color(), a plain texture, for the present pass to read. So
// the tone curve there applies to the averaged colour, not to each sample:
// edges between very different colours come out brighter than on the
// desktop path (docs/rendering.md gives the measured difference).
#include "Graphics/Gfx/GLObject.h"
#include "Graphics/Gfx/Texture.h"

#include <cstdint>
#include <optional>

namespace grm::gfx {

class Device;

enum RenderTargetFlags : uint32_t {
    RenderTargetFlags_Depth = 1u << 0,
    RenderTargetFlags_Multisample = 1u << 1,
    RenderTargetFlags_HDR = 1u << 2,
    RenderTargetFlags_SRGB = 1u << 3,
};

class RenderTarget {
public:
    // Creates the attachments at width x height pixels (at least 1 x 1);
    // with Multisample, the device's best count up to maxSamples. Fatal on GL
    // errors or an incomplete framebuffer.
    RenderTarget(const Device& device, uint32_t flags, uint32_t width, uint32_t height, uint32_t maxSamples = 32);

    // Recreates the attachments at a new size (0 is taken as 1).
    void Resize(uint32_t width, uint32_t height);

    // ES with more than one sample: blits the samples, averaged, into Color().
    // Call after drawing and before reading Color(). Does nothing otherwise.
    void Resolve();
    // True when Color() is filled by Resolve() (ES, multisampled).
    bool ResolvesByBlit() const { return static_cast<bool>(m_resolveFramebuffer); }

    GLuint Framebuffer() const { return m_framebuffer.Get(); }
    // The colour as a texture: the attachment itself, or on ES with more than
    // one sample the single-sample image Resolve() fills.
    const Texture& Color() const { return m_color; }
    GLenum ColorFormat() const { return m_colorFormat; }
    bool HasDepth() const { return m_depth.has_value(); }
    // Samples per pixel the attachments really have.
    uint32_t Samples() const { return m_samples; }
    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }

private:
    void Create();

    uint32_t m_flags = 0;
    uint32_t m_requestedSamples = 1;
    uint32_t m_samples = 1;
    bool m_renderbuffers = false; // ES: multisampled attachments are renderbuffers
    GLenum m_colorFormat = GL_RGBA8;
    uint32_t m_width = 1;
    uint32_t m_height = 1;
    GLObject<GLKind::Framebuffer> m_framebuffer;
    Texture m_color;
    std::optional<Texture> m_depth;
    GLObject<GLKind::Renderbuffer> m_colorSamples; // ES, multisampled
    GLObject<GLKind::Renderbuffer> m_depthSamples;
    GLObject<GLKind::Framebuffer> m_resolveFramebuffer;
};

} // namespace grm::gfx
