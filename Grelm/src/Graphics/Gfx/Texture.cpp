/*
 * Creates GL textures for upload and for render targets, and reads a texture's level 0 back to the
 * CPU. Create2D and CreateAttachment each fill a fresh Texture: they bind it to its target, set
 * storage and parameters, label it, and unbind it before checking for GL errors, so neither leaves
 * a texture bound. ES and desktop GL differ in three places: BGRA upload, the pixel type of float
 * attachments, and readback, which ES does through a temporary framebuffer.
 */
#include "Graphics/Gfx/Texture.h"

#include "Graphics/Gfx/GLCheck.h"

#include <algorithm>
#include <string>

namespace grm::gfx {

namespace {
// Counts levels down to 1 along the longer side. For 300 x 200, 300 halves to 150, 75, 37, 18, 9,
// 4, 2, 1, which gives 9 levels.
uint32_t MipLevelCount(int32_t width, int32_t height) {
    uint32_t levels = 1;
    for (int32_t size = std::max(width, height); size > 1; size /= 2) ++levels;
    return levels;
}

// BGRA texels as RGBA, for ES, which uploads no BGRA.
std::vector<uint8_t> SwizzledToRgba(int32_t width, int32_t height, const void* texels) {
    const auto* bytes = static_cast<const uint8_t*>(texels);
    // Copies exactly width x height x 4 bytes, so texels must hold at least that many. Swapping
    // bytes 0 and 2 of each texel turns B,G,R,A into R,G,B,A.
    std::vector<uint8_t> rgba(bytes, bytes + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
    return rgba;
}

// The pixel type a texture of `format` is specified with: ES takes only the
// combinations of its format table (a float target needs a float type).
GLenum PixelType(GLenum format) {
    if (format == GL_DEPTH_COMPONENT32F) return GL_FLOAT;
    if (UsingES() && format == GL_RGBA16F) return GL_HALF_FLOAT;
    return GL_UNSIGNED_BYTE;
}
} // namespace

Texture Texture::Create2D(int32_t width, int32_t height, const void* texels, bool bgra, bool mips, const char* name) {
    Texture texture;
    texture.m_name = MakeTexture();
    texture.m_width = width;
    texture.m_height = height;
    const uint32_t mipLevels = mips ? MipLevelCount(width, height) : 1;
    glBindTexture(GL_TEXTURE_2D, texture.Name());
    // Alignment 4 and row length 0 describe tightly packed 4-byte rows, whatever an earlier upload
    // left in the unpack state.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (UsingES()) {
        std::vector<uint8_t> swizzled;
        // For null texels or a zero size the swizzle is skipped, and texels is passed to GL
        // unchanged.
        if (bgra && texels && width > 0 && height > 0) swizzled = SwizzledToRgba(width, height, texels);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     swizzled.empty() ? texels : swizzled.data());
    } else {
#if !GRM_GL_ES_ONLY
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, bgra ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE, texels);
#endif
    }
    // Without this a texture sampled with mip filtering but no chain would be
    // incomplete and read as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(mipLevels - 1));
    // The chain is generated from the level 0 just uploaded; MAX_LEVEL already admits exactly the
    // levels MipLevelCount gives.
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    Label(GL_TEXTURE, texture.Name(), name);
    glBindTexture(GL_TEXTURE_2D, 0);
    CheckGL(std::string("creating texture \"") + name + "\" of " + std::to_string(width) + " x " + std::to_string(height));
    return texture;
}

Texture Texture::CreateAttachment(int32_t width, int32_t height, GLenum format, uint32_t samples, const char* name) {
    Texture texture;
    texture.m_name = MakeTexture();
    texture.m_width = width;
    texture.m_height = height;
    // RenderTarget never passes more than one sample here on ES, because it sends multisampled ES
    // targets to renderbuffers instead.
    if (samples > 1) {
#if !GRM_GL_ES_ONLY
        texture.m_target = GL_TEXTURE_2D_MULTISAMPLE;
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, texture.Name());
        // GL_TRUE asks for the same sample locations in every texel. The driver may round the
        // count, so the real value is read back.
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, static_cast<GLsizei>(samples), format, width, height, GL_TRUE);
        GLint actual = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D_MULTISAMPLE, 0, GL_TEXTURE_SAMPLES, &actual);
        texture.m_samples = static_cast<uint32_t>(std::max(actual, 1));
#endif
    } else {
        bool depth = format == GL_DEPTH_COMPONENT32F;
        glBindTexture(GL_TEXTURE_2D, texture.Name());
        // A depth format needs GL_DEPTH_COMPONENT as its external format. Null data leaves the
        // image uninitialised.
        glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, depth ? GL_DEPTH_COMPONENT : GL_RGBA, PixelType(format),
                     nullptr);
        // A single level with nearest filtering keeps the attachment complete without mips, since
        // the default minification filter expects a mip chain.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    Label(GL_TEXTURE, texture.Name(), name);
    // m_target is still GL_TEXTURE_2D unless the multisample branch changed it, so this unbind
    // matches whichever bind was done.
    glBindTexture(texture.m_target, 0);
    CheckGL(std::string("creating texture \"") + name + "\" of " + std::to_string(width) + " x " +
            std::to_string(height) + " with " + std::to_string(samples) + " samples");
    return texture;
}

std::vector<uint8_t> Texture::ReadTexels() const {
    // Sized at 4 bytes per texel of level 0, whatever the texture's format.
    std::vector<uint8_t> texels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (UsingES()) {
        // No glGetTexImage: level 0 as a framebuffer's colour, read by rows
        // from row 0 (the first uploaded, as glGetTexImage gives them).
        GLint previous = 0;
        // The current read framebuffer is saved and restored afterwards, so a readback does not
        // change which framebuffer later reads use.
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
        GLObject<GLKind::Framebuffer> framebuffer = MakeFramebuffer();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer.Get());
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Name(), 0);
        glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    } else {
#if !GRM_GL_ES_ONLY
        glBindTexture(GL_TEXTURE_2D, Name());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
#endif
    }
    CheckGL("reading a texture back");
    return texels;
}

} // namespace grm::gfx
