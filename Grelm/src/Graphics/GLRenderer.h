#pragma once
// GLRenderer: the OpenGL half of the render backend. It owns the kit objects
// made at start-up (device, swap chain, GUI, HDR target, programs and
// pipelines, sampler, uniform ring) and draws a frame from the command walk's
// record: the scene into the HDR target, the present pass into the window,
// the GUI on top, then presents.
//
// Render scale below 100 %: the present pass (resolve, tone map, vignette,
// gamma, dither) runs at the scene's size into an 8-bit image, which a
// nearest-texel blit scales up to the window; the GUI is drawn after that at
// the window's resolution. At 100 % the present pass writes the window.
//
// Draws are instanced: the walk's draws that share pipeline, mesh and texture
// go to the GPU as one instanced draw (inside a group in submission order;
// the draws nearest the camera first, so depth testing spares the pixel
// shader what they hide), each instance reading its matrices
// and material from the Instances block. With instancing off every draw is
// its own instanced draw of one, in submission order (the reference path).
//
// Light loops: on a software rasteriser the mesh programs are built for
// fixed light counts (the frame's counts rounded up: exact up to 4, then the
// next power of two), one pair of pipelines per count triple, made when a
// frame first needs it; the lights past the frame's counts are uploaded
// black and add exactly nothing. The picture is the same as with the loops
// over the counts (the reference path, and the path on hardware drivers).
//
// OpenGL ES 3 (WebGL 2; gfx/GLApi.h): the scene's samples are averaged by a
// blit before the present pass (no multisample textures there), so the tone
// curve applies to each pixel's average rather than to each sample; depth is
// remapped in the vertex shader; wireframe draws edge lines.
//
// Uniform binding points (the mesh programs' layout):
//   0 Instances (up to MaxInstancesPerDraw x 240 bytes, per draw)
//   2 LightCounts (16 bytes)           3 PointLights (128 x 32 bytes)
//   4 DirectionalLights (16 x 32)      5 SpotLights (128 x 64 bytes)
// Texture unit 0: the diffuse texture (mesh) or the HDR image (present).
#include "Graphics/Gfx/Device.h"
#include "Graphics/Gfx/Gui.h"
#include "Graphics/Gfx/PipelineState.h"
#include "Graphics/Gfx/RenderTarget.h"
#include "Graphics/Gfx/SwapChain.h"
#include "Graphics/Gfx/UniformRing.h"
#include "Graphics/RenderBackend.h"
#include "Graphics/RenderQuality.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace grm {

class Window;
class ResourceTables;
struct RenderCommandList;

class GLRenderer {
public:
    // The clear colour of the HDR target: the bytes (46, 139, 87) / 255.
    static constexpr glm::vec4 ClearColor{0.18039216f, 0.54509807f, 0.34117648f, 1.0f};

    // Start-up steps in order: device (logs "Device created: " + renderer),
    // swap chain, GUI, binding layouts and pipelines, then the HDR target
    // (depth + HDR, multisampled as the quality says) at the scaled window
    // size. `chooseQuality` gets GL_RENDERER and returns the quality.
    GLRenderer(Window& window, const std::function<RenderQuality(const std::string& renderer)>& chooseQuality);

    gfx::Device& GetDevice() { return *m_device; }
    gfx::Gui& GetGui() { return *m_gui; }
    const gfx::RenderTarget& GetTarget() const { return *m_target; }

    // Anti-aliasing and render scale; the target is rebuilt when they change.
    void SetQuality(const RenderQuality& quality);
    const RenderQuality& GetQuality() const { return m_quality; }
    void SetInstancing(bool on) { m_instancing = on; }
    // Mesh programs built for fixed light counts (see above); on by default
    // on a software rasteriser.
    void SetFixedLightCounts(bool on) { m_fixedLightCounts = on; }
    // GL draw calls of the last frame's scene.
    uint32_t LastSceneDrawCalls() const { return m_sceneDrawCalls; }

    // Draws and presents one frame; the GUI draw count goes into the record.
    void DrawFrame(const RenderCommandList& list, RenderBackend::FrameRecord& record, const ResourceTables& tables);

    // Reads the next frame back just before it is presented.
    void CaptureNextFrame() { m_captureRequested = true; }
    const RenderBackend::Image& CapturedFrame() const { return m_captured; }

    // Diagnostic per-pass timing (RenderBackend::SetPassTiming).
    void SetPassTiming(bool on) { m_passTiming = on; }
    const RenderBackend::PassTimes& LastPassTimes() const { return m_passTimes; }
    const RenderBackend::PassTimes& LastPassCpuTimes() const { return m_passCpuTimes; }

private:
    // One instanced draw: `count` instances from m_order[first...].
    struct Batch {
        RenderBackend::PipelineKind pipeline;
        uint16_t meshSlot;
        uint16_t textureSlot;
        uint32_t first;
        uint32_t count;
        uint32_t ringOffset;
        float nearest; // smallest clip w of its instances' origins
    };

    // The solid and wireframe pipelines of one mesh program.
    struct MeshPipelines {
        std::unique_ptr<gfx::PipelineState> solid;
        std::unique_ptr<gfx::PipelineState> wireframe;
    };
    // The light counts a frame's mesh programs loop over.
    struct LightSlots {
        uint32_t point = 0;
        uint32_t directional = 0;
        uint32_t spot = 0;
    };

    MeshPipelines MakeMeshPipelines(const char* name, const std::string& defines) const;
    const MeshPipelines& FixedLightPipelines(const LightSlots& slots);
    void CreateTarget();
    const gfx::PipelineState& PresentPipeline();
    void ResizeIfNeeded();
    void BuildBatches(const RenderBackend::FrameRecord& record, const glm::mat4& viewProjection);
    void UploadFrameData(const RenderCommandList& list, const RenderBackend::FrameRecord& record);
    // Sets this frame's light slots and fills the slots past the counts with
    // black lights.
    void PadLights(const RenderCommandList& list);
    void DrawScene(const ResourceTables& tables);
    void Present();
    void Capture();
    // With pass timing on: waits for the GPU and adds the time since the
    // last mark to `slot`.
    void MarkPass(double RenderBackend::PassTimes::*slot);

    Window& m_window;
    std::unique_ptr<gfx::Device> m_device;
    std::unique_ptr<gfx::SwapChain> m_swapChain;
    std::unique_ptr<gfx::Gui> m_gui;
    std::unique_ptr<gfx::RenderTarget> m_target;
    // Below 100 % scale: the presented image at the scene's size (8-bit),
    // copied up to the window by a nearest-texel blit.
    std::unique_ptr<gfx::RenderTarget> m_scaledImage;
    std::string m_meshDefines;
    MeshPipelines m_loopLights; // made when first needed
    std::unordered_map<uint32_t, MeshPipelines> m_fixedLights; // by packed LightSlots
    bool m_fixedLightCounts = false;
    LightSlots m_lightSlots; // this frame's
    // Present pipelines for a multisampled and a single-sample target, made
    // when first needed.
    std::unique_ptr<gfx::PipelineState> m_presentMultisample;
    std::unique_ptr<gfx::PipelineState> m_presentSingle;
    gfx::GLObject<gfx::GLKind::Sampler> m_sampler;
    gfx::GLObject<gfx::GLKind::VertexArray> m_emptyVertexArray;
    std::unique_ptr<gfx::UniformRing> m_ring;
    RenderQuality m_quality;
    uint32_t m_maxInstances = 1;
    uint32_t m_windowWidth = 1;
    uint32_t m_windowHeight = 1;
    bool m_instancing = true;

    // This frame's light blocks in the ring, and its batches. Kept between
    // frames so a steady frame allocates nothing.
    uint32_t m_lightOffsets[4] = {};
    std::vector<Batch> m_batches;
    std::vector<uint32_t> m_order;        // draw indices, batch after batch
    std::vector<uint32_t> m_groupOfDraw;  // group per draw
    std::vector<uint32_t> m_groupFill;    // per group: its size, then its write cursor
    std::vector<uint32_t> m_groupStart;   // per group: its first place in m_order
    std::unordered_map<uint64_t, uint32_t> m_groupOfKey;
    uint32_t m_sceneDrawCalls = 0;

    bool m_passTiming = false;
    int64_t m_passClock = 0;
    int64_t m_passCpuClock = 0;
    RenderBackend::PassTimes m_passTimes;
    RenderBackend::PassTimes m_passCpuTimes;

    bool m_captureRequested = false;
    RenderBackend::Image m_captured;
};

} // namespace grm
