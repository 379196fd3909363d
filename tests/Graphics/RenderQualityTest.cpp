// Render quality: which GL_RENDERER strings are software rasterisers and the
// defaults they get; explicit settings win over the defaults.
#include "Graphics/RenderQuality.h"

#include <gtest/gtest.h>

namespace {

using grm::RenderQuality;

// Each case is checked three ways: the defaults report the same software verdict as
// IsSoftwareRenderer, pick the software or full quality set, and name the renderer in their
// reason. The upper-case "LLVMPIPE" case shows the match ignores case. The Radeon case shows that
// "LLVM" inside a hardware string does not count as software.
TEST(RenderQuality, DefaultsFromTheRendererString) {
    // Software defaults are no multisampling and half render scale; full defaults are the largest
    // MSAA setting at 100 percent.
    const RenderQuality software{0, 50, false};
    const RenderQuality full{RenderQuality::MsaaLargest, 100, false};
    struct Case {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Google SwiftShader", true},
        {"SwiftShader Device (Subzero) (0x0000C0DE)", true},
        {"Software Rasterizer", true},
        {"D3D12 (Microsoft Basic Render Driver)", true},
        {"GDI Generic", true},
        {"Apple Software Renderer", true},
        {"LLVMPIPE (LLVM 11.0.1, 128 bits)", true}, // any case
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false}, // LLVM alone is not software
        {"virgl (Mesa Intel(R) Xe Graphics)", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const grm::RenderQualityDefaults defaults = grm::DefaultRenderQuality(c.renderer);
        EXPECT_EQ(defaults.softwareRenderer, c.software) << c.renderer;
        EXPECT_EQ(grm::IsSoftwareRenderer(c.renderer), c.software) << c.renderer;
        EXPECT_EQ(defaults.quality, c.software ? software : full) << c.renderer;
        // The reason must quote the renderer string, so logs show which GL_RENDERER produced the
        // choice.
        EXPECT_NE(defaults.reason.find(c.renderer), std::string::npos) << defaults.reason;
    }
}

// Only request fields that are left empty take the default. For example, {MsaaLargest, {}, false}
// keeps MsaaLargest and takes 50 from the software defaults.
TEST(RenderQuality, ExplicitSettingsWin) {
    const RenderQuality software{0, 50, false};
    struct Case {
        grm::RenderQualityRequest request;
        RenderQuality expected;
    } cases[] = {
        {{}, software},
        {{RenderQuality::MsaaLargest, {}, false}, {RenderQuality::MsaaLargest, 50, false}},
        {{{}, 100, false}, {0, 100, false}},
        {{4, 75, true}, {4, 75, true}},
    };
    for (const Case& c : cases) EXPECT_EQ(grm::ResolveRenderQuality(c.request, software), c.expected);
}

TEST(RenderQuality, AcceptedValues) {
    // Sample counts of 1, 3 and 8 are refused even though 2, 4 and MsaaLargest pass. Scale is
    // checked at its edges: 50 and 100 pass, while 49 and 101 fail.
    for (int samples : {0, 2, 4, RenderQuality::MsaaLargest}) EXPECT_TRUE(grm::IsValidMsaaSamples(samples)) << samples;
    for (int samples : {1, 3, 8, 16, -2}) EXPECT_FALSE(grm::IsValidMsaaSamples(samples)) << samples;
    for (int percent : {50, 75, 100}) EXPECT_TRUE(grm::IsValidRenderScalePercent(percent)) << percent;
    for (int percent : {0, 49, 101, -50}) EXPECT_FALSE(grm::IsValidRenderScalePercent(percent)) << percent;
    // Zero samples is named "off" and MsaaLargest is named "max"; other counts print as digits.
    EXPECT_EQ(grm::MsaaSamplesName(0), "off");
    EXPECT_EQ(grm::MsaaSamplesName(4), "4");
    EXPECT_EQ(grm::MsaaSamplesName(RenderQuality::MsaaLargest), "max");
}

} // namespace
