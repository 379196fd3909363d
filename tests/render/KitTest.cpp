// The graphics kit on a real GL context: device start-up, failures that
// must stop the program with a clear message, render-target formats.
#include "Core/Log.h"
#include "Core/Window.h"
#include "Core/WindowNative.h"
#include "Graphics/Gfx/Device.h"
#include "Graphics/Gfx/Program.h"
#include "Graphics/Gfx/RenderTarget.h"
#include "Graphics/Gfx/Texture.h"
#include "Graphics/RenderBackend.h"
#include "render/RenderFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

using namespace grm;

namespace {

// Each test gets its own 32 x 32 window and a Device on that window's native handle; TearDown
// resets the device before the window, so the device is always gone before the window it was made
// on.
class Kit : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<Window>(32, 32);
        device = std::make_unique<gfx::Device>(grm::NativeWindow(*window));
    }
    void TearDown() override {
        device.reset();
        window.reset();
    }
    std::unique_ptr<Window> window;
    std::unique_ptr<gfx::Device> device;
};

// Returns the message of a std::runtime_error thrown by f, or an empty string when f returns
// normally; other exception types are not caught and fail the test.
std::string ThrownBy(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

TEST(Backend, LogsTheDeviceItCreated) {
    // The capture starts before the fixture exists, so the device's start-up message is the first
    // one recorded: an info line ending in the GL_RENDERER string.
    test::LogCapture log;
    test::RenderFixture fixture(32, 32);
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_EQ(log.Messages()[0],
              std::make_pair(int{LogInfo}, "Device created: " + std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER)))));
}

TEST_F(Kit, MultisampleQueryStopsAtTheFirstUnsupportedCount) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_COLOR_TEXTURE_SAMPLES, &largest);
    // Asked for up to 32 samples, the answer must be a power of two between 1 and the driver's
    // largest colour-texture count; `best & (best - 1)` is zero only for powers of two, e.g. 4 & 3
    // = 0 but 6 & 5 = 4.
    uint32_t best = device->BestSampleCount(GL_RGBA16F, 32);
    EXPECT_GE(best, 1u);
    EXPECT_LE(static_cast<GLint>(best), largest);
    EXPECT_EQ(best & (best - 1), 0u) << "a power of two";
    EXPECT_EQ(device->BestSampleCount(GL_RGBA16F, 1), 1u);

    gfx::RenderTarget target(*device, gfx::RenderTargetFlags_Multisample | gfx::RenderTargetFlags_Depth, 8, 8);
    EXPECT_GE(target.Samples(), best) << "the driver may give more than asked, never fewer";
    // A single sample gives a plain 2D colour texture; more than one gives a multisample texture.
    EXPECT_EQ(target.Color().Target(), static_cast<GLenum>(target.Samples() > 1 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D));
}

TEST_F(Kit, RenderTargetFormatsFollowTheFlags) {
    test::LogCapture log;
    struct Case {
        uint32_t flags;
        GLenum format;
        bool depth;
        bool error;
    };
    // Only HDR together with sRGB logs the error, and its format stays RGBA16F; the log is cleared
    // before each case so the count covers one target.
    const Case cases[] = {
        {0, GL_RGBA8, false, false},
        {gfx::RenderTargetFlags_SRGB, GL_SRGB8_ALPHA8, false, false},
        {gfx::RenderTargetFlags_HDR | gfx::RenderTargetFlags_Depth, GL_RGBA16F, true, false},
        {gfx::RenderTargetFlags_HDR | gfx::RenderTargetFlags_SRGB, GL_RGBA16F, false, true},
    };
    for (const Case& c : cases) {
        log.Clear();
        // A 0 x 0 request checks the zero-size rule on every case.
        gfx::RenderTarget target(*device, c.flags, 0, 0);
        EXPECT_EQ(target.ColorFormat(), c.format) << c.flags;
        EXPECT_EQ(target.HasDepth(), c.depth) << c.flags;
        EXPECT_EQ(target.Samples(), 1u) << c.flags;
        EXPECT_EQ(target.Width(), 1u) << "a zero size is taken as 1";
        EXPECT_EQ(log.Count(LogError, "Tried to create rendertarget that was both HDR and sRGB. That's not a thing. It's "
                                      "just HDR now."),
                  c.error ? 1 : 0)
            << c.flags;
    }
}

TEST_F(Kit, FailedCreationThrowsWithAClearMessage) {
    std::string shader = ThrownBy([] {
        gfx::Program("broken", "#version 330 core\nvoid main() { gl_Position = vec4(0); }\n",
                     "#version 330 core\nout vec4 c;\nvoid main() { c = undefinedThing; }\n", {});
    });
    // rfind with position 0 matches only at the start, so this is a starts-with check.
    EXPECT_EQ(shader.rfind("Cannot compile the fragment shader of \"broken\": ", 0), 0u) << shader;
    EXPECT_NE(shader.find("undefinedThing"), std::string::npos) << shader;

    // A width of -4 is expected to raise GL_INVALID_VALUE, reported with the texture's name and
    // size.
    std::string texture = ThrownBy([] { gfx::Texture::Create2D(-4, 4, nullptr, false, false, "Bad"); });
    EXPECT_EQ(texture.rfind("OpenGL error GL_INVALID_VALUE (0x0501) creating texture \"Bad\" of -4 x 4", 0), 0u) << texture;
}

} // namespace
