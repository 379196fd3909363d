// Renderer benchmarks.
//  BM_CommandListBuild/10000 : 10,000 model draw commands into the frame's
//                              command list (front end only).
//  BM_BackendSubmit/1000     : one whole frame of 1,000 lit cubes through the
//                              GL backend (walk, uploads, draws, present pass).
//  BM_RawGLSubmit/1000       : the baseline, the same frame as a minimal loop
//                              of plain GL calls: same target, shaders,
//                              per-draw data and present pass.
// The backend draws the 1,000 cubes instanced (a few draws); the baseline
// draws them one by one with the same shaders and data.
// Both GL benchmarks run on SDL's offscreen driver (Mesa llvmpipe) at a small
// target and wait for the GPU at the end of each frame.
#include "Core/Window.h"
#include "Core/WindowNative.h"
#include "Graphics/Gfx/Device.h"
#include "Graphics/Gfx/Mesh.h"
#include "Graphics/Gfx/Program.h"
#include "Graphics/Model.h"
#include "Graphics/DefaultResources.h"
#include "Graphics/RenderBackend.h"
#include "Graphics/RenderFrontEnd.h"
#include "Graphics/ShaderSources.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kTargetSize = 128;

void BM_CommandListBuild(benchmark::State& state) {
    grm::InitRenderer(nullptr);
    grm::RenderCommandList& list = grm::GetRenderCommandList();
    grm::Model model;
    const auto count = static_cast<int>(state.range(0));
    std::vector<glm::mat4> transforms(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) transforms[i] = glm::translate(glm::mat4(1.0f), {i % 100, i / 100, 0});
    for (auto _ : state) {
        list.Reset();
        for (int i = 0; i < count; ++i) grm::DrawModel(transforms[i], &model, {1, 0.5f, 0.25f});
        benchmark::DoNotOptimize(list.used);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CommandListBuild)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A 40 x 25 grid of small cubes filling the view, and the camera over it.
std::vector<glm::mat4> CubeGrid(int count) {
    std::vector<glm::mat4> transforms;
    for (int i = 0; i < count; ++i) {
        glm::vec3 position(static_cast<float>(i % 40) - 19.5f, static_cast<float>(i / 40 % 25) - 12.0f, 0.0f);
        transforms.push_back(glm::scale(glm::translate(glm::mat4(1.0f), position), glm::vec3(0.7f)));
    }
    return transforms;
}
const glm::mat4 kView = glm::lookAtRH(glm::vec3(0, -10, 40), glm::vec3(0), glm::vec3(0, 0, 1));
const glm::mat4 kProjection = glm::perspectiveFovRH_ZO(glm::radians(60.0f), 128.0f, 128.0f, 0.1f, 100.0f);

void UseOffscreenVideo() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

void BM_BackendSubmit(benchmark::State& state) {
    UseOffscreenVideo();
    auto window = std::make_unique<grm::Window>(kTargetSize, kTargetSize);
    grm::RenderBackend::Initialize(*window);
    grm::InitRenderer(window.get());
    // The baseline's shaders loop over the light counts: so do these, so the
    // two differ only in how the frame is submitted.
    grm::RenderBackend::SetFixedLightCounts(false);
    std::vector<glm::mat4> transforms = CubeGrid(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        grm::BeginRenderFrame();
        grm::RenderBackend::BeginGuiFrame();
        grm::RenderCommandList& list = grm::GetRenderCommandList();
        list.view = kView;
        list.projection = kProjection;
        grm::AddDirectionalLight({0.3f, 0.2f, 1.0f}, {1, 1, 1});
        for (const glm::mat4& transform : transforms) grm::DrawCube(transform, {0.8f, 0.6f, 0.4f});
        grm::EndRenderFrame();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    grm::RenderBackend::Shutdown();
}
BENCHMARK(BM_BackendSubmit)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: everything set up once, then per frame one upload of the
// per-draw blocks and per cube one range bind and an indexed draw.
void BM_RawGLSubmit(benchmark::State& state) {
    UseOffscreenVideo();
    auto window = std::make_unique<grm::Window>(kTargetSize, kTargetSize);
    grm::gfx::Device device(grm::NativeWindow(*window));
    SDL_GL_SetSwapInterval(1);
    const GLsizei size = kTargetSize;

    // Target: 4-sample RGBA16F colour + 32-bit float depth.
    GLuint textures[2], framebuffer = 0;
    glGenTextures(2, textures);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, textures[0]);
    glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, 4, GL_RGBA16F, size, size, GL_TRUE);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, textures[1]);
    glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, 4, GL_DEPTH_COMPONENT32F, size, size, GL_TRUE);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, textures[0], 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D_MULTISAMPLE, textures[1], 0);

    // The engine's mesh shaders with a block of one instance: per cube its
    // matrices and material (240 bytes), bound by range before each draw.
    grm::gfx::Program mesh("raw mesh", grm::shaders::mesh_vert, grm::shaders::mesh_frag,
                           {{{"Instances", 0}, {"LightCounts", 2}, {"PointLights", 3}, {"DirectionalLights", 4},
                             {"SpotLights", 5}},
                            {{"diffuseTexture", 0}}},
                           "#define GRM_MAX_INSTANCES 1");
    grm::gfx::Program present("raw present", grm::shaders::present_vert, grm::shaders::present_frag,
                              {{}, {{"hdrTexture", 0}}});
    const auto& cubeVertices = grm::CubeMeshVertices();
    const auto& cubeIndices = grm::CubeMeshIndices();
    grm::gfx::Mesh cube(cubeVertices.data(), cubeVertices.size(), cubeIndices.data(), 36);
    GLuint white = 0, sampler = 0, emptyVertexArray = 0, buffer = 0;
    const uint8_t texel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glGenVertexArrays(1, &emptyVertexArray);
    glGenBuffers(1, &buffer);
    GLint alignment = 256;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);

    std::vector<glm::mat4> transforms = CubeGrid(static_cast<int>(state.range(0)));
    const GLsizeiptr lightsSize = 16 + 4096 + 512 + 8192;
    const GLsizeiptr stride = (240 + alignment - 1) / alignment * alignment; // 192 + 48, aligned
    std::vector<uint8_t> staging(static_cast<size_t>(lightsSize + stride * static_cast<GLsizeiptr>(transforms.size())));
    for (auto _ : state) {
        // Per-frame data: lights, then matrices and material per cube.
        std::memset(staging.data(), 0, static_cast<size_t>(lightsSize));
        const uint32_t counts[4] = {0, 1, 0, 0};
        std::memcpy(staging.data(), counts, sizeof(counts));
        const glm::vec4 light[2] = {glm::vec4(glm::normalize(glm::vec3(0.3f, 0.2f, 1.0f)), 0), glm::vec4(1)};
        std::memcpy(staging.data() + 16 + 4096, light, sizeof(light));
        glm::mat4 viewProjection = kProjection * kView;
        for (size_t i = 0; i < transforms.size(); ++i) {
            uint8_t* block = staging.data() + lightsSize + static_cast<GLsizeiptr>(i) * stride;
            const glm::mat4 matrices[3] = {transforms[i], glm::transpose(glm::inverse(transforms[i])),
                                           viewProjection * transforms[i]};
            std::memcpy(block, matrices, sizeof(matrices));
            const glm::vec4 material[3] = {glm::vec4(0.8f, 0.6f, 0.4f, 1), glm::vec4(0), glm::vec4(0)};
            std::memcpy(block + 192, material, sizeof(material));
        }
        glBindBuffer(GL_UNIFORM_BUFFER, buffer);
        glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(staging.size()), staging.data(), GL_STREAM_DRAW);

        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, size, size);
        glDepthMask(GL_TRUE);
        glClearColor(0.18039216f, 0.54509807f, 0.34117648f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(mesh.Name());
        glEnable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glBindBufferRange(GL_UNIFORM_BUFFER, 2, buffer, 0, 16);
        glBindBufferRange(GL_UNIFORM_BUFFER, 3, buffer, 16, 4096);
        glBindBufferRange(GL_UNIFORM_BUFFER, 4, buffer, 16 + 4096, 512);
        glBindBufferRange(GL_UNIFORM_BUFFER, 5, buffer, 16 + 4096 + 512, 8192);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, white);
        glBindSampler(0, sampler);
        glBindVertexArray(cube.VertexArray());
        for (size_t i = 0; i < transforms.size(); ++i) {
            GLintptr offset = lightsSize + static_cast<GLintptr>(i) * stride;
            glBindBufferRange(GL_UNIFORM_BUFFER, 0, buffer, offset, 240);
            glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
        }

        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glUseProgram(present.Name());
        glUniform1i(present.UniformLocation("sampleCount"), 4);
        glBindSampler(0, 0);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, textures[0]);
        glBindVertexArray(emptyVertexArray);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        SDL_GL_SwapWindow(grm::NativeWindow(*window));
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &emptyVertexArray);
    glDeleteSamplers(1, &sampler);
    glDeleteTextures(1, &white);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(2, textures);
}
BENCHMARK(BM_RawGLSubmit)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
