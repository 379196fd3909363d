/*
 * Chooses render-quality defaults from a driver's GL_RENDERER string and lays a caller's explicit
 * settings over them. IsSoftwareRenderer lowercases the string and looks for known
 * software-rasteriser names inside it. DefaultRenderQuality uses that result to pick either the
 * reduced software settings or FullRenderQuality, and writes a one-line reason for the log.
 * ResolveRenderQuality then replaces only the fields the request sets. The validity checks and
 * MsaaSamplesName are independent helpers for the sample and scale settings.
 */
#include "Graphics/RenderQuality.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace grm {
namespace {

// Software defaults: no anti-aliasing and a reduced scene resolution. On a
// software rasteriser the cost follows the samples drawn; these keep the
// first level's frame within 20 times the clear-and-swap floor on a 2-core
// machine at 1920 x 1080 (docs/rendering.md has the measurements).
constexpr int SoftwareMsaaSamples = 0;
// Equal to RenderQuality::MinRenderScalePercent, so the software default is the smallest scale
// IsValidRenderScalePercent accepts.
constexpr int SoftwareRenderScalePercent = 50;

// Each char goes through unsigned char before std::tolower, because passing a negative char value
// to tolower is undefined behaviour.
std::string Lowercase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

} // namespace

bool IsSoftwareRenderer(std::string_view glRenderer) {
    // The markers must stay lowercase because they are matched against the lowercased renderer
    // text. A substring match lets extra text around the name still match, such as a version in
    // parentheses.
    static constexpr std::array<std::string_view, 8> markers = {
        "llvmpipe", "softpipe", "swrast", "swiftshader", "software rasterizer", "basic render driver", "gdi generic",
        "apple software renderer"};
    const std::string lower = Lowercase(glRenderer);
    return std::any_of(markers.begin(), markers.end(),
                       [&](std::string_view marker) { return lower.find(marker) != std::string::npos; });
}

RenderQualityDefaults DefaultRenderQuality(std::string_view glRenderer) {
    RenderQualityDefaults defaults;
    if (IsSoftwareRenderer(glRenderer)) {
        defaults.softwareRenderer = true;
        // The fields are msaaSamples, renderScalePercent and showFrameTime, in that order.
        // ResolveRenderQuality overwrites showFrameTime from the request anyway.
        defaults.quality = {SoftwareMsaaSamples, SoftwareRenderScalePercent, false};
        defaults.reason = "software rasteriser \"" + std::string(glRenderer) +
                          "\": anti-aliasing off and the scene at " + std::to_string(SoftwareRenderScalePercent) +
                          " % keep the frame playable";
    } else {
        defaults.quality = FullRenderQuality;
        defaults.reason = "hardware driver \"" + std::string(glRenderer) + "\": the full frame";
    }
    return defaults;
}

RenderQuality ResolveRenderQuality(const RenderQualityRequest& request, const RenderQuality& defaults) {
    RenderQuality quality = defaults;
    // Request values are copied as given; range checks are left to IsValidMsaaSamples and
    // IsValidRenderScalePercent.
    if (request.msaaSamples) quality.msaaSamples = *request.msaaSamples;
    if (request.renderScalePercent) quality.renderScalePercent = *request.renderScalePercent;
    // Unlike the two optional fields, showFrameTime always comes from the request, so the
    // default's value never survives.
    quality.showFrameTime = request.showFrameTime;
    return quality;
}

bool IsValidMsaaSamples(int samples) {
    // MsaaLargest is -1, so -1 is accepted while a literal 8 or 16 is rejected.
    return samples == 0 || samples == 2 || samples == 4 || samples == RenderQuality::MsaaLargest;
}

bool IsValidRenderScalePercent(int percent) {
    return percent >= RenderQuality::MinRenderScalePercent && percent <= RenderQuality::MaxRenderScalePercent;
}

std::string MsaaSamplesName(int samples) {
    if (samples == 0) return "off";
    // For example, -1 gives "max", 0 gives "off" and 4 gives "4"; any other number is printed as
    // it is.
    if (samples == RenderQuality::MsaaLargest) return "max";
    return std::to_string(samples);
}

} // namespace grm
