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
#include "Graphics/Model.h"

namespace grm {

class Window;
struct RenderCommandList;

namespace RenderBackend {

// Creates the GL device for the window (logs "Device created: " + renderer),
// the HDR target, pipelines, GUI and default resources. Fatal on GL errors.
void Initialize(Window& window);
// Starts without a window or GPU (see above).
void InitializeHeadless();
bool IsInitialized();
bool IsHeadless();

// Creates a texture (full mip chain when desc.flags has GenerateMips) in a
// fresh slot. When the table is full the texture lands in slot 0 and the null
// handle is returned.
TextureHandle CreateTexture(const TextureDesc& desc);
// Creates a mesh in a fresh slot (same rule when full). The data is copied
// before the call returns.
MeshHandle CreateMesh(const MeshDesc& desc);

// The defaults created at start-up.
TextureHandle WhiteTexture();
TextureHandle MissingTexture();
MeshHandle CubeMesh();

// Per-frame GUI platform step; called from BeginRenderFrame.
void BeginFrame();
// Executes one frame's command list and presents it; called from EndRenderFrame.
void Render(const RenderCommandList& list);
// Releases the GUI and GL objects (the process is about to end).
void Shutdown();

} // namespace RenderBackend
} // namespace grm
