// The camera: following its target, pitch limits, the view and projection
// the front end builds from its state, and rays through the screen.
#include "World/Camera.h"

#include "Core/Log.h"
#include "Core/ServiceRegistry.h"
#include "Graphics/RenderFrontEnd.h"
#include "support/WorldFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using grm::Handle;

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The world is registered for the whole test and unregistered in TearDown, so nothing
        // reached through the services keeps pointing at this fixture's world once it is
        // destroyed.
        grm::services::SetWorld(&world);
        target = world.CreateEntity<test::Recorder>(test::Box({100, 50}, {16, 16}, true), grm::SpawnRule_Always);
    }
    void TearDown() override { grm::services::SetWorld(nullptr); }

    // Pushes the camera's state to the front end and builds the matrices.
    void Frame(float dt = 0.0f) {
        camera.Update(dt);
        // Tests that read GetView or GetProjection must call Frame first; the 1920 by 1080 size
        // sets the aspect checked in the projection test.
        grm::ComputeCameraMatrices(1920.0f, 1080.0f);
    }

    test::SizedWorld world{512, 512};
    grm::Camera camera;
    Handle target;
};

// The default tolerance of 1e-3 allows for float error in matrix inverses and trigonometry.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(CameraTest, FollowsItsTargetWithExponentialSmoothing) {
    test::LogCapture log;
    // Log capture starts before any update, so the final check covers every call in this test.
    Frame(16.0f);
    ExpectNear(camera.GetFocus(), {0, 0, 0}); // detached until a target is set

    camera.SetTarget(target);
    // SetTarget moves the focus onto the target at once, with no smoothing.
    ExpectNear(camera.GetFocus(), {100, 50, 0});
    Frame(16.0f);
    ExpectNear(camera.GetFocus(), {100, 50, 0});

    world.GetEntity(target)->SetPosition({110, 50});
    Frame(100.0f);
    // Each frame closes 3 x dt / 1000 of the gap. With dt in milliseconds, 100 ms gives k = 0.3,
    // so a 10-unit gap moves the focus 100 + 3 = 103.
    EXPECT_FLOAT_EQ(camera.GetFocus().x, 103.0f) << "k = 3 x 100 / 1000";
    EXPECT_FLOAT_EQ(camera.GetFocus().y, 50.0f);

    camera.Detach();
    world.GetEntity(target)->SetPosition({300, 300});
    Frame(100.0f);
    EXPECT_FLOAT_EQ(camera.GetFocus().x, 103.0f) << "a detached camera stays where the target was last seen";
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(CameraTest, PitchAndDistanceSetters) {
    struct Case {
        float degrees;
        float pitch;
    };
    // Degrees are stored as radians and clamped to plus or minus 1 radian, so 90 degrees becomes
    // 1.0, while 10 degrees stays 0.1745.
    const Case cases[] = {{90, 1.0f}, {-90, -1.0f}, {10, 0.17453292f}, {0, 0.0f}, {-30, -0.52359879f}};
    for (const Case& c : cases) {
        camera.SetPitchDegrees(c.degrees);
        EXPECT_FLOAT_EQ(camera.GetPitch(), c.pitch) << c.degrees << " degrees";
    }
    EXPECT_FLOAT_EQ(grm::Camera().GetPitch(), 0.017453292f) << "one degree at creation";
    camera.SetTarget(target);
    EXPECT_FLOAT_EQ(camera.GetPitch(), 0.34906587f) << "SetTarget tilts to 20 degrees";

    test::LogCapture log;
    camera.SetDistance(300);
    camera.SetDistance(0);
    // A zero or negative distance and a NaN pitch are each rejected with one log line, which makes
    // three, and the earlier values stay.
    camera.SetDistance(-5);
    camera.SetPitchDegrees(NAN);
    EXPECT_FLOAT_EQ(camera.GetDistance(), 300.0f);
    EXPECT_FLOAT_EQ(camera.GetPitch(), 0.34906587f);
    EXPECT_EQ(log.Messages().size(), 3u);
}

TEST_F(CameraTest, WithoutPitchTheViewLooksStraightDownWithYUp) {
    camera.SetTarget(target);
    camera.SetPitchDegrees(0);
    camera.SetDistance(300);
    Frame();
    const glm::mat4& view = grm::GetView();
    // With zero pitch the eye sits 300 units straight above the focus along +z.
    ExpectNear(glm::vec3(glm::inverse(view)[3]), {100, 50, 300});
    ExpectNear(glm::vec3(view * glm::vec4(100, 50, 0, 1)), {0, 0, -300}); // the focus lies straight ahead
    ExpectNear(glm::vec3(view * glm::vec4(0, 1, 0, 0)), {0, 1, 0});       // +y is up on screen
    ExpectNear(glm::vec3(view * glm::vec4(1, 0, 0, 0)), {1, 0, 0});       // +x is right on screen
}

TEST_F(CameraTest, ProjectionHasTheFixedDepthRangeNumbers) {
    camera.SetTarget(target); // field of view 60 degrees
    Frame();
    const glm::mat4& p = grm::GetProjection();
    // h is the cotangent of half the 60-degree field of view. The x term divides it by the
    // 1920/1080 aspect.
    const float h = std::cos(0.5236f) / std::sin(0.5236f);
    EXPECT_NEAR(p[1][1], h, 1e-4f);
    EXPECT_NEAR(p[0][0], h * 1080.0f / 1920.0f, 1e-4f);
    // The depth terms are pinned to exact values; no camera setter is expected to move them.
    EXPECT_FLOAT_EQ(p[2][2], -1.0001f);
    EXPECT_FLOAT_EQ(p[2][3], -1.0f);
    EXPECT_FLOAT_EQ(p[3][2], -0.10001f);
    EXPECT_FLOAT_EQ(p[3][3], 0.0f);
}

TEST_F(CameraTest, ScreenRaysMeetTheGroundWhereTheScreenShowsIt) {
    // The game's set-up: 10 degrees of pitch at 300 units.
    camera.SetTarget(target);
    camera.SetPitchDegrees(10);
    camera.SetDistance(300);
    Frame();
    const glm::vec3 eye = glm::vec3(glm::inverse(grm::GetView())[3]);
    EXPECT_LT(eye.y, 50.0f) << "the eye hovers slightly towards -y";
    // The eye is at focus + distance x (0, -sin pitch, cos pitch), so 10 degrees moves it about 52
    // units toward -y.
    ExpectNear(eye, {100, 50 - 300 * std::sin(0.17453292f), 300 * std::cos(0.17453292f)});

    // NDC (0, 0) is the screen centre, whose ray must run from the eye through the focus.
    grm::Ray centre = camera.ScreenToWorldRay({0, 0});
    ExpectNear(centre.origin, eye);
    ExpectNear(centre.direction, glm::normalize(glm::vec3(100, 50, 0) - eye), 1e-5f);
    const glm::vec2 ground = grm::World::RayToGround(centre);
    EXPECT_NEAR(ground.x, 100.0f, 1e-2f);
    EXPECT_NEAR(ground.y, 50.0f, 1e-2f);

    // Any screen point: the ground point it hits projects back onto it.
    const glm::mat4 viewProjection = grm::GetProjection() * grm::GetView();
    // The corners and edge points go through a round trip: screen ray, ground point at z = 0, then
    // back through view-projection to the same NDC. Each ray's direction must be unit length.
    for (glm::vec2 ndc : {glm::vec2(1, 1), glm::vec2(-1, 0.25f), glm::vec2(0.5f, -1)}) {
        const glm::vec2 point = grm::World::RayToGround(camera.ScreenToWorldRay(ndc));
        const glm::vec4 clip = viewProjection * glm::vec4(point, 0, 1);
        EXPECT_NEAR(clip.x / clip.w, ndc.x, 1e-4f);
        EXPECT_NEAR(clip.y / clip.w, ndc.y, 1e-4f);
        EXPECT_NEAR(glm::length(camera.ScreenToWorldRay(ndc).direction), 1.0f, 1e-6f);
    }
}

} // namespace
