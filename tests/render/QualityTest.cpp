// Render quality on the real GL path: the present pass keeps its formulas at
// every render scale and sample count, instanced drawing gives the image of
// drawing each mesh on its own, the mouse aims at the ground point under the
// cursor whatever the render scale, and the cheaper settings stay close to
// the full frame in a lit level.
#include "Graphics/RenderBackend.h"
#include "Graphics/RenderFrontEnd.h"
#include "World/Camera.h"
#include "World/World.h"
#include "render/RenderFixture.h"
#include "support/GameSession.h"
#include "support/TestSupport.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

using namespace grm;

namespace {

const glm::vec3 kClear(0.18039216f, 0.54509807f, 0.34117648f);

TEST(Quality, ClearColourFollowsThePresentFormulasAtEveryScaleAndSampleCount) {
    test::RenderFixture fixture(96, 54);
    struct Case {
        RenderQuality quality;
        uint32_t targetWidth, targetHeight;
    } cases[] = {
        {FullRenderQuality, 96, 54},           // the hardware-like frame
        {{0, 50, false}, 48, 27},              // the software defaults
        {{RenderQuality::MsaaLargest, 75, false}, 72, 41},
        {{2, 100, false}, 96, 54},
    };
    for (const Case& c : cases) {
        RenderBackend::SetRenderQuality(c.quality);
        fixture.Frame(nullptr);
        const RenderBackend::TargetInfo target = RenderBackend::GetTargetInfo();
        EXPECT_EQ(target.width, c.targetWidth);
        EXPECT_EQ(target.height, c.targetHeight);
        if (c.quality.msaaSamples == 0) EXPECT_EQ(target.samples, 1u);
        else EXPECT_GE(target.samples, 2u);
        // The clear colour is the same in every texel: the present pass's
        // vignette and dither of the scene texel under each window pixel
        // decide it (at 100 % texel and pixel are one).
        const int tw = int(target.width), th = int(target.height);
        int worst = 0;
        for (int y = 0; y < 54; ++y) {
            for (int x = 0; x < 96; ++x) {
                const int sx = std::min(int((x + 0.5) * tw / 96.0), tw - 1), sy = std::min(int((y + 0.5) * th / 54.0), th - 1);
                worst = std::max(worst, test::Difference(fixture.Pixel(x, y), test::ExpectedPresented(kClear, sx, sy, tw, th)));
            }
        }
        EXPECT_LE(worst, 1) << "msaa " << c.quality.msaaSamples << ", scale " << c.quality.renderScalePercent;
    }
}

// A scene of repeated meshes: more cubes than one instanced draw holds, in
// two tints, some unlit, turned and scaled, under a point and a directional
// light.
void RepeatedCubes() {
    AddDirectionalLight({0.3f, -0.4f, 1.0f}, {0.6f, 0.6f, 0.5f});
    AddPointLight({2.0f, 1.0f, 6.0f}, {4.0f, 3.0f, 2.0f});
    for (int i = 0; i < 400; ++i) {
        const float x = static_cast<float>(i % 25) * 0.8f - 10.0f;
        const float y = static_cast<float>(i / 25) * 0.8f - 6.5f;
        glm::mat4 transform = glm::translate(glm::mat4(1.0f), {x, y, static_cast<float>(i % 3) * 0.5f});
        transform = glm::rotate(transform, static_cast<float>(i) * 0.37f, glm::normalize(glm::vec3(0.3f, 0.5f, 1.0f)));
        transform = glm::scale(transform, glm::vec3(0.5f + static_cast<float>(i % 4) * 0.05f));
        DrawCube(transform, i % 2 ? glm::vec3(0.9f, 0.5f, 0.2f) : glm::vec3(0.2f, 0.6f, 0.9f));
    }
}

TEST(Quality, InstancedAndPerDrawPathsGiveTheSameImage) {
    test::RenderFixture fixture(200, 120);
    RenderBackend::SetRenderQuality(FullRenderQuality);
    const RenderBackend::Image instanced = fixture.Frame(RepeatedCubes);
    const uint32_t instancedCalls = RenderBackend::LastSceneDrawCalls();
    fixture.Save("quality_instanced.png");

    RenderBackend::SetInstancing(false);
    const RenderBackend::Image perDraw = fixture.Frame(RepeatedCubes);
    const uint32_t perDrawCalls = RenderBackend::LastSceneDrawCalls();
    RenderBackend::SetInstancing(true);

    EXPECT_EQ(perDrawCalls, 400u);
    EXPECT_LE(instancedCalls, 2u); // 400 instances of one mesh and texture in at most two draws
    ASSERT_EQ(instanced.rgba.size(), perDraw.rgba.size());
    size_t differing = 0;
    for (size_t i = 0; i < instanced.rgba.size(); ++i) differing += instanced.rgba[i] != perDraw.rgba[i];
    EXPECT_EQ(differing, 0u);
    // The scene shows: cubes cover much of the picture.
    size_t background = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            background += test::Difference(fixture.Pixel(x, y), test::ExpectedPresented(kClear, x, y, 200, 120)) <= 1;
    EXPECT_LT(background, 200u * 120u / 2);
}

// A grid of cubes under more lights of each kind than the exact light
// programs cover (5 point lights: 8 slots, 3 of them padding).
void ManyLights() {
    for (int i = 0; i < 5; ++i)
        AddPointLight({static_cast<float>(i) * 3.0f - 6.0f, 2.0f, 4.0f}, {2.0f, 1.0f + static_cast<float>(i) * 0.4f, 1.5f});
    AddDirectionalLight({0.3f, -0.4f, 1.0f}, {0.3f, 0.3f, 0.25f});
    AddSpotLight({0.0f, -3.0f, 8.0f}, {0.0f, 0.3f, -1.0f}, 35.0f, {5.0f, 5.0f, 4.0f});
    AddSpotLight({-5.0f, 0.0f, 6.0f}, {0.4f, 0.0f, -1.0f}, 25.0f, {3.0f, 2.0f, 5.0f});
    for (int i = 0; i < 60; ++i) {
        const glm::vec3 at(static_cast<float>(i % 10) * 1.6f - 7.5f, static_cast<float>(i / 10) * 1.6f - 4.0f, 0.0f);
        DrawCube(glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(1.4f)), {0.8f, 0.8f, 0.8f});
    }
}

TEST(Quality, FixedLightCountProgramsGiveTheImageOfTheLightLoops) {
    test::RenderFixture fixture(200, 120);
    RenderBackend::SetRenderQuality(FullRenderQuality);
    RenderBackend::SetFixedLightCounts(true);
    const RenderBackend::Image fixed = fixture.Frame(ManyLights);
    fixture.Save("quality_fixed_lights.png");
    RenderBackend::SetFixedLightCounts(false);
    const RenderBackend::Image loops = fixture.Frame(ManyLights);
    RenderBackend::SetFixedLightCounts(true);

    ASSERT_EQ(fixed.rgba.size(), loops.rgba.size());
    int worst = 0;
    size_t lit = 0;
    for (size_t i = 0; i < fixed.rgba.size(); ++i) worst = std::max(worst, std::abs(int(fixed.rgba[i]) - int(loops.rgba[i])));
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            lit += test::Difference(fixture.Pixel(x, y), test::ExpectedPresented(kClear, x, y, 200, 120)) > 1;
    // The black padding lights add exactly nothing; a compiler's different
    // ordering of the same sums may move a channel by one step.
    EXPECT_LE(worst, 1);
    EXPECT_GT(lit, 200u * 120u / 4) << "the lit cubes cover much of the picture";
}

TEST(Quality, MouseAimsAtTheGroundPointUnderTheCursorAtEveryScale) {
    constexpr uint32_t width = 320, height = 180;
    test::RenderFixture fixture(width, height); // the window and the backend
    Camera camera; // the game's perspective camera, tilted as when it follows the player
    camera.SetPitchDegrees(20.0f);
    camera.SetDistance(120.0f);
    camera.Update(16.0f);
    for (int percent : {100, 50}) {
        RenderBackend::SetRenderQuality({0, percent, false});
        for (glm::vec2 cursor : {glm::vec2(60.0f, 40.0f), glm::vec2(250.0f, 130.0f), glm::vec2(170.0f, 95.0f)}) {
            // The input layer's aim: the cursor through the camera onto the ground.
            BeginRenderFrame();
            const glm::vec2 ndc(cursor.x / (width * 0.5f) - 1.0f, -(cursor.y / (height * 0.5f) - 1.0f));
            const glm::vec2 ground = World::RayToGround(camera.ScreenToWorldRay(ndc));
            // A flat, unlit marker centred on that ground point.
            RenderBackend::BeginGuiFrame();
            const glm::mat4 marker = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(ground, 0.0f)), {6.0f, 6.0f, 0.01f});
            DrawCube(marker, {20.0f, 20.0f, 20.0f});
            AddDirectionalLight({0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f});
            RenderBackend::CaptureNextFrame();
            EndRenderFrame();
            const RenderBackend::Image& image = RenderBackend::CapturedFrame();
            ASSERT_EQ(image.width, width);
            // The centre of the marker's bright pixels.
            glm::dvec2 sum(0.0);
            double count = 0.0;
            for (uint32_t y = 0; y < height; ++y) {
                for (uint32_t x = 0; x < width; ++x) {
                    const uint8_t* p = &image.rgba[(y * width + x) * 4];
                    if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                        sum += glm::dvec2(x + 0.5, y + 0.5);
                        count += 1.0;
                    }
                }
            }
            ASSERT_GT(count, 20.0) << "the marker is not on screen at " << percent << " %";
            const glm::vec2 centre(sum / count);
            EXPECT_NEAR(centre.x, cursor.x, 1.5) << percent << " %";
            EXPECT_NEAR(centre.y, cursor.y, 1.5) << percent << " %";
        }
    }
}

TEST(Quality, CheaperSettingsStayCloseToTheFullFrameInALitLevel) {
    test::GameSession game("./resources/MainLevel.ldtk", 480, 270, Platform::Window);
    game.StartGame();
    game.Frames(30); // the camera settles on the player
    auto capture = [&] {
        RenderBackend::CaptureNextFrame();
        game.Frame();
        return RenderBackend::CapturedFrame();
    };
    const RenderBackend::Image full = capture();
    game.App().SetRenderQuality({0, 50, false});
    EXPECT_EQ(RenderBackend::GetTargetInfo().width, 240u);
    const RenderBackend::Image cheap = capture();
    game.App().SetRenderQuality(FullRenderQuality);
    const RenderBackend::Image fullAgain = capture();

    auto meanDifference = [](const RenderBackend::Image& a, const RenderBackend::Image& b) {
        double sum = 0.0;
        for (size_t i = 0; i < a.rgba.size(); i += 4)
            for (size_t c = 0; c < 3; ++c) sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
        return sum / double(a.rgba.size() / 4 * 3);
    };
    ASSERT_EQ(full.rgba.size(), cheap.rgba.size());
    const double cheapDifference = meanDifference(full, cheap);
    const double steadyDifference = meanDifference(full, fullAgain);
    // Anti-aliasing off and half the resolution move edges by a pixel or
    // so: on average a few steps of 255 per channel.
    EXPECT_LE(cheapDifference, 4.0) << "steady frames differ by " << steadyDifference;
    EXPECT_GT(cheapDifference, steadyDifference); // the test sees the change
    RecordProperty("meanDifference", std::to_string(cheapDifference));
}

} // namespace
