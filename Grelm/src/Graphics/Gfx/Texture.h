#pragma once
// gfx::Texture: a GL texture the renderer samples or renders into.
//  - 2D colour textures from 8-bit RGBA or BGRA texels (top row first, which
//    is texture coordinate v = 0), with or without their full mip chain
//    (ES uploads no BGRA: such texels are swizzled to RGBA on the CPU first);
//  - render-target attachments (possibly multisampled) made by RenderTarget
//    (ES has no multisample textures: RenderTarget uses renderbuffers there).
#include "Graphics/Gfx/GLObject.h"

#include <cstdint>
#include <vector>

namespace grm::gfx {

class Texture {
public:
    // Uploads width x height texels of 4 bytes; bgra selects the byte order.
    // With mips, the full chain is generated from level 0. Fatal on GL errors.
    static Texture Create2D(int32_t width, int32_t height, const void* texels, bool bgra, bool mips, const char* name);
    // An uninitialised attachment of `samples` samples (1 gives a plain 2D
    // texture). Fatal on GL errors.
    static Texture CreateAttachment(int32_t width, int32_t height, GLenum format, uint32_t samples, const char* name);

    GLuint Name() const { return m_name.Get(); }
    GLenum Target() const { return m_target; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    // Samples the driver actually gave (1 for non-multisampled textures).
    uint32_t Samples() const { return m_samples; }

    // Level 0 as RGBA bytes, top row first (2D colour textures only; on ES
    // read through a framebuffer, so 8-bit colour formats only).
    std::vector<uint8_t> ReadTexels() const;

private:
    GLObject<GLKind::Texture> m_name;
    GLenum m_target = GL_TEXTURE_2D;
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint32_t m_samples = 1;
};

} // namespace grm::gfx
