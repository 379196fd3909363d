// The OpenGL ES 3.0 path (what WebGL 2 runs in a browser), drawn here on
// Mesa's ES contexts and compared with the desktop path scene by scene.
//
// On ES the scene's samples are averaged by a blit before the tone curve
// (no multisample textures); on the desktop each sample is tone-mapped and
// the results averaged. The curve 1 - e^-x is concave, so the average's
// curve is never below the curve's average: pixels covered by one surface
// come out the same, edges come out at least as bright on ES.
#include "Core/Window.h"
#include "Core/WindowNative.h"
#include "Graphics/Gfx/Device.h"
#include "Graphics/Gfx/GLApi.h"
#include "Graphics/Gfx/Program.h"
#include "Graphics/Gfx/RenderTarget.h"
#include "Graphics/RenderBackend.h"
#include "Graphics/RenderCommandList.h"
#include "Graphics/RenderFrontEnd.h"
#include "render/RenderFixture.h"
#include "support/TestSupport.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

using namespace grm;

namespace {

constexpr uint32_t kWidth = 96;
constexpr uint32_t kHeight = 64;

// Requests an API for the fixtures made while it lives.
class ApiScope {
public:
    explicit ApiScope(gfx::GLApi api) { gfx::SetRequestedGLApi(api); }
    ~ApiScope() { gfx::SetRequestedGLApi(gfx::GLApi::Desktop); }
};

// A cube command with render flags the front end does not offer.
void DrawCubeWithFlags(const glm::mat4& transform, glm::vec3 colour, uint32_t flags) {
    uint32_t size = 0;
    auto* command = static_cast<RenderCommandCube*>(GetRenderCommandList().Allocate(sizeof(RenderCommandCube), &size));
    command->header = {RenderCommandKind_Cube, static_cast<uint8_t>(size), 0, flags};
    command->color = colour;
    command->transform = transform;
}

glm::mat4 Box(glm::vec3 centre, glm::vec3 size) { return glm::scale(glm::translate(glm::mat4(1.0f), centre), size); }

// A 2 x 2 texture given as BGRA: blue, green / red, white.
const uint8_t kBgraTexels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

struct Scene {
    const char* name;
    std::function<void()> submit; // called inside the frame
};

// One model for the textured scene: the unit cube with the BGRA texture.
struct TexturedCube {
    ModelPrimitive primitive;
    ModelMesh mesh{};
    ModelNode node{};
    ModelNode* roots[1] = {&node};
    Model model;
    TexturedCube() {
        primitive.meshHandle = RenderBackend::CubeMesh();
        primitive.material = {0, glm::vec3(1.0f),
                              RenderBackend::CreateTexture({2, 2, kBgraTexels, TextureFormat_BGRA8, TextureFlags_GenerateMips})};
        mesh.primitiveCount = 1;
        mesh.primitives = &primitive;
        node.mesh = &mesh;
        model.rootCount = 1;
        model.roots = roots;
    }
};

// The scenes, drawn the same way on both paths.
std::vector<Scene> Scenes(const TexturedCube* textured) {
    return {
        {"clear", [] {}},
        {"lit", [] {
             DrawCube(Box({0, 0, -0.5f}, {40, 30, 1}), {1, 1, 1});
             DrawCube(Box({-3, 1, 1}, {2, 2, 2}), {0.9f, 0.3f, 0.2f});
             DrawCube(Box({3, -1, 1}, {2, 3, 2}), {0.2f, 0.5f, 0.9f});
             AddPointLight({0, 0, 3}, {0.8f, 0.7f, 0.5f});
             AddDirectionalLight({0.3f, 0.2f, 1.0f}, {0.2f, 0.2f, 0.25f});
             AddSpotLight({-2, -2, 4}, {0.3f, 0.3f, -1.0f}, 30.0f, {1.0f, 0.4f, 0.4f});
         }},
        // A very bright surface against the dark background: where the two
        // pictures differ most.
        {"bright_edges", [] {
             DrawCubeWithFlags(glm::rotate(Box({0, 0, 0}, {3, 3, 3}), 0.4f, {0, 0, 1}), {8, 8, 8}, RenderFlags_Unlit);
         }},
        {"textured_bgra", [textured] {
             DrawModel(Box({0, 0, -2}, {4, 4, 4}), &textured->model, {1, 1, 1});
             AddDirectionalLight({0, 0, 1}, {1, 1, 1});
         }},
        {"wireframe", [] { DrawCubeWithFlags(Box({0, 0, 0}, {5, 5, 5}), {1, 1, 1}, RenderFlags_Wireframe | RenderFlags_Unlit); }},
    };
}

struct Picture {
    std::vector<test::Rgb> pixels;
    test::Rgb At(int x, int y) const { return pixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]; }
};

std::vector<Picture> DrawScenes(gfx::GLApi api) {
    ApiScope scope(api);
    test::RenderFixture fixture(kWidth, kHeight);
    EXPECT_EQ(gfx::UsingES(), api == gfx::GLApi::ES3);
    TexturedCube textured;
    std::vector<Picture> pictures;
    for (const Scene& scene : Scenes(&textured)) {
        fixture.Frame(scene.submit);
        fixture.Save(std::string("compare_") + scene.name + ".png");
        Picture picture;
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) picture.pixels.push_back(fixture.Pixel(static_cast<int>(x), static_cast<int>(y)));
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

// True when a pixel of the desktop picture lies on an edge: a neighbour
// differs by more than the vignette and the dither make neighbours differ.
bool OnEdge(const Picture& picture, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int nx = std::clamp(x + dx, 0, static_cast<int>(kWidth) - 1);
            int ny = std::clamp(y + dy, 0, static_cast<int>(kHeight) - 1);
            if (test::Difference(picture.At(x, y), picture.At(nx, ny)) > 4) return true;
        }
    }
    return false;
}

TEST(Gles, ScenesMatchTheDesktopPictureExceptBrighterEdges) {
    const std::vector<Picture> desktop = DrawScenes(gfx::GLApi::Desktop);
    const std::vector<Picture> es = DrawScenes(gfx::GLApi::ES3);
    TexturedCube* none = nullptr;
    const std::vector<Scene> scenes = Scenes(none);
    ASSERT_EQ(desktop.size(), scenes.size());
    ASSERT_EQ(es.size(), scenes.size());
    for (size_t s = 0; s < scenes.size(); ++s) {
        int worstInside = 0, worstEdge = 0, darker = 0, differing = 0;
        for (int y = 0; y < static_cast<int>(kHeight); ++y) {
            for (int x = 0; x < static_cast<int>(kWidth); ++x) {
                const test::Rgb d = desktop[s].At(x, y), e = es[s].At(x, y);
                const int difference = test::Difference(d, e);
                differing += difference > 1 ? 1 : 0;
                if (OnEdge(desktop[s], x, y)) worstEdge = std::max(worstEdge, difference);
                else worstInside = std::max(worstInside, difference);
                // Wireframe lines are rasterised by different rules on the two
                // paths (polygon mode against line primitives).
                if (std::string(scenes[s].name) != "wireframe" && (e.r < d.r - 1 || e.g < d.g - 1 || e.b < d.b - 1)) ++darker;
            }
        }
        std::cout << "[ GLES     ] " << scenes[s].name << ": worst channel difference " << worstEdge << " on edges, "
                  << worstInside << " elsewhere; " << differing << " of " << kWidth * kHeight
                  << " pixels differ by more than 1\n";
        EXPECT_LE(worstInside, 1) << scenes[s].name << ": away from edges the pictures are the same";
        EXPECT_EQ(darker, 0) << scenes[s].name << ": the average's tone curve is never below the curve's average";
    }
    // The bright edge shows the difference: ES resolves before the tone curve.
    const Picture& d = desktop[2];
    const Picture& e = es[2];
    int brighter = 0;
    for (int y = 0; y < static_cast<int>(kHeight); ++y)
        for (int x = 0; x < static_cast<int>(kWidth); ++x) brighter += e.At(x, y).g > d.At(x, y).g + 8 ? 1 : 0;
    EXPECT_GT(brighter, 0);
}

TEST(Gles, WireframeDrawsTheEdgesAndLeavesTheFacesOpen) {
    ApiScope scope(gfx::GLApi::ES3);
    test::RenderFixture fixture(kWidth, kHeight);
    fixture.Frame([] { DrawCubeWithFlags(Box({0, 0, 0}, {5, 5, 5}), {1, 1, 1}, RenderFlags_Wireframe | RenderFlags_Unlit); });
    fixture.Save("wireframe.png");
    const test::Rgb centre = fixture.PixelAt(0, 0.5f); // inside the top face, off its diagonal
    const test::Rgb clear = test::ExpectedPresented({0.18039216f, 0.54509807f, 0.34117648f}, kWidth / 2,
                                                    kHeight / 2 - 4, kWidth, kHeight);
    EXPECT_LE(test::Difference(centre, clear), 1) << "the face is not filled";
    // The top face's outline at x = -2.5 .. 2.5 (20 pixels wide): a white
    // line crosses the middle row near its left and right ends.
    int lit = 0;
    for (int x = static_cast<int>(kWidth / 2) - 22; x <= static_cast<int>(kWidth / 2) + 22; ++x)
        lit += fixture.Pixel(x, kHeight / 2 - 4).g > 200 ? 1 : 0;
    EXPECT_GE(lit, 2) << "both side edges are drawn";
}

TEST(Gles, DeviceIsShapedLikeWebGl2) {
    ApiScope scope(gfx::GLApi::ES3);
    Window window(32, 32);
    gfx::Device device(NativeWindow(window));
    EXPECT_TRUE(device.IsES());
    EXPECT_TRUE(gfx::UsingES());
    EXPECT_EQ(device.MajorVersion(), 3);
    EXPECT_TRUE(device.NeedsDepthRemap()) << "no clip control on WebGL 2";

    // Multisampled: renderbuffers, averaged into a plain texture by Resolve.
    gfx::RenderTarget target(device, gfx::RenderTargetFlags_Multisample | gfx::RenderTargetFlags_Depth |
                                         gfx::RenderTargetFlags_HDR, 8, 8, 4);
    EXPECT_EQ(target.Samples(), 4u);
    EXPECT_TRUE(target.ResolvesByBlit());
    EXPECT_EQ(target.Color().Samples(), 1u);
    EXPECT_EQ(target.Color().Target(), static_cast<GLenum>(GL_TEXTURE_2D));
    gfx::RenderTarget single(device, gfx::RenderTargetFlags_Depth | gfx::RenderTargetFlags_HDR, 8, 8);
    EXPECT_FALSE(single.ResolvesByBlit());

    // Sources are written in desktop GLSL and compiled as ES 3.00: a
    // multisample sampler, which ES 3.00 lacks, does not compile.
    const std::string vertex = "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n";
    EXPECT_NO_THROW(gfx::Program("es", vertex, "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n", {}));
    EXPECT_THROW(gfx::Program("ms", vertex,
                              "#version 330 core\nuniform sampler2DMS t;\nout vec4 c;\n"
                              "void main() { c = texelFetch(t, ivec2(0), 0); }\n",
                              {}),
                 std::runtime_error);
}

TEST(Gles, InspectionReadsTexturesAndMeshesBack) {
    ApiScope scope(gfx::GLApi::ES3);
    test::RenderFixture fixture(32, 32);
    TextureHandle texture = RenderBackend::CreateTexture({2, 2, kBgraTexels, TextureFormat_BGRA8, TextureFlags_GenerateMips});
    const RenderBackend::TextureInfo info = RenderBackend::InspectTexture(texture);
    EXPECT_EQ(info.width, 2);
    EXPECT_EQ(info.mipLevels, 2u);
    // The same texels as RGBA, top row first.
    const std::vector<uint8_t> rgba = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
    EXPECT_EQ(info.texels, rgba);

    const Vertex vertices[3] = {{{0, 0, 0}, {0, 0}, {0, 0, 1}}, {{1, 0, 0}, {1, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 1}, {0, 0, 1}}};
    const uint16_t indices[3] = {0, 2, 1};
    MeshHandle mesh = RenderBackend::CreateMesh({3, vertices, 3, indices});
    const RenderBackend::MeshInfo meshInfo = RenderBackend::InspectMesh(mesh);
    ASSERT_EQ(meshInfo.vertices.size(), 3u);
    EXPECT_EQ(meshInfo.vertices[2].position, glm::vec3(0, 1, 0));
    EXPECT_EQ(meshInfo.indices, (std::vector<uint16_t>{0, 2, 1}));
}

} // namespace
