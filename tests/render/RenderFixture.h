#pragma once
// Render tests run the real GL path on SDL's offscreen driver (Mesa
// llvmpipe) in a small window and read the presented image back.
//
// The camera looks straight down (-z) through an orthographic projection of
// 8 pixels per world unit, placed so that world point (X, Y) lands exactly on
// the centre of pixel (W/2 + 8X, H/2 - 8Y) for X, Y multiples of 1/8.
#include "Core/Input.h"
#include "Core/Window.h"
#include "Graphics/RenderBackend.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <string>

namespace test {

struct Rgb {
    int r, g, b;
};

class RenderFixture {
public:
    static constexpr float PixelsPerUnit = 8.0f;

    RenderFixture(uint32_t width, uint32_t height);
    ~RenderFixture();

    // One frame: frame start, the input pump, GUI frame start, then `submit`
    // (draw commands, lights, GUI windows), then draw and present. Returns
    // the presented image.
    const grm::RenderBackend::Image& Frame(const std::function<void()>& submit);

    // The pixel of the last image (x right, y down from the top-left).
    Rgb Pixel(int x, int y) const;
    // The pixel whose centre shows world point (X, Y) on the ground plane.
    Rgb PixelAt(float worldX, float worldY) const;
    // Writes the last image as a PNG into the test-output folder.
    void Save(const std::string& name) const;

    grm::Window& GetWindow() { return *m_window; }
    grm::Input& GetInput() { return *m_input; }
    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }

private:
    uint32_t m_width;
    uint32_t m_height;
    std::unique_ptr<grm::Window> m_window;
    std::unique_ptr<grm::Input> m_input;
    const grm::RenderBackend::Image* m_image = nullptr;
};

// What the present pass writes for an HDR value (the same in every sample)
// at pixel (x, y) of a width x height image: tone curve, vignette, gamma,
// dither, rounded to a byte.
Rgb ExpectedPresented(glm::vec3 hdr, int x, int y, int width, int height);

// The largest per-channel difference between two colours.
int Difference(Rgb a, Rgb b);

} // namespace test
