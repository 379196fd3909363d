/*
 * Draws one frame with OpenGL from a frame record: BuildBatches groups and orders the draws,
 * UploadFrameData writes the light blocks and each batch's instances into the uniform ring,
 * DrawScene clears the HDR target and issues one instanced draw per batch, and Present tone-maps
 * that target into the window, or into the scaled image first. The batch list, the draw order and
 * the ring offsets are per-frame state that these steps share, so they must run in that order
 * within DrawFrame. CreateTarget rebuilds the render targets whenever the window size or the
 * quality's sampling or scale changes.
 */
#include "Graphics/GLRenderer.h"

#include "Core/Log.h"
#include "Core/Window.h"
#include "Core/WindowNative.h"
#include "Graphics/Gfx/GLCheck.h"
#include "Graphics/Gfx/Mesh.h"
#include "Graphics/Gfx/Texture.h"
#include "Graphics/RenderCommandList.h"
#include "Graphics/ResourceTables.h"
#include "Graphics/ShaderSources.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <cstring>
#include <ctime>

namespace grm {
namespace {

// Uniform block binding points named in MeshLayout; UploadFrameData and DrawScene bind ring ranges
// to the same numbers.
enum Binding : GLuint {
    Binding_Instances = 0,
    Binding_LightCounts = 2,
    Binding_PointLights = 3,
    Binding_DirectionalLights = 4,
    Binding_SpotLights = 5,
};

// One instance of a draw: the vertex constants (model matrix, the transpose
// of its inverse, view-projection x model) and the material constants
// (diffuse, emissive, unlit), as the mesh shaders' Instance struct (std140).
struct InstanceBlock {
    // Layout follows std140: three 64-byte matrices, then two vec4s and a uvec4 (3 x 64 + 3 x 16 =
    // 240 bytes), with no padding between fields.
    glm::mat4 modelMatrix;
    glm::mat4 inverseTransposeModelMatrix;
    glm::mat4 modelViewProjectionMatrix;
    glm::vec4 diffuse;
    glm::vec4 emissive;
    // Only element 0 carries the flag; the other three pad the field to a full 16-byte std140
    // slot.
    uint32_t unlit[4];
};
// A change here must match the shader struct, and the instance count per block follows from it
// (65536 / 240 = 273).
static_assert(sizeof(InstanceBlock) == 240);

// The largest uniform block the instances may fill (the GL minimum maximum).
constexpr GLint kMaxInstanceBlockBytes = 65536;

// Bytes bound per light block. Index 0 is the counts block: four uint32 values. The others are
// full arrays at their maximum counts, whatever the frame uses.
constexpr uint32_t kLightBlockSizes[4] = {16, MaxPointLights * sizeof(PointLight),
                                          MaxDirectionalLights * sizeof(DirectionalLight),
                                          MaxSpotLights * sizeof(SpotLight)};

// Maps the mesh shaders' block names to the Binding numbers and the diffuseTexture sampler to
// texture unit 0.
gfx::BindingLayout MeshLayout() {
    return {{{"Instances", Binding_Instances},
             {"LightCounts", Binding_LightCounts},
             {"PointLights", Binding_PointLights},
             {"DirectionalLights", Binding_DirectionalLights},
             {"SpotLights", Binding_SpotLights}},
            {{"diffuseTexture", 0}}};
}

// The present program has no uniform blocks; its HDR image is read from texture unit 0.
gfx::BindingLayout PresentLayout() { return {{}, {{"hdrTexture", 0}}}; }

int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// CPU time of the whole process across all threads, unlike SteadyNanoseconds, which measures wall
// time.
int64_t ProcessCpuNanoseconds() {
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// The light count a fixed-count program loops over: exact up to 4 (the
// common frames), then the next power of two, so a handful of programs
// covers every frame and a program does at most twice the work needed.
uint32_t LightSlotCount(uint32_t count, uint32_t max) {
    // For example, counts 0 to 4 map to themselves, 5 to 8 map to 8, and 9 maps to 16.
    if (count <= 4) return count;
    uint32_t slots = 8;
    while (slots < count) slots *= 2;
    // The doubling can pass the maximum, so the slot count is capped to stay inside the light
    // block PadLights writes into.
    return std::min(slots, max);
}

// Lights that add exactly nothing: black with zero alpha, and the point and
// spot lights far above any level so their distance is never zero.
constexpr float kBlackLightHeight = 1.0e6f;

// Rounds to the nearest pixel and never returns 0. For example, 1920 at 75 % gives (144000 + 50) /
// 100 = 1440; 1 at 33 % gives 0, which is clamped to 1.
uint32_t Scaled(uint32_t size, int percent) {
    return std::max<uint32_t>(1, (size * static_cast<uint32_t>(percent) + 50) / 100);
}

} // namespace

GLRenderer::GLRenderer(Window& window,
                       const std::function<RenderQuality(const std::string& renderer)>& chooseQuality)
    : m_window(window) {
    // A minimised window can report a size of 0; clamping it to 1 keeps the targets valid.
    m_windowWidth = std::max(window.GetWidth(), 1u);
    m_windowHeight = std::max(window.GetHeight(), 1u);
    m_device = std::make_unique<gfx::Device>(grm::NativeWindow(window));
    Log(LogInfo, "Device created: " + m_device->GetAdapterDescription());
    // The quality can only be chosen once the device exists, because it depends on the adapter
    // description, and CreateTarget below reads it.
    m_quality = chooseQuality(m_device->GetAdapterDescription());
    m_swapChain = std::make_unique<gfx::SwapChain>(grm::NativeWindow(window));
    m_gui = std::make_unique<gfx::Gui>(grm::NativeWindow(window), m_device->GetContext());

    // Programs with their binding layouts.
    GLint blockLimit = kMaxInstanceBlockBytes;
    // The driver's limit is capped at 65536 so the shader's array never exceeds the block size the
    // ring is laid out for; the initial value stands if nothing is written.
    glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &blockLimit);
    m_maxInstances = static_cast<uint32_t>(std::min(blockLimit, kMaxInstanceBlockBytes)) / sizeof(InstanceBlock);
    // The instance count is baked into every mesh program, so it must be known before any mesh
    // program is built.
    m_meshDefines = "#define GRM_MAX_INSTANCES " + std::to_string(m_maxInstances) + "\n";
    if (m_device->NeedsDepthRemap()) m_meshDefines += "#define GRM_REMAP_DEPTH 1\n";
    // Fixed light counts are on by default only when IsSoftwareRenderer accepts the adapter
    // description; SetFixedLightCounts can override that later.
    m_fixedLightCounts = IsSoftwareRenderer(m_device->GetAdapterDescription());

    // The mesh sampler: trilinear, wrapping.
    m_sampler = gfx::MakeSampler();
    glSamplerParameteri(m_sampler.Get(), GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(m_sampler.Get(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(m_sampler.Get(), GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(m_sampler.Get(), GL_TEXTURE_WRAP_T, GL_REPEAT);
    glSamplerParameteri(m_sampler.Get(), GL_TEXTURE_WRAP_R, GL_REPEAT);
#if !GRM_GL_ES_ONLY
    if (!m_device->IsES()) glSamplerParameterf(m_sampler.Get(), GL_TEXTURE_LOD_BIAS, 0.0f); // not on ES: 0 there
#endif
    glSamplerParameterf(m_sampler.Get(), GL_TEXTURE_MIN_LOD, 0.0f);
    // Maximum float: no upper clamp on the mip level.
    glSamplerParameterf(m_sampler.Get(), GL_TEXTURE_MAX_LOD, 3.402823466e+38f);

    m_emptyVertexArray = gfx::MakeVertexArray();
    // The ring hands out offsets aligned to the device's uniform offset alignment, so each block
    // can be bound at its own offset.
    m_ring = std::make_unique<gfx::UniformRing>(m_device->UniformOffsetAlignment(), "Frame Uniforms");
    CreateTarget();
    gfx::CheckGL("creating the renderer");
}

// Both pipelines share one compiled program. Solid culls back faces; wireframe culls nothing, so
// the far edges also show.
GLRenderer::MeshPipelines GLRenderer::MakeMeshPipelines(const char* name, const std::string& defines) const {
    auto mesh = std::make_shared<const gfx::Program>(name, shaders::mesh_vert, shaders::mesh_frag, MeshLayout(), defines);
    MeshPipelines pipelines;
    pipelines.solid = std::make_unique<gfx::PipelineState>(gfx::PipelineDesc{
        mesh, gfx::FillMode::Solid, gfx::CullMode::Back, gfx::FrontFace::CounterClockwise, true, 0});
    pipelines.wireframe = std::make_unique<gfx::PipelineState>(gfx::PipelineDesc{
        mesh, gfx::FillMode::Wireframe, gfx::CullMode::None, gfx::FrontFace::CounterClockwise, true, 0});
    return pipelines;
}

const GLRenderer::MeshPipelines& GLRenderer::FixedLightPipelines(const LightSlots& slots) {
    // Packs the triple into one key. It stays unique while directional and spot fit in 8 bits each
    // (below 256).
    const uint32_t key = (slots.point << 16) | (slots.directional << 8) | slots.spot;
    auto found = m_fixedLights.find(key);
    if (found != m_fixedLights.end()) return found->second;
    const int64_t start = SteadyNanoseconds();
    const std::string defines = m_meshDefines + "#define GRM_POINT_SLOTS " + std::to_string(slots.point) +
                                "\n#define GRM_DIRECTIONAL_SLOTS " + std::to_string(slots.directional) +
                                "\n#define GRM_SPOT_SLOTS " + std::to_string(slots.spot) + "\n";
    // Pipelines are compiled once per key. The reference returned stays valid after later inserts,
    // because unordered_map keeps elements in place across rehashing.
    const MeshPipelines& made = m_fixedLights.emplace(key, MakeMeshPipelines("mesh (fixed lights)", defines)).first->second;
    Log(LogInfo, "Mesh program for " + std::to_string(slots.point) + " point, " + std::to_string(slots.directional) +
                      " directional, " + std::to_string(slots.spot) + " spot lights made in " +
                      std::to_string((SteadyNanoseconds() - start) / 1000000) + " ms");
    return made;
}

void GLRenderer::CreateTarget() {
    // Depth and HDR are always present; only multisampling depends on the quality setting.
    uint32_t flags = gfx::RenderTargetFlags_Depth | gfx::RenderTargetFlags_HDR;
    if (m_quality.msaaSamples != 0) flags |= gfx::RenderTargetFlags_Multisample;
    const uint32_t maxSamples =
        m_quality.msaaSamples == RenderQuality::MsaaLargest ? 32u : static_cast<uint32_t>(std::max(m_quality.msaaSamples, 1));
    const uint32_t width = Scaled(m_windowWidth, m_quality.renderScalePercent);
    const uint32_t height = Scaled(m_windowHeight, m_quality.renderScalePercent);
    m_target = std::make_unique<gfx::RenderTarget>(*m_device, flags, width, height, maxSamples);
    // Cleared first, so a scale that returns to 100 % leaves no stale scaled image behind.
    m_scaledImage.reset();
    if (width != m_windowWidth || height != m_windowHeight) {
        // Flags 0: a plain colour image with no depth, no HDR and no multisampling; Present
        // renders into it and then blits it up.
        m_scaledImage = std::make_unique<gfx::RenderTarget>(*m_device, 0u, width, height);
    }
}

void GLRenderer::SetQuality(const RenderQuality& quality) {
    // Other quality fields are stored without rebuilding the target.
    const bool rebuild =
        quality.msaaSamples != m_quality.msaaSamples || quality.renderScalePercent != m_quality.renderScalePercent;
    m_quality = quality;
    if (rebuild) CreateTarget();
}

const gfx::PipelineState& GLRenderer::PresentPipeline() {
    // ES reads the resolved image, a single-sample texture.
    const bool single = m_target->Color().Samples() == 1;
    // Two cached pipelines are kept, because a quality change can switch the target between
    // multisampled and single-sample textures.
    std::unique_ptr<gfx::PipelineState>& pipeline = single ? m_presentSingle : m_presentMultisample;
    if (!pipeline) {
        auto present = std::make_shared<const gfx::Program>(
            single ? "present (1 sample)" : "present", shaders::present_vert, shaders::present_frag, PresentLayout(),
            single ? "#define GRM_SINGLE_SAMPLE 1" : "");
        pipeline = std::make_unique<gfx::PipelineState>(gfx::PipelineDesc{
            present, gfx::FillMode::Solid, gfx::CullMode::None, gfx::FrontFace::Clockwise, false, 1});
    }
    return *pipeline;
}

void GLRenderer::DrawFrame(const RenderCommandList& list, RenderBackend::FrameRecord& record,
                           const ResourceTables& tables) {
    ResizeIfNeeded();
    if (m_passTiming) {
        m_passTimes = {};
        m_passCpuTimes = {};
        // Waits for earlier GPU work, so it is not counted against this frame's first pass.
        glFinish();
        m_passClock = SteadyNanoseconds();
        m_passCpuClock = ProcessCpuNanoseconds();
    }
    // The upload mark covers both batch building and UploadFrameData. The clear and meshes marks
    // are taken inside DrawScene.
    BuildBatches(record, list.projection * list.view);
    UploadFrameData(list, record);
    MarkPass(&RenderBackend::PassTimes::upload);
    DrawScene(tables);
    Present();
    MarkPass(&RenderBackend::PassTimes::present);
    // The GUI goes on top of the tone-mapped image, untouched by it.
    record.guiDrawCommands = m_gui->Render();
    MarkPass(&RenderBackend::PassTimes::gui);
    // Reads the back buffer before the swap, while it still holds this frame with the GUI drawn on
    // top.
    if (m_captureRequested) Capture();
    gfx::CheckGL("drawing the frame");
    m_swapChain->Present();
    MarkPass(&RenderBackend::PassTimes::swap);
}

// Adds the wall and CPU milliseconds elapsed since the last mark to one field of each time record,
// then restarts both clocks. DrawFrame zeroes the totals at the start of the frame.
void GLRenderer::MarkPass(double RenderBackend::PassTimes::*slot) {
    if (!m_passTiming) return;
    glFinish();
    const int64_t now = SteadyNanoseconds();
    m_passTimes.*slot += static_cast<double>(now - m_passClock) * 1e-6;
    m_passClock = now;
    const int64_t cpu = ProcessCpuNanoseconds();
    m_passCpuTimes.*slot += static_cast<double>(cpu - m_passCpuClock) * 1e-6;
    m_passCpuClock = cpu;
}

void GLRenderer::Capture() {
    m_captureRequested = false;
    int width = 0, height = 0;
    // Reads at the drawable size, which can differ from the window size on high-density displays.
    SDL_GL_GetDrawableSize(grm::NativeWindow(m_window), &width, &height);
    m_captured.width = static_cast<uint32_t>(width);
    m_captured.height = static_cast<uint32_t>(height);
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows of width x 4 bytes are always 4-aligned, so the buffer is tightly packed and `row` is
    // the exact stride.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL returns the bottom row first.
    m_captured.rgba.resize(bottomUp.size());
    // Output row y comes from GL row height - 1 - y. For example, with height 3, output row 0
    // takes GL row 2.
    for (int y = 0; y < height; ++y) {
        std::memcpy(&m_captured.rgba[static_cast<size_t>(y) * row],
                    &bottomUp[static_cast<size_t>(height - 1 - y) * row], row);
    }
}

void GLRenderer::ResizeIfNeeded() {
    const uint32_t width = std::max(m_window.GetWidth(), 1u);
    const uint32_t height = std::max(m_window.GetHeight(), 1u);
    // A target is rebuilt only when the clamped size actually changes.
    if (width == m_windowWidth && height == m_windowHeight) return;
    m_windowWidth = width;
    m_windowHeight = height;
    CreateTarget();
}

void GLRenderer::BuildBatches(const RenderBackend::FrameRecord& record, const glm::mat4& viewProjection) {
    const auto drawCount = static_cast<uint32_t>(record.draws.size());
    m_batches.clear();
    m_order.resize(drawCount);
    // Every batch has nearest 0 and the function returns before the sort, so draws stay in
    // submission order.
    if (!m_instancing) {
        for (uint32_t i = 0; i < drawCount; ++i) {
            const RenderBackend::DrawRecord& draw = record.draws[i];
            m_order[i] = i;
            m_batches.push_back({draw.pipeline, draw.meshSlot, draw.textureSlot, i, 1, 0, 0.0f});
        }
        return;
    }
    // Groups of draws sharing pipeline, mesh and texture, numbered in the
    // order they first appear.
    m_groupOfKey.clear();
    m_groupOfDraw.resize(drawCount);
    m_groupFill.clear();
    for (uint32_t i = 0; i < drawCount; ++i) {
        const RenderBackend::DrawRecord& draw = record.draws[i];
        // Pipeline kind in the high 32 bits, then mesh and texture slots in 16 bits each. The
        // 16-bit slots cannot overlap, so equal keys mean equal triples.
        const uint64_t key = (static_cast<uint64_t>(draw.pipeline) << 32) | (static_cast<uint64_t>(draw.meshSlot) << 16) |
                             draw.textureSlot;
        auto [it, added] = m_groupOfKey.try_emplace(key, static_cast<uint32_t>(m_groupFill.size()));
        if (added) m_groupFill.push_back(0);
        m_groupOfDraw[i] = it->second;
        ++m_groupFill[it->second];
    }
    // Each group's first place in m_order, then the draws in submission order.
    uint32_t start = 0;
    // Turns the group sizes into starting positions. For example, draws in groups [A, B, A, C, B]
    // give sizes [2, 2, 1] and starts [0, 2, 4].
    for (uint32_t& fill : m_groupFill) {
        const uint32_t count = fill;
        fill = start;
        start += count;
    }
    const size_t groupCount = m_groupFill.size();
    std::vector<uint32_t>& firstOfGroup = m_groupFill; // from here on the write cursor per group
    m_groupStart.assign(firstOfGroup.begin(), firstOfGroup.end());
    // Scatters each draw to its group's cursor, so within a group the draws keep submission order.
    // The example gives m_order [0, 2, 1, 4, 3], and the cursors end at [2, 4, 5], each group's
    // end.
    for (uint32_t i = 0; i < drawCount; ++i) m_order[firstOfGroup[m_groupOfDraw[i]]++] = i;
    // Batches of at most m_maxInstances per group, nearest first: what is
    // drawn first hides what lies behind it from the pixel shader (the
    // floor under the walls and characters costs nothing there).
    for (size_t group = 0; group < groupCount; ++group) {
        // After the scatter, each cursor sits at its group's end.
        const uint32_t end = firstOfGroup[group];
        for (uint32_t first = m_groupStart[group]; first < end; first += m_maxInstances) {
            const RenderBackend::DrawRecord& draw = record.draws[m_order[first]];
            // A group larger than m_maxInstances is split. With 273 per block, 600 draws make
            // batches of 273, 273 and 54.
            Batch batch{draw.pipeline, draw.meshSlot, draw.textureSlot, first, std::min(m_maxInstances, end - first), 0,
                        std::numeric_limits<float>::max()};
            for (uint32_t i = first; i < first + batch.count; ++i) {
                // Column 3 of the model matrix is the origin. Under a perspective projection its
                // clip w grows with the distance in front of the camera.
                const glm::vec4 origin = viewProjection * record.draws[m_order[i]].model[3];
                batch.nearest = std::min(batch.nearest, origin.w);
            }
            m_batches.push_back(batch);
        }
    }
    // A stable sort, so batches with equal nearest keep the group and split order built above.
    std::stable_sort(m_batches.begin(), m_batches.end(),
                     [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
}

void GLRenderer::UploadFrameData(const RenderCommandList& list, const RenderBackend::FrameRecord& record) {
    // Every offset from the previous frame becomes invalid here, so all blocks are allocated again
    // below.
    m_ring->Reset();
    // The light arrays as they lie in the list, once per frame.
    const uint32_t counts[4] = {list.pointLightCount, list.directionalLightCount, list.spotLightCount, 0};
    const void* arrays[3] = {list.pointLights, list.directionalLights, list.spotLights};
    const uint32_t used[3] = {list.pointLightCount * static_cast<uint32_t>(sizeof(PointLight)),
                              list.directionalLightCount * static_cast<uint32_t>(sizeof(DirectionalLight)),
                              list.spotLightCount * static_cast<uint32_t>(sizeof(SpotLight))};
    // Each light block is allocated at its maximum size, because DrawScene binds full-size ranges;
    // only the used bytes are copied.
    for (int i = 0; i < 4; ++i) m_lightOffsets[i] = m_ring->Allocate(kLightBlockSizes[i]);
    std::memcpy(m_ring->Data(m_lightOffsets[0]), counts, sizeof(counts));
    for (int i = 0; i < 3; ++i) std::memcpy(m_ring->Data(m_lightOffsets[i + 1]), arrays[i], used[i]);
    // Padding runs after the copy, so it writes only the slots past the real lights.
    if (m_fixedLightCounts) PadLights(list);

    // Each batch's instances, back to back.
    const glm::mat4 viewProjection = list.projection * list.view;
    for (Batch& batch : m_batches) {
        batch.ringOffset = m_ring->Allocate(batch.count * static_cast<uint32_t>(sizeof(InstanceBlock)));
        auto* instances = reinterpret_cast<InstanceBlock*>(m_ring->Data(batch.ringOffset));
        for (uint32_t i = 0; i < batch.count; ++i) {
            const RenderBackend::DrawRecord& draw = record.draws[m_order[batch.first + i]];
            InstanceBlock& instance = instances[i];
            instance.modelMatrix = draw.model;
            // The inverse transpose keeps normals perpendicular under non-uniform scale. A
            // singular model matrix gives no usable inverse.
            instance.inverseTransposeModelMatrix = glm::transpose(glm::inverse(draw.model));
            instance.modelViewProjectionMatrix = viewProjection * draw.model;
            instance.diffuse = draw.diffuse;
            instance.emissive = glm::vec4(0.0f);
            instance.unlit[0] = draw.unlit;
            instance.unlit[1] = instance.unlit[2] = instance.unlit[3] = 0;
        }
    }
    // Room after the last batch, so every bound range lies inside the buffer.
    m_ring->Allocate(m_maxInstances * static_cast<uint32_t>(sizeof(InstanceBlock)));
    m_ring->Upload();
}

void GLRenderer::PadLights(const RenderCommandList& list) {
    // Sets the slot counts that DrawScene passes to FixedLightPipelines this frame.
    m_lightSlots = {LightSlotCount(list.pointLightCount, MaxPointLights),
                    LightSlotCount(list.directionalLightCount, MaxDirectionalLights),
                    LightSlotCount(list.spotLightCount, MaxSpotLights)};
    auto* points = reinterpret_cast<PointLight*>(m_ring->Data(m_lightOffsets[1]));
    for (uint32_t i = list.pointLightCount; i < m_lightSlots.point; ++i)
        points[i] = {{0.0f, 0.0f, kBlackLightHeight, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    auto* directionals = reinterpret_cast<DirectionalLight*>(m_ring->Data(m_lightOffsets[2]));
    for (uint32_t i = list.directionalLightCount; i < m_lightSlots.directional; ++i)
        directionals[i] = {{0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    auto* spots = reinterpret_cast<SpotLight*>(m_ring->Data(m_lightOffsets[3]));
    for (uint32_t i = list.spotLightCount; i < m_lightSlots.spot; ++i)
        spots[i] = {{0.0f, 0.0f, kBlackLightHeight, 1.0f}, {0.0f, 0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.5f, {}};
}

void GLRenderer::DrawScene(const ResourceTables& tables) {
    glBindFramebuffer(GL_FRAMEBUFFER, m_target->Framebuffer());
    glViewport(0, 0, static_cast<GLsizei>(m_target->Width()), static_cast<GLsizei>(m_target->Height()));
    glDisable(GL_SCISSOR_TEST);
    // glClear obeys the depth mask and the scissor test, so both are reset here, or a state left
    // behind by the previous pipeline could stop the clear.
    glDepthMask(GL_TRUE);
    glClearColor(ClearColor.r, ClearColor.g, ClearColor.b, ClearColor.a);
    if (m_device->IsES()) {
        glClearDepthf(1.0f);
    } else {
#if !GRM_GL_ES_ONLY
        glClearDepth(1.0);
#endif
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    MarkPass(&RenderBackend::PassTimes::clear);

    // The light blocks are the same for every batch, so they are bound once per frame.
    m_ring->Bind(Binding_LightCounts, m_lightOffsets[0], kLightBlockSizes[0]);
    m_ring->Bind(Binding_PointLights, m_lightOffsets[1], kLightBlockSizes[1]);
    m_ring->Bind(Binding_DirectionalLights, m_lightOffsets[2], kLightBlockSizes[2]);
    m_ring->Bind(Binding_SpotLights, m_lightOffsets[3], kLightBlockSizes[3]);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, m_sampler.Get());

    // The looping pipelines are built on the first frame that needs them and kept from then on.
    if (!m_fixedLightCounts && !m_loopLights.solid) m_loopLights = MakeMeshPipelines("mesh", m_meshDefines);
    const MeshPipelines& mesh = m_fixedLightCounts ? FixedLightPipelines(m_lightSlots) : m_loopLights;
    const gfx::PipelineState* bound = nullptr;
    GLuint boundTexture = 0;
    GLuint boundVertexArray = 0;
    const uint32_t blockBytes = m_maxInstances * static_cast<uint32_t>(sizeof(InstanceBlock));
    m_sceneDrawCalls = 0;
    for (const Batch& batch : m_batches) {
        const gfx::PipelineState* pipeline =
            batch.pipeline == RenderBackend::PipelineKind::Wireframe ? mesh.wireframe.get() : mesh.solid.get();
        // Pipeline, texture and vertex array are rebound only on change; the sort by distance
        // decides how often they do change.
        if (pipeline != bound) {
            pipeline->Bind();
            bound = pipeline;
        }
        // MeshAt and TextureAt are called on every batch's slot as given, and the result's gpu
        // pointer is dereferenced without a check.
        const gfx::Mesh& geometry = *tables.MeshAt(batch.meshSlot).gpu;
        GLuint texture = tables.TextureAt(batch.textureSlot).gpu->Name();
        // Rebound on every batch, because each batch's instances sit at their own ring offset.
        m_ring->Bind(Binding_Instances, batch.ringOffset, blockBytes);
        if (texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, texture);
            boundTexture = texture;
        }
        // ES has no polygon mode: a wireframe draws the mesh's edge lines.
        const bool edges = m_device->IsES() && pipeline->Fill() == gfx::FillMode::Wireframe;
        const GLuint vertexArray = edges ? geometry.EdgeVertexArray() : geometry.VertexArray();
        if (vertexArray != boundVertexArray) {
            glBindVertexArray(vertexArray);
            boundVertexArray = vertexArray;
        }
        // Indices are read as 16-bit values, so each mesh's index buffer must hold unsigned
        // shorts.
        glDrawElementsInstanced(edges ? GL_LINES : GL_TRIANGLES,
                                static_cast<GLsizei>(edges ? geometry.EdgeIndexCount() : geometry.IndexCount()),
                                GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(batch.count));
        ++m_sceneDrawCalls;
    }
    glBindVertexArray(0);
    // Unbinds the mesh sampler from unit 0, so the HDR texture that Present binds there is not
    // read through it.
    glBindSampler(0, 0);
    MarkPass(&RenderBackend::PassTimes::meshes);
}

void GLRenderer::Present() {
    int drawableWidth = 0, drawableHeight = 0;
    // The window's drawable size, clamped to 1 like the target sizes.
    SDL_GL_GetDrawableSize(grm::NativeWindow(m_window), &drawableWidth, &drawableHeight);
    drawableWidth = std::max(drawableWidth, 1);
    drawableHeight = std::max(drawableHeight, 1);
    // The pass writes the window, or below 100 % the scene-sized image.
    const GLsizei outputWidth = m_scaledImage ? static_cast<GLsizei>(m_scaledImage->Width()) : drawableWidth;
    const GLsizei outputHeight = m_scaledImage ? static_cast<GLsizei>(m_scaledImage->Height()) : drawableHeight;
    // Resolve must come before the bind below, because Present reads m_target's colour texture.
    m_target->Resolve(); // ES: the samples averaged into one image first
    glBindFramebuffer(GL_FRAMEBUFFER, m_scaledImage ? m_scaledImage->Framebuffer() : 0);
    glViewport(0, 0, outputWidth, outputHeight);
    const gfx::PipelineState& present = PresentPipeline();
    present.Bind();
    const GLuint program = present.GetProgram().Name();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(m_target->Color().Target(), m_target->Color().Name());
    // The uniform locations are looked up on every frame.
    glUniform1i(glGetUniformLocation(program, "sampleCount"), static_cast<GLint>(m_target->Color().Samples()));
    glUniform2i(glGetUniformLocation(program, "outputSize"), outputWidth, outputHeight);
    // The vertex array has no attributes: the three vertices of one triangle covering the output
    // come from the vertex shader.
    glBindVertexArray(m_emptyVertexArray.Get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(m_target->Color().Target(), 0);
    if (m_scaledImage) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_scaledImage->Framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Stretches the scene-sized image to the full drawable with nearest filtering. For
        // example, 1440 x 810 at 75 % becomes 1920 x 1080.
        glBlitFramebuffer(0, 0, outputWidth, outputHeight, 0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Restores the full-window viewport for the GUI, which DrawFrame draws next.
    glViewport(0, 0, drawableWidth, drawableHeight);
}

} // namespace grm
