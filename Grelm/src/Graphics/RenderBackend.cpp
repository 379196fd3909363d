/*
 * Implements the render backend's free functions over one process-wide Backend. The Backend runs
 * either on a GLRenderer with a window, or headless with only a Gui and CPU copies of resources.
 * Initialize or InitializeHeadless must come first: each shuts down any earlier backend, then
 * creates the resource tables and their default texture, white texture and cube mesh.
 * CreateTexture, CreateMesh and LoadTexture check their input and store GPU objects or CPU data in
 * the tables. Render walks a command list into the frame record, then hands it to the renderer or,
 * headless, renders only the Gui.
 */
#include "Graphics/RenderBackend.h"

#include "Core/Assert.h"
#include "Core/Log.h"
#include "Core/Window.h"
#include "Graphics/CommandWalk.h"
#include "Graphics/DefaultResources.h"
#include "Graphics/GLRenderer.h"
#include "Graphics/Gfx/Gui.h"
#include "Graphics/Gfx/Mesh.h"
#include "Graphics/Gfx/Texture.h"
#include "Graphics/RenderCommandList.h"
#include "Graphics/ResourceTables.h"

#include <stb_image.h>

#include <algorithm>
#include <memory>
#include <string>

namespace grm::RenderBackend {
namespace {

// Largest texture side the headless backend accepts (what GL guarantees on
// every desktop driver we target).
constexpr int32_t kHeadlessMaxTextureSize = 16384;

// After either Initialize, only one of renderer and headlessGui is set, and gui points at that
// one's Gui.
struct Backend {
    std::unique_ptr<GLRenderer> renderer;    // GL path
    std::unique_ptr<gfx::Gui> headlessGui;   // headless path
    gfx::Gui* gui = nullptr;                 // whichever exists
    std::unique_ptr<ResourceTables> tables;
    FrameRecord record;
    int32_t maxTextureSize = kHeadlessMaxTextureSize;
    RenderQuality quality = FullRenderQuality; // headless: what was set
    bool initialized = false;
    bool headless = false;
};

Backend& State() {
    static Backend* backend = new Backend(); // lives until the process ends
    return *backend;
}

// Uses the same counting rule as the texture code, so an entry's mipLevels is known headless too.
// For example, a 4 x 4 texture gives 3 levels.
uint32_t MipLevelCount(int32_t width, int32_t height) {
    uint32_t levels = 1;
    for (int32_t size = std::max(width, height); size > 1; size /= 2) ++levels;
    return levels;
}

// The tables are created before the defaults, so CreateTexture and CreateMesh have somewhere to
// add them. The missing texture gets mips; the white one has a single level.
void CreateDefaults(Backend& b) {
    b.tables = std::make_unique<ResourceTables>();
    TextureHandle missing = CreateTexture({4, 4, MissingTexturePixels().data(), TextureFormat_BGRA8, TextureFlags_GenerateMips});
    TextureHandle white = CreateTexture({1, 1, WhiteTexturePixels().data(), TextureFormat_BGRA8, 0});
    const auto& vertices = CubeMeshVertices();
    const auto& indices = CubeMeshIndices();
    MeshHandle cube = CreateMesh({vertices.size(), vertices.data(), indices.size(), indices.data()});
    b.tables->SetDefaults(missing, white, cube);
}

ResourceTables& Tables() {
    Backend& b = State();
    GRM_ASSERT(b.tables != nullptr, "b.tables != nullptr (RenderBackend::Initialize has run)");
    return *b.tables;
}

} // namespace

// Requests full quality's sample count and scale explicitly, so neither is taken from the
// renderer's defaults.
void Initialize(Window& window) { Initialize(window, RenderQualityRequest{FullRenderQuality.msaaSamples, FullRenderQuality.renderScalePercent, false}); }

void Initialize(Window& window, const RenderQualityRequest& request) {
    // Re-initialising first shuts the previous backend down, dropping its resources, Gui and
    // renderer.
    if (State().initialized) Shutdown();
    Backend& b = State();
    // The callback receives the renderer's name. It checks the request, drops each invalid value
    // with an error, and fills any missing value from that renderer's defaults. Because request is
    // captured by reference, the callback is valid only while this Initialize call runs.
    b.renderer = std::make_unique<GLRenderer>(window, [&request](const std::string& renderer) {
        const RenderQualityDefaults defaults = DefaultRenderQuality(renderer);
        RenderQualityRequest valid = request;
        if (valid.msaaSamples && !IsValidMsaaSamples(*valid.msaaSamples)) {
            Log(LogError, "Render quality: anti-aliasing " + std::to_string(*valid.msaaSamples) + " is not one of off, 2, 4, max");
            valid.msaaSamples.reset();
        }
        if (valid.renderScalePercent && !IsValidRenderScalePercent(*valid.renderScalePercent)) {
            Log(LogError, "Render quality: render scale " + std::to_string(*valid.renderScalePercent) + " % is outside 50..100");
            valid.renderScalePercent.reset();
        }
        const RenderQuality quality = ResolveRenderQuality(valid, defaults.quality);
        // The info line is written only when at least one value came from the defaults. With a
        // sample count given and no scale, it ends with the defaults' reason followed by "
        // (anti-aliasing set explicitly)".
        if (!valid.msaaSamples || !valid.renderScalePercent) {
            std::string text = "Render quality: anti-aliasing " + MsaaSamplesName(quality.msaaSamples) + ", scene at " +
                               std::to_string(quality.renderScalePercent) + " % of the window; " + defaults.reason;
            if (valid.msaaSamples) text += " (anti-aliasing set explicitly)";
            if (valid.renderScalePercent) text += " (render scale set explicitly)";
            Log(LogInfo, text);
        }
        return quality;
    });
    b.gui = &b.renderer->GetGui();
    // The limit comes from the device, so CreateTexture refuses sides this GPU cannot hold.
    b.maxTextureSize = b.renderer->GetDevice().MaxTextureSize();
    b.headless = false;
    b.initialized = true;
    // Defaults are created last, once renderer is set, so CreateTexture and CreateMesh make them
    // as GPU objects.
    CreateDefaults(b);
}

void InitializeHeadless(float displayWidth, float displayHeight) {
    if (State().initialized) Shutdown();
    Backend& b = State();
    // Headless keeps the quality here because there is no renderer to hold it; it restarts at full
    // quality on each headless initialisation.
    b.quality = FullRenderQuality;
    b.headlessGui = std::make_unique<gfx::Gui>(displayWidth, displayHeight);
    b.gui = b.headlessGui.get();
    b.maxTextureSize = kHeadlessMaxTextureSize;
    b.headless = true;
    b.initialized = true;
    CreateDefaults(b);
}

bool IsInitialized() { return State().initialized; }

void SetGuiSettingsFile(const std::string& path) {
    Backend& b = State();
    GRM_ASSERT(b.gui != nullptr, "RenderBackend initialised");
    b.gui->SetSettingsFile(path);
}
bool IsHeadless() { return State().headless; }

TextureHandle CreateTexture(const TextureDesc& desc) {
    Backend& b = State();
    bool bgra = false;
    switch (desc.format) {
    case TextureFormat_RGBA8: bgra = false; break;
    case TextureFormat_BGRA8: bgra = true; break;
    default: GRM_ASSERT(false, "!\"Invalid default case reached!\"");
    }
    GRM_ASSERT(desc.width > 0 && desc.height > 0 && desc.pixels != nullptr,
               "desc.width > 0 && desc.height > 0 && desc.pixels != nullptr");
    // An oversized texture is refused by returning handle 0, which names the table's default
    // texture.
    if (desc.width > b.maxTextureSize || desc.height > b.maxTextureSize) {
        Log(LogError, "CreateTexture: " + std::to_string(desc.width) + " x " + std::to_string(desc.height) +
                          " texels exceed the largest texture side " + std::to_string(b.maxTextureSize));
        return 0;
    }

    bool mips = (desc.flags & TextureFlags_GenerateMips) != 0;
    auto entry = std::make_shared<TextureEntry>();
    entry->width = desc.width;
    entry->height = desc.height;
    // mipLevels is recorded the same way on both paths, so InspectTexture reports it headless too,
    // although no mip data is stored there.
    entry->mipLevels = mips ? MipLevelCount(desc.width, desc.height) : 1;
    if (b.renderer) {
        entry->gpu = std::make_shared<gfx::Texture>(
            gfx::Texture::Create2D(desc.width, desc.height, desc.pixels, bgra, mips, "Unnamed Texture"));
    } else {
        // Headless keeps a CPU copy in RGBA order, swizzled the same way as the ES upload, so
        // InspectTexture returns RGBA bytes on every path.
        size_t bytes = static_cast<size_t>(desc.width) * static_cast<size_t>(desc.height) * 4;
        const auto* source = static_cast<const uint8_t*>(desc.pixels);
        entry->texels.assign(source, source + bytes);
        if (bgra) {
            for (size_t i = 0; i < bytes; i += 4) std::swap(entry->texels[i], entry->texels[i + 2]);
        }
    }
    return Tables().AddTexture(std::move(entry));
}

MeshHandle CreateMesh(const MeshDesc& desc) {
    GRM_ASSERT((desc.vertexCount == 0 || desc.vertices != nullptr) && (desc.indexCount == 0 || desc.indices != nullptr),
               "(desc.vertexCount == 0 || desc.vertices) && (desc.indexCount == 0 || desc.indices)");
    // A single draw takes a signed 32-bit count, so anything above 2,147,483,647 indices is
    // refused.
    if (desc.indexCount > 0x7FFFFFFFu) {
        Log(LogError, "CreateMesh: " + std::to_string(desc.indexCount) + " indices are more than one draw can take");
        return 0;
    }
    // An index past the vertices would make the GPU read outside the buffer.
    for (uint64_t i = 0; i < desc.indexCount; ++i) {
        // With no vertices, any index fails this test, since every index is at least 0.
        if (desc.indices[i] >= desc.vertexCount) {
            Log(LogError, "CreateMesh: index " + std::to_string(desc.indices[i]) + " is out of range for " +
                              std::to_string(desc.vertexCount) + " vertices");
            return 0;
        }
    }

    auto entry = std::make_shared<MeshEntry>();
    entry->vertexCount = desc.vertexCount;
    // The cast is lossless after the size check above.
    entry->indexCount = static_cast<uint32_t>(desc.indexCount);
    if (State().renderer) {
        entry->gpu = std::make_shared<gfx::Mesh>(desc.vertices, desc.vertexCount, desc.indices, entry->indexCount);
    } else {
        // Headless copies both arrays; a zero count with a null pointer copies an empty range.
        entry->vertices.assign(desc.vertices, desc.vertices + desc.vertexCount);
        entry->indices.assign(desc.indices, desc.indices + desc.indexCount);
    }
    return Tables().AddMesh(std::move(entry));
}

TextureHandle LoadTexture(const std::string& path) {
    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels makes every image 8-bit RGBA whatever its file holds, which matches
    // TextureFormat_RGBA8 below.
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        Log(LogError, "LoadTexture: cannot load \"" + path + "\": " + (reason ? reason : "unknown reason"));
        return 0;
    }
    // owned frees the pixels with stbi_image_free when it leaves scope, after CreateTexture has
    // uploaded or copied them, and also when CreateTexture refuses them.
    std::unique_ptr<stbi_uc, void (*)(void*)> owned(pixels, stbi_image_free);
    return CreateTexture({width, height, pixels, TextureFormat_RGBA8, TextureFlags_GenerateMips});
}

TextureHandle WhiteTexture() { return Tables().WhiteTexture(); }
TextureHandle MissingTexture() { return Tables().MissingTexture(); }
MeshHandle CubeMesh() { return Tables().CubeMesh(); }

uint16_t ResolveTexture(uint64_t handle) { return Tables().ResolveTexture(handle); }
uint16_t ResolveMesh(uint64_t handle) { return Tables().ResolveMesh(handle); }

TextureInfo InspectTexture(uint64_t handle) {
    const ResourceTables& tables = Tables();
    const TextureEntry& entry = tables.TextureAt(tables.ResolveTexture(handle));
    // A GPU texture is read back from GL on each call; a headless one returns its stored copy.
    return {entry.width, entry.height, entry.mipLevels, entry.gpu ? entry.gpu->ReadTexels() : entry.texels};
}

MeshInfo InspectMesh(uint64_t handle) {
    const ResourceTables& tables = Tables();
    const MeshEntry& entry = tables.MeshAt(tables.ResolveMesh(handle));
    // A GPU mesh reads its buffers back from GL; a headless one returns its stored arrays.
    if (entry.gpu) return {entry.gpu->ReadVertices(), entry.gpu->ReadIndices()};
    return {entry.vertices, entry.indices};
}

void ProcessEvent(const SDL_Event& event) {
    if (gfx::Gui* gui = State().gui) gui->ProcessEvent(event);
}

void BeginFrame() {
    if (gfx::Gui* gui = State().gui) gui->BeginPlatformFrame();
}

void BeginGuiFrame() {
    if (gfx::Gui* gui = State().gui) gui->NewFrame();
}

// Before Initialize, Render does nothing. The walk fills b.record first, so both paths start from
// the same record.
void Render(const RenderCommandList& list) {
    Backend& b = State();
    if (!b.initialized) return;
    WalkCommands(list, *b.tables, b.record);
    if (b.renderer) {
        b.renderer->DrawFrame(list, b.record, *b.tables);
    } else {
        // Headless draws nothing; only the Gui's draw commands are kept in the record that
        // LastFrame returns.
        b.record.guiDrawCommands = b.gui->Render();
    }
}

const FrameRecord& LastFrame() { return State().record; }

void SetRenderQuality(const RenderQuality& quality) {
    Backend& b = State();
    // Starts from the current quality, so an invalid field keeps its old value: an invalid sample
    // count with a valid scale changes only the scale.
    RenderQuality accepted = GetRenderQuality();
    if (IsValidMsaaSamples(quality.msaaSamples)) accepted.msaaSamples = quality.msaaSamples;
    else Log(LogError, "Render quality: anti-aliasing " + std::to_string(quality.msaaSamples) + " is not one of off, 2, 4, max");
    if (IsValidRenderScalePercent(quality.renderScalePercent)) accepted.renderScalePercent = quality.renderScalePercent;
    else Log(LogError, "Render quality: render scale " + std::to_string(quality.renderScalePercent) + " % is outside 50..100");
    // showFrameTime has no check and is always taken.
    accepted.showFrameTime = quality.showFrameTime;
    b.quality = accepted;
    // Headless only stores the value; with a renderer, GetRenderQuality reads it back from the
    // renderer.
    if (b.renderer) b.renderer->SetQuality(accepted);
}

RenderQuality GetRenderQuality() {
    const Backend& b = State();
    return b.renderer ? b.renderer->GetQuality() : b.quality;
}

void SetInstancing(bool on) {
    // Renderer-only settings such as this one are ignored headless.
    if (GLRenderer* renderer = State().renderer.get()) renderer->SetInstancing(on);
}

void SetFixedLightCounts(bool on) {
    if (GLRenderer* renderer = State().renderer.get()) renderer->SetFixedLightCounts(on);
}

uint32_t LastSceneDrawCalls() {
    GLRenderer* renderer = State().renderer.get();
    return renderer ? renderer->LastSceneDrawCalls() : 0;
}

void SetPassTiming(bool on) {
    if (GLRenderer* renderer = State().renderer.get()) renderer->SetPassTiming(on);
}

const PassTimes& LastPassTimes() {
    // Headless returns a static, default-constructed PassTimes, so callers always get a valid
    // reference.
    static const PassTimes none;
    GLRenderer* renderer = State().renderer.get();
    return renderer ? renderer->LastPassTimes() : none;
}

const PassTimes& LastPassCpuTimes() {
    static const PassTimes none;
    GLRenderer* renderer = State().renderer.get();
    return renderer ? renderer->LastPassCpuTimes() : none;
}

void CaptureNextFrame() {
    if (GLRenderer* renderer = State().renderer.get()) renderer->CaptureNextFrame();
}

const Image& CapturedFrame() {
    static const Image empty;
    GLRenderer* renderer = State().renderer.get();
    return renderer ? renderer->CapturedFrame() : empty;
}

TargetInfo GetTargetInfo() {
    GLRenderer* renderer = State().renderer.get();
    // Headless reports a default TargetInfo.
    if (!renderer) return {};
    const gfx::RenderTarget& target = renderer->GetTarget();
    return {target.Width(), target.Height(), target.Samples()};
}

void Shutdown() {
    Backend& b = State();
    // Resources first: their GL objects need the renderer's context.
    b.tables.reset();
    // gui is cleared before the objects it points into are destroyed.
    b.gui = nullptr;
    b.headlessGui.reset();
    b.renderer.reset();
    // The record is cleared, so LastFrame after Shutdown shows no frame from before it.
    b.record = {};
    b.initialized = false;
    b.headless = false;
}

} // namespace grm::RenderBackend
