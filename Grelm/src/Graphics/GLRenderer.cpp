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

#include <cstring>

namespace grm {
namespace {

enum Binding : GLuint {
    Binding_Matrices = 0,
    Binding_Material = 1,
    Binding_LightCounts = 2,
    Binding_PointLights = 3,
    Binding_DirectionalLights = 4,
    Binding_SpotLights = 5,
};

struct MatricesBlock {
    glm::mat4 modelMatrix;
    glm::mat4 inverseTransposeModelMatrix;
    glm::mat4 modelViewProjectionMatrix;
};
static_assert(sizeof(MatricesBlock) == 192);

struct MaterialBlock {
    glm::vec4 diffuse;
    glm::vec4 emissive;
    uint32_t unlit;
    float padding[3];
};
static_assert(sizeof(MaterialBlock) == 48);

constexpr uint32_t kLightBlockSizes[4] = {16, MaxPointLights * sizeof(PointLight),
                                          MaxDirectionalLights * sizeof(DirectionalLight),
                                          MaxSpotLights * sizeof(SpotLight)};

gfx::BindingLayout MeshLayout() {
    return {{{"Matrices", Binding_Matrices},
             {"Material", Binding_Material},
             {"LightCounts", Binding_LightCounts},
             {"PointLights", Binding_PointLights},
             {"DirectionalLights", Binding_DirectionalLights},
             {"SpotLights", Binding_SpotLights}},
            {{"diffuseTexture", 0}}};
}

gfx::BindingLayout PresentLayout() { return {{}, {{"hdrTexture", 0}}}; }

} // namespace

GLRenderer::GLRenderer(Window& window) : m_window(window) {
    m_width = window.GetWidth();
    m_height = window.GetHeight();
    m_device = std::make_unique<gfx::Device>(grm::NativeWindow(window));
    Log(LogInfo, "Device created: " + m_device->GetAdapterDescription());
    m_swapChain = std::make_unique<gfx::SwapChain>(grm::NativeWindow(window));
    m_gui = std::make_unique<gfx::Gui>(grm::NativeWindow(window), m_device->GetContext());
    m_target = std::make_unique<gfx::RenderTarget>(
        *m_device, gfx::RenderTargetFlags_Depth | gfx::RenderTargetFlags_Multisample | gfx::RenderTargetFlags_HDR,
        m_width, m_height);

    // Programs with their binding layouts.
    std::string meshDefines = m_device->NeedsDepthRemap() ? "#define GRM_REMAP_DEPTH 1" : "";
    auto mesh = std::make_shared<const gfx::Program>("mesh", shaders::mesh_vert, shaders::mesh_frag, MeshLayout(),
                                                     meshDefines);
    std::string presentDefines = m_target->Samples() == 1 ? "#define GRM_SINGLE_SAMPLE 1" : "";
    auto present = std::make_shared<const gfx::Program>("present", shaders::present_vert, shaders::present_frag,
                                                        PresentLayout(), presentDefines);
    m_sampleCountLocation = present->UniformLocation("sampleCount");

    // Pipelines.
    uint32_t samples = m_target->Samples();
    m_solid = std::make_unique<gfx::PipelineState>(gfx::PipelineDesc{
        mesh, gfx::FillMode::Solid, gfx::CullMode::Back, gfx::FrontFace::CounterClockwise, true, samples});
    m_wireframe = std::make_unique<gfx::PipelineState>(gfx::PipelineDesc{
        mesh, gfx::FillMode::Wireframe, gfx::CullMode::None, gfx::FrontFace::CounterClockwise, true, samples});
    m_present = std::make_unique<gfx::PipelineState>(gfx::PipelineDesc{
        present, gfx::FillMode::Solid, gfx::CullMode::None, gfx::FrontFace::Clockwise, false, 1});

    // The mesh sampler: trilinear, wrapping.
    m_sampler = gfx::MakeSampler();
    glSamplerParameteri(m_sampler.Get(), GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(m_sampler.Get(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(m_sampler.Get(), GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(m_sampler.Get(), GL_TEXTURE_WRAP_T, GL_REPEAT);
    glSamplerParameteri(m_sampler.Get(), GL_TEXTURE_WRAP_R, GL_REPEAT);
    glSamplerParameterf(m_sampler.Get(), GL_TEXTURE_LOD_BIAS, 0.0f);
    glSamplerParameterf(m_sampler.Get(), GL_TEXTURE_MIN_LOD, 0.0f);
    glSamplerParameterf(m_sampler.Get(), GL_TEXTURE_MAX_LOD, 3.402823466e+38f);

    m_emptyVertexArray = gfx::MakeVertexArray();
    m_ring = std::make_unique<gfx::UniformRing>(m_device->UniformOffsetAlignment(), "Frame Uniforms");
    gfx::CheckGL("creating the renderer");
}

void GLRenderer::DrawFrame(const RenderCommandList& list, RenderBackend::FrameRecord& record,
                           const ResourceTables& tables) {
    ResizeIfNeeded();
    UploadFrameData(list, record);
    DrawScene(record, tables);
    Present();
    // The GUI goes on top of the tone-mapped image, untouched by it.
    record.guiDrawCommands = m_gui->Render();
    if (m_captureRequested) Capture();
    gfx::CheckGL("drawing the frame");
    m_swapChain->Present();
}

void GLRenderer::Capture() {
    m_captureRequested = false;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(grm::NativeWindow(m_window), &width, &height);
    m_captured.width = static_cast<uint32_t>(width);
    m_captured.height = static_cast<uint32_t>(height);
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL returns the bottom row first.
    m_captured.rgba.resize(bottomUp.size());
    for (int y = 0; y < height; ++y) {
        std::memcpy(&m_captured.rgba[static_cast<size_t>(y) * row],
                    &bottomUp[static_cast<size_t>(height - 1 - y) * row], row);
    }
}

void GLRenderer::ResizeIfNeeded() {
    uint32_t width = m_window.GetWidth();
    uint32_t height = m_window.GetHeight();
    if (width == m_width && height == m_height) return;
    m_width = width == 0 ? 1 : width;
    m_height = height == 0 ? 1 : height;
    m_target->Resize(m_width, m_height);
}

void GLRenderer::UploadFrameData(const RenderCommandList& list, const RenderBackend::FrameRecord& record) {
    m_ring->Reset();
    // The light arrays as they lie in the list, once per frame.
    const uint32_t counts[4] = {list.pointLightCount, list.directionalLightCount, list.spotLightCount, 0};
    const void* arrays[3] = {list.pointLights, list.directionalLights, list.spotLights};
    const uint32_t used[3] = {list.pointLightCount * static_cast<uint32_t>(sizeof(PointLight)),
                              list.directionalLightCount * static_cast<uint32_t>(sizeof(DirectionalLight)),
                              list.spotLightCount * static_cast<uint32_t>(sizeof(SpotLight))};
    for (int i = 0; i < 4; ++i) m_lightOffsets[i] = m_ring->Allocate(kLightBlockSizes[i]);
    std::memcpy(m_ring->Data(m_lightOffsets[0]), counts, sizeof(counts));
    for (int i = 0; i < 3; ++i) std::memcpy(m_ring->Data(m_lightOffsets[i + 1]), arrays[i], used[i]);

    // Per-draw matrices and material.
    glm::mat4 viewProjection = list.projection * list.view;
    m_drawOffsets.resize(record.draws.size() * 2);
    for (size_t i = 0; i < record.draws.size(); ++i) {
        const RenderBackend::DrawRecord& draw = record.draws[i];
        uint32_t matricesOffset = m_ring->Allocate(sizeof(MatricesBlock));
        auto* matrices = reinterpret_cast<MatricesBlock*>(m_ring->Data(matricesOffset));
        matrices->modelMatrix = draw.model;
        matrices->inverseTransposeModelMatrix = glm::transpose(glm::inverse(draw.model));
        matrices->modelViewProjectionMatrix = viewProjection * draw.model;
        uint32_t materialOffset = m_ring->Allocate(sizeof(MaterialBlock));
        auto* material = reinterpret_cast<MaterialBlock*>(m_ring->Data(materialOffset));
        *material = {draw.diffuse, glm::vec4(0.0f), draw.unlit, {0.0f, 0.0f, 0.0f}};
        m_drawOffsets[i * 2] = matricesOffset;
        m_drawOffsets[i * 2 + 1] = materialOffset;
    }
    m_ring->Upload();
}

void GLRenderer::DrawScene(const RenderBackend::FrameRecord& record, const ResourceTables& tables) {
    glBindFramebuffer(GL_FRAMEBUFFER, m_target->Framebuffer());
    glViewport(0, 0, static_cast<GLsizei>(m_width), static_cast<GLsizei>(m_height));
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(ClearColor.r, ClearColor.g, ClearColor.b, ClearColor.a);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    m_ring->Bind(Binding_LightCounts, m_lightOffsets[0], kLightBlockSizes[0]);
    m_ring->Bind(Binding_PointLights, m_lightOffsets[1], kLightBlockSizes[1]);
    m_ring->Bind(Binding_DirectionalLights, m_lightOffsets[2], kLightBlockSizes[2]);
    m_ring->Bind(Binding_SpotLights, m_lightOffsets[3], kLightBlockSizes[3]);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, m_sampler.Get());

    const gfx::PipelineState* bound = nullptr;
    GLuint boundTexture = 0;
    GLuint boundVertexArray = 0;
    for (size_t i = 0; i < record.draws.size(); ++i) {
        const RenderBackend::DrawRecord& draw = record.draws[i];
        const gfx::PipelineState* pipeline = draw.pipeline == RenderBackend::PipelineKind::Wireframe ? m_wireframe.get()
                                                                                                    : m_solid.get();
        if (pipeline != bound) {
            pipeline->Bind();
            bound = pipeline;
        }
        const gfx::Mesh& mesh = *tables.MeshAt(draw.meshSlot).gpu;
        GLuint texture = tables.TextureAt(draw.textureSlot).gpu->Name();
        m_ring->Bind(Binding_Matrices, m_drawOffsets[i * 2], sizeof(MatricesBlock));
        m_ring->Bind(Binding_Material, m_drawOffsets[i * 2 + 1], sizeof(MaterialBlock));
        if (texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, texture);
            boundTexture = texture;
        }
        if (mesh.VertexArray() != boundVertexArray) {
            glBindVertexArray(mesh.VertexArray());
            boundVertexArray = mesh.VertexArray();
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.IndexCount()), GL_UNSIGNED_SHORT, nullptr);
    }
    glBindVertexArray(0);
    glBindSampler(0, 0);
}

void GLRenderer::Present() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(grm::NativeWindow(m_window), &drawableWidth, &drawableHeight);
    glViewport(0, 0, drawableWidth, drawableHeight);
    m_present->Bind();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(m_target->Color().Target(), m_target->Color().Name());
    glUniform1i(m_sampleCountLocation, static_cast<GLint>(m_target->Samples()));
    glBindVertexArray(m_emptyVertexArray.Get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(m_target->Color().Target(), 0);
}

} // namespace grm
