#pragma once
// GLRenderer: the OpenGL half of the render backend. It owns the kit objects
// made at start-up (device, swap chain, GUI, HDR target, programs and
// pipelines, sampler, uniform ring) and draws a frame from the command walk's
// record: the scene into the multisampled HDR target, the present pass into
// the window, the GUI on top, then presents.
//
// Uniform binding points (the mesh programs' layout):
//   0 Matrices (192 bytes, per draw)   1 Material (48 bytes, per draw)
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

#include <memory>

namespace grm {

class Window;
class ResourceTables;
struct RenderCommandList;

class GLRenderer {
public:
    // The clear colour of the HDR target: the bytes (46, 139, 87) / 255.
    static constexpr glm::vec4 ClearColor{0.18039216f, 0.54509807f, 0.34117648f, 1.0f};

    // Start-up steps in order: device (logs "Device created: " + renderer),
    // swap chain, GUI, HDR target (depth + multisample + HDR) at the window
    // size, binding layouts, the solid, wireframe and present pipelines.
    explicit GLRenderer(Window& window);

    gfx::Device& GetDevice() { return *m_device; }
    gfx::Gui& GetGui() { return *m_gui; }
    const gfx::RenderTarget& GetTarget() const { return *m_target; }

    // Draws and presents one frame; the GUI draw count goes into the record.
    void DrawFrame(const RenderCommandList& list, RenderBackend::FrameRecord& record, const ResourceTables& tables);

    // Reads the next frame back just before it is presented.
    void CaptureNextFrame() { m_captureRequested = true; }
    const RenderBackend::Image& CapturedFrame() const { return m_captured; }

private:
    void ResizeIfNeeded();
    void UploadFrameData(const RenderCommandList& list, const RenderBackend::FrameRecord& record);
    void DrawScene(const RenderBackend::FrameRecord& record, const ResourceTables& tables);
    void Present();
    void Capture();

    Window& m_window;
    std::unique_ptr<gfx::Device> m_device;
    std::unique_ptr<gfx::SwapChain> m_swapChain;
    std::unique_ptr<gfx::Gui> m_gui;
    std::unique_ptr<gfx::RenderTarget> m_target;
    std::unique_ptr<gfx::PipelineState> m_solid;
    std::unique_ptr<gfx::PipelineState> m_wireframe;
    std::unique_ptr<gfx::PipelineState> m_present;
    GLint m_sampleCountLocation = -1;
    gfx::GLObject<gfx::GLKind::Sampler> m_sampler;
    gfx::GLObject<gfx::GLKind::VertexArray> m_emptyVertexArray;
    std::unique_ptr<gfx::UniformRing> m_ring;
    uint32_t m_width = 1;
    uint32_t m_height = 1;

    // Offsets of this frame's blocks in the ring.
    uint32_t m_lightOffsets[4] = {};
    std::vector<uint32_t> m_drawOffsets; // matrices and material per draw

    bool m_captureRequested = false;
    RenderBackend::Image m_captured;
};

} // namespace grm
