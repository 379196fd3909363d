/*
 * An RGBA byte image that takes colours as floats from 0 to 1, clamps and rounds them to bytes on
 * write, and reads them back as byte/255, so a round trip quantises each channel to 256 levels.
 * Every drawing helper ends in Set, which drops pixels outside the image, so shapes may hang over
 * the edges. EncodePng gathers stb_image_write output into a vector through a callback, and
 * WritePng passes those bytes to WriteFile, which also creates missing parent folders.
 */
#include "Image.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace gen {

namespace {
// Clamps before scaling and then rounds to nearest, e.g. 0.5 gives 127.5, which rounds to 128, and
// 1.3 clamps to 255.
uint8_t ToByte(float v)
{
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
} // namespace

Image::Image(int width, int height, glm::vec4 fill)
    : m_width(width), m_height(height), m_rgba(static_cast<size_t>(width) * height * 4)
{
    FillRect(0, 0, width, height, fill);
}

glm::vec4 Image::Get(int x, int y) const
{
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    // Pixels are row-major with 4 bytes each: (x=2, y=1) in a 4-wide image starts at byte
    // (1*4+2)*4 = 24.
    const uint8_t* p = &m_rgba[(static_cast<size_t>(y) * m_width + x) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Image::Set(int x, int y, glm::vec4 colour)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return;
    }
    uint8_t* p = &m_rgba[(static_cast<size_t>(y) * m_width + x) * 4];
    p[0] = ToByte(colour.r);
    p[1] = ToByte(colour.g);
    p[2] = ToByte(colour.b);
    p[3] = ToByte(colour.a);
}

void Image::Blend(int x, int y, glm::vec4 colour)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return;
    }
    const glm::vec4 under = Get(x, y);
    // The colour's alpha is the mix weight and the result's alpha is the larger of the two, so an
    // opaque pixel stays opaque; blue at a=0.25 over opaque red gives 0.75 red, 0.25 blue, alpha
    // 1.
    const float a = std::clamp(colour.a, 0.0f, 1.0f);
    Set(x, y, glm::vec4(glm::mix(glm::vec3(under), glm::vec3(colour), a), std::max(under.a, a)));
}

void Image::FillRect(int x, int y, int w, int h, glm::vec4 colour)
{
    // The loop bounds are clipped to the image, so negative origins or oversized rectangles only
    // fill the overlapping part.
    for (int j = std::max(0, y); j < std::min(m_height, y + h); ++j) {
        for (int i = std::max(0, x); i < std::min(m_width, x + w); ++i) {
            Set(i, j, colour);
        }
    }
}

void Image::FillDisc(float cx, float cy, float r, glm::vec4 colour)
{
    // The box is padded by a pixel beyond r so the soft rim, which reaches half a pixel past r, is
    // fully visited.
    const int x0 = static_cast<int>(std::floor(cx - r - 1.0f));
    const int x1 = static_cast<int>(std::ceil(cx + r + 1.0f));
    const int y0 = static_cast<int>(std::floor(cy - r - 1.0f));
    const int y1 = static_cast<int>(std::ceil(cy + r + 1.0f));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            // Coverage is 1 for pixel centres within r-0.5, 0 beyond r+0.5 and linear between;
            // r=3, d=3.2 gives 0.3.
            const float coverage = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            if (coverage > 0.0f) {
                Blend(x, y, glm::vec4(glm::vec3(colour), colour.a * coverage));
            }
        }
    }
}

void Image::Paste(const Image& src, int x, int y)
{
    for (int j = 0; j < src.Height(); ++j) {
        for (int i = 0; i < src.Width(); ++i) {
            // Set replaces rather than blends, so the source's alpha is copied as is.
            Set(x + i, y + j, src.Get(i, j));
        }
    }
}

std::vector<uint8_t> Image::EncodePng() const
{
    std::vector<uint8_t> out;
    // A captureless lambda converts to the plain function pointer stb expects; the vector travels
    // through the context pointer.
    auto sink = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(context);
        const auto* begin = static_cast<const uint8_t*>(data);
        bytes->insert(bytes->end(), begin, begin + size);
    };
    // Rows are tightly packed (stride width*4); stb returns 0 on failure.
    if (stbi_write_png_to_func(sink, &out, m_width, m_height, 4, m_rgba.data(), m_width * 4) == 0) {
        throw std::runtime_error("PNG encoding failed");
    }
    return out;
}

void Image::WritePng(const std::string& path) const
{
    const std::vector<uint8_t> png = EncodePng();
    WriteFile(path, png.data(), png.size());
}

void WriteFile(const std::string& path, const void* data, size_t size)
{
    const std::filesystem::path target(path);
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path());
    }
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A file that failed to open leaves the stream failed after write, so this one check covers
    // both opening and writing.
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace gen
