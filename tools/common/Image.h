#pragma once
// An 8-bit RGBA image for generated textures and previews, with a few
// drawing helpers and PNG output through stb_image_write.
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

class Image {
public:
    Image() = default;
    // A width x height image filled with `fill` (linear 0..1 RGBA, stored as bytes).
    Image(int width, int height, glm::vec4 fill = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::vector<uint8_t>& Bytes() const { return m_rgba; }

    // Pixel at (x, y), origin top-left; coordinates outside are clamped.
    glm::vec4 Get(int x, int y) const;
    // Writes a pixel; coordinates outside the image are ignored.
    void Set(int x, int y, glm::vec4 colour);
    // Alpha-blends `colour` over the pixel with weight colour.a.
    void Blend(int x, int y, glm::vec4 colour);
    // Fills the rectangle [x, x + w) x [y, y + h).
    void FillRect(int x, int y, int w, int h, glm::vec4 colour);
    // Filled disc of radius r pixels (blended at its rim for smooth edges).
    void FillDisc(float cx, float cy, float r, glm::vec4 colour);
    // Copies `src` with its top-left corner at (x, y).
    void Paste(const Image& src, int x, int y);

    // The image as PNG file bytes.
    std::vector<uint8_t> EncodePng() const;
    // Writes the image as a PNG file; throws std::runtime_error on failure.
    void WritePng(const std::string& path) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_rgba;
};

// Writes bytes to a file, creating parent folders; throws std::runtime_error.
void WriteFile(const std::string& path, const void* data, size_t size);

} // namespace gen
