// Lit and unlit meshes on the GL path, read back through the present pass.
#include "Containers/SlotMap.h"
#include "Core/Log.h"
#include "Core/WindowNative.h"
#include "Graphics/Model.h"
#include "Graphics/RenderBackend.h"
#include "Graphics/RenderFrontEnd.h"
#include "render/RenderFixture.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace grm;

namespace {

// A model of one node holding the unit cube as its only primitive. Under the
// model axis change the cube's +y face becomes its top (+z) face, and a
// point (X, Y) of that face, for a cube scaled by 4, has texture coordinates
// u = (2 - X) / 4, v = (2 - Y) / 4.
struct CubeModel {
    ModelPrimitive primitive;
    ModelMesh mesh{};
    ModelNode node{};
    ModelNode* roots[1] = {&node};
    Model model;

    explicit CubeModel(const Material& material) {
        primitive.meshHandle = RenderBackend::CubeMesh();
        primitive.material = material;
        mesh.primitiveCount = 1;
        mesh.primitives = &primitive;
        node.mesh = &mesh;
        model.rootCount = 1;
        model.roots = roots;
    }
};

// A 4 x 4 x 4 cube whose top face lies in z = 0, centred on (x, y).
glm::mat4 FaceAt(float x, float y) {
    return glm::scale(glm::translate(glm::mat4(1.0f), {x, y, -2.0f}), glm::vec3(4.0f));
}

void ExpectPixel(const test::RenderFixture& fixture, float x, float y, glm::vec3 hdr, const std::string& what) {
    int px = static_cast<int>(fixture.Width() / 2 + x * 8), py = static_cast<int>(fixture.Height() / 2 - y * 8);
    test::Rgb got = fixture.PixelAt(x, y);
    test::Rgb want = test::ExpectedPresented(hdr, px, py, static_cast<int>(fixture.Width()), static_cast<int>(fixture.Height()));
    EXPECT_LE(test::Difference(got, want), 1) << what << " at (" << x << ", " << y << "): got " << got.r << " " << got.g
                                              << " " << got.b << ", want " << want.r << " " << want.g << " " << want.b;
}

TEST(Scene, PointLightFallsOffWithTheInverseDistance) {
    test::RenderFixture fixture(64, 48);
    struct Case {
        const char* name;
        float distance; // of the light above the face; 0: no light
    };
    for (Case c : {Case{"d1", 1.0f}, Case{"d2", 2.0f}, Case{"d05", 0.5f}, Case{"nolight", 0.0f}}) {
        fixture.Frame([&] {
            DrawCube(glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, -0.5f}), {20, 20, 1}), {1, 1, 1});
            if (c.distance > 0) AddPointLight({0, 0, c.distance}, {0.5f, 0.5f, 0.5f});
        });
        fixture.Save(std::string("scene_point_light_") + c.name + ".png");
        float d = c.distance;
        // Head-on: the light's colour over the distance. One unit aside: the
        // distance grows to sqrt(1 + d^2) and the angle adds d / that.
        ExpectPixel(fixture, 0, 0, glm::vec3(d > 0 ? 0.5f / d : 0.0f), c.name);
        ExpectPixel(fixture, 1, 0, glm::vec3(d > 0 ? 0.5f * d / (1 + d * d) : 0.0f), c.name);
    }
}

TEST(Scene, UnlitDrawsShowTexelTimesColourAndIgnoreLights) {
    test::RenderFixture fixture(128, 48);
    // Texels top row first: red, green / blue, grey.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 128, 128, 128, 255};
    TextureHandle texture = RenderBackend::CreateTexture({2, 2, texels, TextureFormat_RGBA8, 0});
    const glm::vec3 colour(0.5f, 1.0f, 0.8f), tint(1.0f, 0.5f, 1.0f);
    CubeModel unlitTextured({1, colour, texture});
    CubeModel unlitWhite({1, colour, 0});
    CubeModel litTextured({0, colour, texture});
    fixture.Frame([&] {
        AddDirectionalLight({0, 0, 1}, {0.3f, 0.3f, 0.3f});
        DrawModel(FaceAt(-5, 0), &unlitTextured.model, tint);
        DrawModel(FaceAt(0, 0), &unlitWhite.model, tint);
        DrawModel(FaceAt(5, 0), &litTextured.model, tint);
    });
    fixture.Save("scene_unlit_textured.png");

    // Quadrant centres of a face and the texel each shows (u = (2 - X) / 4).
    struct Quadrant {
        float dx, dy;
        glm::vec3 texel;
    };
    const Quadrant quadrants[4] = {{1, 1, {1, 0, 0}}, {-1, 1, {0, 1, 0}}, {1, -1, {0, 0, 1}},
                                   {-1, -1, glm::vec3(128.0f / 255.0f)}};
    for (const Quadrant& q : quadrants) {
        ExpectPixel(fixture, -5 + q.dx, q.dy, q.texel * colour * tint, "unlit textured");
        ExpectPixel(fixture, q.dx, q.dy, colour * tint, "unlit white");
        ExpectPixel(fixture, 5 + q.dx, q.dy, 0.3f * q.texel * colour * tint, "lit textured");
    }
}

TEST(Scene, StaleTextureHandleShowsTheMissingCheckerboard) {
    test::RenderFixture fixture(64, 48);
    CubeModel stale({1, glm::vec3(1.0f), SlotKey_Make(300, 0)});
    fixture.Frame([&] { DrawModel(FaceAt(0, 0), &stale.model, {1, 1, 1}); });
    fixture.Save("scene_missing_texture.png");
    // Texel column c covers u in [c/4, (c+1)/4]: X = 1.5 - c; rows likewise.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            bool magenta = (row + column) % 2 == 0;
            ExpectPixel(fixture, 1.5f - column, 1.5f - row, magenta ? glm::vec3(1, 0, 1) : glm::vec3(0),
                        "texel " + std::to_string(column) + "," + std::to_string(row));
        }
    }
}

TEST(Scene, SeventeenthDirectionalLightIsDroppedWithItsWarning) {
    test::RenderFixture fixture(64, 48);
    test::LogCapture log;
    fixture.Frame([&] {
        DrawCube(glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, -0.5f}), {20, 20, 1}), {1, 1, 1});
        for (int i = 0; i < 17; ++i) AddDirectionalLight({0, 0, 1}, {0.05f, 0.05f, 0.05f});
    });
    EXPECT_EQ(log.Count(LogWarning, "Exceeded maximum directional lights!"), 1);
    EXPECT_EQ(RenderBackend::LastFrame().directionalLights, 16u);
    ExpectPixel(fixture, 0, 0, glm::vec3(16 * 0.05f), "sixteen lights");
}

TEST(Scene, MinimisedWindowDrawsIntoAOneByOneTarget) {
    test::RenderFixture fixture(64, 48);
    EXPECT_EQ(RenderBackend::GetTargetInfo().width, 64u);
    EXPECT_GE(RenderBackend::GetTargetInfo().samples, 1u);
    SDL_Event minimised{};
    minimised.type = SDL_WINDOWEVENT;
    minimised.window.windowID = SDL_GetWindowID(grm::NativeWindow(fixture.GetWindow()));
    minimised.window.event = SDL_WINDOWEVENT_MINIMIZED;
    fixture.GetWindow().HandleMessage(minimised);
    fixture.Frame([] { DrawCube(glm::mat4(1.0f), {1, 1, 1}); });
    EXPECT_EQ(RenderBackend::GetTargetInfo().width, 1u);
    EXPECT_EQ(RenderBackend::GetTargetInfo().height, 1u);

    SDL_Event restored = minimised;
    restored.window.event = SDL_WINDOWEVENT_RESTORED;
    fixture.GetWindow().HandleMessage(restored);
    fixture.Frame(nullptr);
    EXPECT_EQ(RenderBackend::GetTargetInfo().width, 64u);
    EXPECT_EQ(RenderBackend::GetTargetInfo().height, 48u);
}

} // namespace
