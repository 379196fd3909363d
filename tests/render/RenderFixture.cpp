/*
 * Runs one real frame at a time through the renderer and reads the captured image back for pixel
 * checks. The constructor opens the window, initialises the backend and front end on it and
 * attaches input. Frame stores the captured image, which Pixel, PixelAt and Save then read.
 * ExpectedPresented recomputes the present pass per pixel so that tests can compare against it
 * with Difference.
 */
#include "render/RenderFixture.h"

#include "Core/Input.h"
#include "Graphics/RenderFrontEnd.h"
#include "support/TestSupport.h"

#include <glm/gtc/matrix_transform.hpp>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace test {

RenderFixture::RenderFixture(uint32_t width, uint32_t height) : m_width(width), m_height(height) {
    m_window = std::make_unique<grm::Window>(width, height);
    grm::RenderBackend::Initialize(*m_window);
    grm::InitRenderer(m_window.get());
    m_input = std::make_unique<grm::Input>();
    m_input->SetWindow(m_window.get());
}

// Input is released first and the window last, since the backend was initialised on that window.
RenderFixture::~RenderFixture() {
    m_input.reset();
    grm::RenderBackend::Shutdown();
    m_window.reset();
}

const grm::RenderBackend::Image& RenderFixture::Frame(const std::function<void()>& submit) {
    grm::BeginRenderFrame();
    m_input->Update();
    grm::RenderBackend::BeginGuiFrame();
    m_input->UpdateGuiMouse();

    grm::RenderCommandList& list = grm::GetRenderCommandList();
    float w = static_cast<float>(m_width) / PixelsPerUnit;
    float h = static_cast<float>(m_height) / PixelsPerUnit;
    float half = 0.5f / PixelsPerUnit;
    list.view = glm::lookAtRH(glm::vec3(0, 0, 50), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    // The half-pixel shift of each bound puts world (0, 0) on a pixel centre. For 64 x 48, left is
    // -4.0625 and right is 3.9375, so x = 0 lands 32.5 pixels from the left edge, the centre of
    // column 32.
    list.projection = glm::orthoRH_ZO(-w / 2 - half, w / 2 - half, -h / 2 + half, h / 2 + half, 1.0f, 100.0f);
    if (submit) submit();

    // The capture is requested before EndRenderFrame so that this frame's present is the one read
    // back. A size other than the window's means no capture happened.
    grm::RenderBackend::CaptureNextFrame();
    grm::EndRenderFrame();
    m_image = &grm::RenderBackend::CapturedFrame();
    if (m_image->width != m_width || m_image->height != m_height) throw std::runtime_error("no frame was captured");
    return *m_image;
}

Rgb RenderFixture::Pixel(int x, int y) const {
    const uint8_t* p = &m_image->rgba[(static_cast<size_t>(y) * m_image->width + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
}

Rgb RenderFixture::PixelAt(float worldX, float worldY) const {
    // lround snaps to the nearest pixel: on a 64-wide image, X = 1 gives column 32 + 8 = 40.
    int x = static_cast<int>(m_width / 2) + static_cast<int>(std::lround(worldX * PixelsPerUnit));
    int y = static_cast<int>(m_height / 2) - static_cast<int>(std::lround(worldY * PixelsPerUnit));
    return Pixel(x, y);
}

void RenderFixture::Save(const std::string& name) const {
    stbi_write_png(OutputPath(name).c_str(), static_cast<int>(m_image->width), static_cast<int>(m_image->height), 4,
                   m_image->rgba.data(), static_cast<int>(m_image->width * 4));
}

Rgb ExpectedPresented(glm::vec3 hdr, int x, int y, int width, int height) {
    double u = (x + 0.5) / width;
    double v = (y + 0.5) / height;
    double vx = u * 1.5 - 0.75;
    double vy = (v - 0.5) * 1.5 * height / width;
    double r = vx * vx + vy * vy;
    // The vignette is 1 at the centre (vx = vy = 0) and falls with the square of r, which is
    // itself the squared distance.
    double vignette = 1.0 - r * r;
    double q = std::fmod(x * 0.75487769 + y * 0.56984031, 1.0) * 2.0 - 1.0;
    // e works out to sign(q) * (sqrt|q| - 1), a dither of [-1, 1) byte steps; q == 0 gives -1.
    double s = q == 0.0 ? -1.0 : q / std::sqrt(std::abs(q));
    double e = s - (q > 0 ? 1.0 : q < 0 ? -1.0 : 0.0);
    auto channel = [&](float value) {
        // The tone curve is 1 - exp(-v). An HDR value of 0 maps to 0, so after dithering and
        // rounding black ends as 0 or 1, and the clamp absorbs negative results.
        double c = (1.0 - std::exp(-static_cast<double>(value))) * vignette;
        c = std::pow(std::max(c, 0.0), 0.44776186) + e / 255.0;
        return static_cast<int>(std::clamp(std::lround(c * 255.0), 0L, 255L));
    };
    return {channel(hdr.r), channel(hdr.g), channel(hdr.b)};
}

int Difference(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

} // namespace test
