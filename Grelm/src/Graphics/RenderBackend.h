#pragma once
// RenderBackend: the process-wide renderer (free functions over module
// state). It owns every GPU texture and mesh for the whole run, in two
// slot-map tables of 512 slots whose slot 0 holds the fallback (the missing-
// texture checkerboard, the unit cube), and once per frame executes the
// render command list: draws into a multisampled HDR target, tone-maps it to
// the window and draws the GUI on top.
//
// Two ways to start it:
//  - Initialize(window): the OpenGL path for the game and the render tests.
//  - InitializeHeadless(): no window or GL context. Textures and meshes still
//    take table slots (kept on the CPU), and Render walks the command list
//    applying every rule that needs no GPU, recording what it would draw.
//    Logic and game tests, and the tools, run this way.
// Starting again (either way) first shuts the previous start down; handles
// created before must not be used afterwards (tests start once per test).
//
// Handles: 32-bit slot-map keys (slot index in the low 16 bits, generation in
// the high 16). A null, stale or foreign handle never fails: it draws the
// default resource (see ResolveTexture / ResolveMesh).
#include "Graphics/Model.h"
#include "Graphics/RenderQuality.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

union SDL_Event;

namespace grm {

class Window;
struct RenderCommandList;

namespace RenderBackend {

// Creates the GL device for the window (logs "Device created: " + renderer),
// the HDR target, pipelines, GUI and default resources. Fatal on GL errors.
// Without a request the frame is the full one (largest anti-aliasing, 100 %);
// with one, the values it leaves unset are chosen from the driver's
// GL_RENDERER (cheaper on a software rasteriser), and the choice and its
// reason are logged once ("Render quality: ...").
void Initialize(Window& window);
void Initialize(Window& window, const RenderQualityRequest& request);
// Anti-aliasing and render scale from now on (the HDR target is rebuilt
// when they change). Values outside the accepted ones (RenderQuality.h) are
// refused with an error and leave the setting as it was. Headless: stored.
void SetRenderQuality(const RenderQuality& quality);
RenderQuality GetRenderQuality();
// Instanced drawing of repeated meshes (on by default); off draws every mesh
// on its own, in submission order (tests and benchmarks compare the two).
void SetInstancing(bool on);
// Mesh programs built for fixed light counts (on by default on a software
// rasteriser, where they are several times cheaper); off loops over the
// frame's light counts. Both give the same picture.
void SetFixedLightCounts(bool on);
// GL draw calls of the last frame's scene (0 headless).
uint32_t LastSceneDrawCalls();
// Starts without a window or GPU (see above) and creates the defaults; the
// GUI lays its windows out on a display of the given size in pixels.
void InitializeHeadless(float displayWidth = 1920.0f, float displayHeight = 1080.0f);
bool IsInitialized();
bool IsHeadless();
// Keeps the GUI's settings file (imgui.ini) at `path`, creating its folder;
// call after Initialize and before the first frame. Without this call the
// GUI keeps no settings file.
void SetGuiSettingsFile(const std::string& path);

// Creates a texture from desc.width x desc.height texels of 4 bytes (RGBA or
// BGRA, rows packed, top row first) in a fresh slot, with its full mip chain
// when desc.flags has TextureFlags_GenerateMips. The pixels are copied before
// the call returns. A texture larger than the device allows is refused with
// an error and the null handle; a full table drops the texture with an error
// and returns the null handle (both draw the missing texture).
TextureHandle CreateTexture(const TextureDesc& desc);
// Creates a mesh (32-byte vertices, 16-bit indices) in a fresh slot; the data
// is copied before the call returns. A mesh with an index at or beyond its
// vertex count is refused with an error, and a full table drops the mesh with
// an error; both return the null handle (drawn as the unit cube).
MeshHandle CreateMesh(const MeshDesc& desc);

// Loads an image file (PNG, JPEG, BMP, TGA, ... decoded to 8-bit RGBA) into
// a fresh texture slot with its full mip chain. A file that cannot be read
// or decoded logs an error and returns the null handle.
TextureHandle LoadTexture(const std::string& path);

// The defaults created at start-up.
TextureHandle WhiteTexture();
TextureHandle MissingTexture();
MeshHandle CubeMesh();

// The table slot a handle draws from. Slot index 0 with a generation below
// 0x8000 stands for MissingTexture() / CubeMesh(); a handle whose index is
// non-zero, inside the table and whose generation matches names its own slot;
// anything else resolves to slot 0, which holds the same default.
uint16_t ResolveTexture(uint64_t handle);
uint16_t ResolveMesh(uint64_t handle);

// What a texture handle resolves to: size, mip levels and level 0 as RGBA
// bytes, top row first. For tests and tools.
struct TextureInfo {
    int32_t width = 0;
    int32_t height = 0;
    uint32_t mipLevels = 0;
    std::vector<uint8_t> texels;
};
TextureInfo InspectTexture(uint64_t handle);

// What a mesh handle resolves to: its vertices and indices. For tests and tools.
struct MeshInfo {
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
};
MeshInfo InspectMesh(uint64_t handle);

// Hands one SDL event to the GUI. The input layer calls it for every event
// it pulls from the queue, before any handling of its own.
void ProcessEvent(const SDL_Event& event);
// Per-frame GUI platform step (display size, time, mouse); called from
// BeginRenderFrame at the start of the frame.
void BeginFrame();
// Starts the GUI frame; called by the frame loop after the input update.
// GUI windows may be built from then until Render.
void BeginGuiFrame();
// Executes one frame's command list, draws the GUI on top and presents;
// called from EndRenderFrame. Headless, it only walks the list and records
// what it would draw (LastFrame).
void Render(const RenderCommandList& list);

// The pipelines a draw can use (render flag bit 0 picks Wireframe).
enum class PipelineKind : uint8_t { Solid = 0, Wireframe = 1 };

// One mesh draw of a frame, after every rule that needs no GPU was applied.
struct DrawRecord {
    PipelineKind pipeline = PipelineKind::Solid;
    uint64_t meshHandle = 0;    // as the command or model primitive gave it
    uint16_t meshSlot = 0;      // the table slot it resolved to
    uint64_t textureHandle = 0; // the material's (0: none, the white texture)
    uint16_t textureSlot = 0;
    uint32_t indexCount = 0;
    glm::mat4 model{1.0f};      // object to world, axis change of models included
    glm::vec4 diffuse{1.0f};    // material colour x tint, alpha 1
    uint32_t unlit = 0;         // render flag bit 1 or the material's flag
};

// What the last Render drew, on either path (tests and tools read it).
struct FrameRecord {
    std::vector<DrawRecord> draws;
    std::vector<PipelineKind> pipelineBinds; // bound only when it changes
    uint32_t pointLights = 0;
    uint32_t directionalLights = 0;
    uint32_t spotLights = 0;
    uint32_t guiDrawCommands = 0; // 0 when no GUI window was built
};
const FrameRecord& LastFrame();

// An image read back from the window: width x height RGBA bytes, top row first.
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};
// Asks the GL path to keep a copy of the next frame as it is presented (GUI
// included). Tests and screenshots use it; the headless path keeps nothing.
void CaptureNextFrame();
// The last captured frame (empty before the first capture).
const Image& CapturedFrame();

// The HDR target the scene is drawn into: size in pixels and samples per
// pixel (all 0 on the headless path).
struct TargetInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t samples = 0;
};
TargetInfo GetTargetInfo();

// Diagnostic timing of the GL frame: when on, the renderer waits for the GPU
// (glFinish) after each pass and records its CPU time. It slows the frame
// down; benchmarks and the frame-cost tool use it, the game never does.
struct PassTimes {
    double upload = 0.0;  // lights and per-draw data written and uploaded
    double clear = 0.0;   // colour and depth of the HDR target
    double meshes = 0.0;  // every mesh draw, lighting included
    double present = 0.0; // resolve, tone map, vignette, gamma, dither
    double gui = 0.0;     // the GUI over the window
    double swap = 0.0;    // handing the image to the window system
    double Total() const { return upload + clear + meshes + present + gui + swap; }
};
void SetPassTiming(bool on);
// Milliseconds per pass of the last frame drawn with timing on: wall-clock
// time, and the CPU time of the whole process (the software rasteriser's
// threads included; steadier than wall time on a busy machine).
const PassTimes& LastPassTimes();
const PassTimes& LastPassCpuTimes();
// Releases the resources, the GUI and the GL objects (while the window's
// context still exists); every handle becomes stale.
void Shutdown();

} // namespace RenderBackend
} // namespace grm
