#include "Graphics/Gfx/Texture.h"

#include "Graphics/Gfx/GLCheck.h"

#include <algorithm>
#include <string>

namespace grm::gfx {

namespace {
uint32_t MipLevelCount(int32_t width, int32_t height) {
    uint32_t levels = 1;
    for (int32_t size = std::max(width, height); size > 1; size /= 2) ++levels;
    return levels;
}
} // namespace

Texture Texture::Create2D(int32_t width, int32_t height, const void* texels, bool bgra, bool mips, const char* name) {
    Texture texture;
    texture.m_name = MakeTexture();
    texture.m_width = width;
    texture.m_height = height;
    const uint32_t mipLevels = mips ? MipLevelCount(width, height) : 1;
    glBindTexture(GL_TEXTURE_2D, texture.Name());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, bgra ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // Without this a texture sampled with mip filtering but no chain would be
    // incomplete and read as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(mipLevels - 1));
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
    if (samples > 1) {
        texture.m_target = GL_TEXTURE_2D_MULTISAMPLE;
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, texture.Name());
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, static_cast<GLsizei>(samples), format, width, height, GL_TRUE);
        GLint actual = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D_MULTISAMPLE, 0, GL_TEXTURE_SAMPLES, &actual);
        texture.m_samples = static_cast<uint32_t>(std::max(actual, 1));
    } else {
        bool depth = format == GL_DEPTH_COMPONENT32F;
        glBindTexture(GL_TEXTURE_2D, texture.Name());
        glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, depth ? GL_DEPTH_COMPONENT : GL_RGBA,
                     depth ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    Label(GL_TEXTURE, texture.Name(), name);
    glBindTexture(texture.m_target, 0);
    CheckGL(std::string("creating texture \"") + name + "\" of " + std::to_string(width) + " x " +
            std::to_string(height) + " with " + std::to_string(samples) + " samples");
    return texture;
}

std::vector<uint8_t> Texture::ReadTexels() const {
    std::vector<uint8_t> texels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4);
    glBindTexture(GL_TEXTURE_2D, Name());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    CheckGL("reading a texture back");
    return texels;
}

} // namespace grm::gfx
