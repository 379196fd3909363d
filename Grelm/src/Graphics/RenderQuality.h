#pragma once
// RenderQuality: the settings that trade picture for frame time.
//  - msaaSamples: anti-aliasing of the HDR scene: 0 (off), 2, 4, or
//    MsaaLargest, the largest count the driver offers (up to 32). A driver
//    may give more samples than asked for; the target reports what it got.
//  - renderScalePercent: the HDR scene is drawn at this percentage of the
//    window's size (50..100) and scaled up by the present pass; the GUI is
//    always drawn at the window's full resolution.
//  - showFrameTime: the frame-time display in a corner (F3 toggles it).
//
// Defaults depend on the driver: on a software rasteriser (Mesa's llvmpipe
// and the like) the frame is cheaper, on a hardware driver it is the full
// frame (largest anti-aliasing, 100 %). An explicit setting always wins.
#include <optional>
#include <string>
#include <string_view>

namespace grm {

struct RenderQuality {
    static constexpr int MsaaLargest = -1;
    static constexpr int MinRenderScalePercent = 50;
    static constexpr int MaxRenderScalePercent = 100;

    int msaaSamples = MsaaLargest;
    int renderScalePercent = MaxRenderScalePercent;
    bool showFrameTime = false;

    friend bool operator==(const RenderQuality&, const RenderQuality&) = default;
};

// The full frame: largest anti-aliasing, 100 % scale.
inline constexpr RenderQuality FullRenderQuality{RenderQuality::MsaaLargest, RenderQuality::MaxRenderScalePercent, false};

// What a caller asks for: unset values are chosen from the driver.
struct RenderQualityRequest {
    std::optional<int> msaaSamples;
    std::optional<int> renderScalePercent;
    bool showFrameTime = false;
};

// The defaults for a driver, from its GL_RENDERER string, and why.
struct RenderQualityDefaults {
    RenderQuality quality;
    bool softwareRenderer = false;
    std::string reason; // one line for the log
};
RenderQualityDefaults DefaultRenderQuality(std::string_view glRenderer);

// True for the renderer strings of software rasterisers (llvmpipe, softpipe,
// swrast, SwiftShader, Microsoft's Basic Render Driver, ...).
bool IsSoftwareRenderer(std::string_view glRenderer);

// Merges a request with the driver's defaults: explicit values win.
RenderQuality ResolveRenderQuality(const RenderQualityRequest& request, const RenderQuality& defaults);

// Whether a value is one the settings accept (0, 2, 4 or MsaaLargest; 50..100).
bool IsValidMsaaSamples(int samples);
bool IsValidRenderScalePercent(int percent);

// "off", "2", "4", "max": how a sample setting is written on the command line.
std::string MsaaSamplesName(int samples);

} // namespace grm
