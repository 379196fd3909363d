// The input layer driven by real SDL events (SDL_PushEvent) and a virtual
// game controller (SDL_JoystickAttachVirtual), in a small offscreen window.
#include "Core/Input.h"
#include "Core/Menus.h"
#include "Core/ServiceRegistry.h"
#include "Core/Window.h"
#include "Graphics/RenderBackend.h"
#include "Graphics/RenderFrontEnd.h"
#include "World/Camera.h"
#include "support/InputFixture.h"
#include "support/SdlEvents.h"
#include "support/WorldFixtures.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <memory>

namespace {

using grm::Input;

// The fixture's window size, which bounds the stick-driven cursor and sets the aspect ratio in the
// aim geometry.
constexpr uint32_t kWidth = test::InputFixture::Width;
constexpr uint32_t kHeight = test::InputFixture::Height;

using test::PushControllerAxis;
using test::PushControllerButton;
using test::PushKey;
using test::PushMouseButton;
using test::PushMouseMove;
using InputTest = test::InputFixture;

// Repeat events keep the key down but add no new press edge, so WasPressed is true only in the
// first frame. The release frame holds only ButtonReleased, and the frame after that clears the
// slot.
TEST_F(InputTest, HeldKeyIsPressedInExactlyOneFrame) {
    int pressedFrames = 0;
    PushKey(SDLK_SPACE, true);
    Frame();
    pressedFrames += Input::WasPressed(input->screenKey);
    for (int frame = 0; frame < 5; ++frame) {
        PushKey(SDLK_SPACE, true, /*repeat*/ true);
        Frame();
        pressedFrames += Input::WasPressed(input->screenKey);
        EXPECT_TRUE(Input::IsDown(input->screenKey));
    }
    EXPECT_EQ(pressedFrames, 1);
    PushKey(SDLK_SPACE, false);
    Frame();
    EXPECT_EQ(input->screenKey, grm::ButtonReleased);
    Frame();
    EXPECT_EQ(input->screenKey, 0u) << "edges last one frame";
}

// The later key wins: D after A gives +1, and releasing D gives 0 rather than falling back to the
// A still held. The same holds on y, where S pressed after W gives -1.
TEST_F(InputTest, MovementKeys) {
    PushKey(SDLK_a, true);
    Frame();
    EXPECT_EQ(input->move.x, -1.0f);
    PushKey(SDLK_d, true);
    Frame();
    EXPECT_EQ(input->move.x, 1.0f);
    PushKey(SDLK_d, false);
    Frame();
    EXPECT_EQ(input->move.x, 0.0f) << "releasing D stops, even with A held";
    // A is released so that the diagonal check starts from no horizontal key.
    PushKey(SDLK_a, false);

    PushKey(SDLK_w, true);
    PushKey(SDLK_d, true);
    Frame();
    EXPECT_EQ(input->move, glm::vec2(1.0f, 1.0f)) << "not normalised";
    PushKey(SDLK_s, true);
    Frame();
    EXPECT_EQ(input->move.y, -1.0f);
}

// A press and a release in the same frame set both bits. R fills reload and Key('R'), and the left
// button fills fire and KeyLeftMouse.
TEST_F(InputTest, PressAndReleaseInOneFrameSetsBothEdges) {
    PushKey(SDLK_r, true);
    PushKey(SDLK_r, false);
    PushMouseButton(SDL_BUTTON_LEFT, true);
    PushMouseButton(SDL_BUTTON_LEFT, false);
    Frame();
    for (grm::ButtonState state : {input->reload, input->fire, input->Key('R'), input->Key(Input::KeyLeftMouse)}) {
        EXPECT_EQ(state, grm::ButtonPressed | grm::ButtonReleased);
    }
    PushMouseButton(SDL_BUTTON_RIGHT, true);
    Frame();
    EXPECT_TRUE(Input::WasPressed(input->secondary));
    EXPECT_TRUE(Input::IsDown(input->Key(Input::KeyRightMouse)));
}

// Each case pushes one axis and runs a frame; axes from earlier cases stay where they were, but
// only the tested component is read. 4259 is inside the dead zone and 4260 passes through as raw /
// 32767 with no rescaling. Both Y axes flip sign, so a raw -32768 on the right stick gives 32768 /
// 32767, just over 1.
TEST_F(InputTest, StickAndTriggerDeadZones) {
    SDL_JoystickID id = AttachController();
    struct Case {
        int axis;
        int raw;
        float expected; // the derived slot value; triggers: 1 = fire held
    };
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 4259, 0.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, 4260, 4260.0f / 32767.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, -4260, -4260.0f / 32767.0f},
        {SDL_CONTROLLER_AXIS_LEFTY, 4259, 0.0f},
        {SDL_CONTROLLER_AXIS_LEFTY, 4260, 4260.0f / -32767.0f},
        {SDL_CONTROLLER_AXIS_RIGHTX, 4259, 0.0f},
        {SDL_CONTROLLER_AXIS_RIGHTX, 4260, 4260.0f / 32767.0f},
        {SDL_CONTROLLER_AXIS_RIGHTY, 4259, 0.0f},
        {SDL_CONTROLLER_AXIS_RIGHTY, -32768, 32768.0f / 32767.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 4259, 0.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 4260, 1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 4259, 0.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, 1.0f},
    };
    for (const Case& c : cases) {
        PushControllerAxis(id, c.axis, c.raw);
        Frame();
        float actual = 0.0f;
        switch (c.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: actual = input->move.x; EXPECT_EQ(input->cursorStick.x, actual); break;
        case SDL_CONTROLLER_AXIS_LEFTY: actual = input->move.y; EXPECT_EQ(input->cursorStick.y, actual); break;
        case SDL_CONTROLLER_AXIS_RIGHTX: actual = input->aim.x; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: actual = input->aim.y; break;
        // Both triggers land here; past the dead zone either one holds fire.
        default: actual = Input::IsDown(input->fire) ? 1.0f : 0.0f; break;
        }
        EXPECT_FLOAT_EQ(actual, c.expected) << "axis " << c.axis << " raw " << c.raw;
    }
}

// A centred right stick sets aim to zero rather than keeping the last direction. Y fills reload
// and the right shoulder fills secondary.
TEST_F(InputTest, ReleasedRightStickAimsNowhereAndButtonsFillTheirSlots) {
    SDL_JoystickID id = AttachController();
    PushControllerAxis(id, SDL_CONTROLLER_AXIS_RIGHTX, 20000);
    PushControllerAxis(id, SDL_CONTROLLER_AXIS_RIGHTY, 20000);
    Frame();
    EXPECT_NE(input->aim, glm::vec2(0.0f));
    PushControllerAxis(id, SDL_CONTROLLER_AXIS_RIGHTX, 0);
    PushControllerAxis(id, SDL_CONTROLLER_AXIS_RIGHTY, 0);
    Frame();
    EXPECT_EQ(input->aim, glm::vec2(0.0f, 0.0f));

    PushControllerButton(id, SDL_CONTROLLER_BUTTON_Y, true);
    PushControllerButton(id, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    Frame();
    EXPECT_TRUE(Input::WasPressed(input->reload));
    EXPECT_TRUE(Input::WasPressed(input->secondary));
    // An event from another controller is not ours.
    PushControllerButton(id + 100, SDL_CONTROLLER_BUTTON_X, true);
    Frame();
    EXPECT_EQ(input->ControllerButton(SDL_CONTROLLER_BUTTON_X), 0u);
}

// The mouse puts the cursor at x 310, and full deflection adds one pixel per frame, giving 311.
// Twenty more frames push it past the edge, where it is clamped to kWidth inclusive.
TEST_F(InputTest, StickMovesTheCursorWithinTheWindow) {
    SDL_JoystickID id = AttachController();
    PushMouseMove(310, 90);
    PushControllerAxis(id, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Frame();
    EXPECT_FLOAT_EQ(input->cursor.x, 311.0f) << "one pixel per frame at full deflection";
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(input->cursor.x, static_cast<float>(kWidth)) << "stops at the width, not width - 1";

    PushControllerAxis(id, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    PushControllerAxis(id, SDL_CONTROLLER_AXIS_LEFTY, 32767); // pushed down (SDL: +y): the cursor goes down
    PushMouseMove(3, 178);
    Frame();
    // Eleven frames at full deflection from (3, 178) reach both clamps, x at 0 and y at kHeight.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(input->cursor.x, 0.0f);
    EXPECT_EQ(input->cursor.y, static_cast<float>(kHeight));
}

// Mouse aim: the ground point under the cursor, seen from the aim
// reference's position, with the camera looking straight down.
class InputMouseAim : public InputTest {
protected:
    // The camera sits 300 above (100, 50) and looks straight down with a 60-degree field of view.
    // The player box is centred on that same point, so the aim reference sits under the window
    // centre.
    void SetUp() override {
        InputTest::SetUp();
        grm::services::SetCamera(&camera);
        grm::SetCameraState({100.0f, 50.0f, 0.0f}, 0.0f, 300.0f, 0.0f);
        grm::SetFieldOfView(60.0f);
        grm::ComputeCameraMatrices(kWidth, kHeight);
        world = std::make_unique<test::SizedWorld>(1024, 1024);
        player = world->CreateEntity<grm::Entity>(test::Box({100.0f, 50.0f}, {16.0f, 16.0f}, true), 0);
        input->aimReference = world->GetEntity(player);
    }
    // aimReference points at an entity the world owns, so it is cleared before the world is
    // destroyed.
    void TearDown() override {
        input->aimReference = nullptr;
        world.reset();
        grm::services::SetCamera(nullptr);
        InputTest::TearDown();
    }

    // The aim expected for the pixel, from the camera's geometry alone.
    static glm::vec2 ExpectedAim(int px, int py) {
        // Ground half-extents at depth 300: 300 * tan(30 degrees) is about 173.2, and the width
        // scales by the aspect ratio. The pixel maps to normalised device coordinates with y
        // flipped, is offset from (100, 50), and is normalised into a direction.
        float halfHeight = 300.0f * std::tan(0.5f * 60.0f * 3.14159265f / 180.0f);
        float halfWidth = halfHeight * kWidth / kHeight;
        glm::vec2 ndc(px / (kWidth * 0.5f) - 1.0f, -(py / (kHeight * 0.5f) - 1.0f));
        glm::vec2 ground = glm::vec2(100.0f, 50.0f) + ndc * glm::vec2(halfWidth, halfHeight);
        return glm::normalize(ground - glm::vec2(100.0f, 50.0f));
    }

    grm::Camera camera;
    std::unique_ptr<test::SizedWorld> world;
    grm::Handle player;
};

// The aim is the unit direction from the reference to the ground point, while the cursor keeps the
// raw pixel.
TEST_F(InputMouseAim, AimPointsFromTheReferenceToTheGroundUnderTheCursor) {
    PushMouseMove(240, 45);
    Frame();
    glm::vec2 expected = ExpectedAim(240, 45);
    EXPECT_NEAR(input->aim.x, expected.x, 1e-4f);
    EXPECT_NEAR(input->aim.y, expected.y, 1e-4f);
    EXPECT_NEAR(glm::length(input->aim), 1.0f, 1e-5f);
    EXPECT_EQ(input->cursor, glm::vec2(240.0f, 45.0f));

    // The cursor right over the reference: no direction, the aim stays.
    PushMouseMove(160, 90);
    Frame();
    EXPECT_NEAR(input->aim.x, expected.x, 1e-4f);

    // Without a reference the mouse only moves the cursor.
    input->aimReference = nullptr;
    PushMouseMove(10, 10);
    Frame();
    EXPECT_NEAR(input->aim.x, expected.x, 1e-4f);
    EXPECT_EQ(input->cursor, glm::vec2(10.0f, 10.0f));
}

// In the first frame the mouse event comes after the stick event and decides the aim. In the
// second frame the stick event comes last and its raw value / 32767 decides.
TEST_F(InputMouseAim, TheLaterOfStickAndMouseDecides) {
    SDL_JoystickID id = AttachController();
    PushControllerAxis(id, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    PushMouseMove(80, 135);
    Frame();
    glm::vec2 fromMouse = ExpectedAim(80, 135);
    EXPECT_NEAR(input->aim.x, fromMouse.x, 1e-4f);
    EXPECT_NEAR(input->aim.y, fromMouse.y, 1e-4f);

    PushMouseMove(240, 45);
    PushControllerAxis(id, SDL_CONTROLLER_AXIS_RIGHTX, -32768);
    Frame();
    EXPECT_FLOAT_EQ(input->aim.x, -32768.0f / 32767.0f);
}

// Thirty frames give discovery time to open the controller before its button is read.
TEST_F(InputTest, ControllerUnpluggedAndReplugged) {
    SDL_JoystickID first = AttachController();
    for (int i = 0; i < 30; ++i) Frame(); // discovery runs every frame
    PushControllerButton(first, SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    EXPECT_TRUE(Input::WasPressed(input->ControllerButton(SDL_CONTROLLER_BUTTON_A)));

    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    device = -1;
    // After the detach, one frame is enough for the input to notice the removal and close the
    // controller.
    Frame();
    EXPECT_FALSE(input->IsControllerConnected());
    EXPECT_EQ(SDL_GameControllerFromInstanceID(first), nullptr) << "closed when it was removed";
    PushKey(SDLK_d, true);
    Frame();
    EXPECT_EQ(input->move.x, 1.0f) << "the keyboard still works";

    // A re-attached device gets a new instance id, and its full left deflection reaches the move
    // slot.
    SDL_JoystickID second = AttachController();
    EXPECT_NE(second, first);
    PushControllerAxis(second, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    Frame();
    EXPECT_LT(input->move.x, -0.99f);

    // Opened once, however many frames ran: closing the input releases it.
    for (int i = 0; i < 30; ++i) Frame();
    input.reset();
    EXPECT_EQ(SDL_GameControllerFromInstanceID(second), nullptr);
}

// The renderer runs headless. Each frame updates the input, then begins the GUI frame, then hands
// the cursor and buttons to the GUI through UpdateGuiMouse, then draws the menu.
TEST_F(InputTest, GuiSeesAClickFromControllerButtonA) {
    SDL_JoystickID id = AttachController();
    grm::RenderBackend::InitializeHeadless();
    grm::InitRenderer(nullptr);
    int clicks = 0;
    grm::MenuWindow home("Home", {20, 10}, {160, 100});
    home.AddButton(grm::MenuButton({20, 40}, {120, 30}, "Play", [&] { ++clicks; }));
    grm::Menu menu;
    menu.AddWindow(home);
    grm::MenuManager menus;
    menus.SetActiveMenu(menus.AddMenu(std::move(menu)));
    auto frame = [&] {
        grm::BeginRenderFrame();
        input->Update();
        grm::RenderBackend::BeginGuiFrame();
        input->UpdateGuiMouse();
        menus.DrawActiveMenu();
        grm::EndRenderFrame();
    };
    // The button spans 40 to 160 across and 50 to 80 down: the window at (20, 10) plus the button
    // at (20, 40) with size (120, 30).
    PushMouseMove(100, 65); // over the button
    // Two idle frames pass before the press, so the GUI has already seen the cursor over the
    // button.
    frame();
    frame();
    EXPECT_EQ(clicks, 0);
    PushControllerButton(id, SDL_CONTROLLER_BUTTON_A, true);
    // The click counts in the frame in which A goes down; the release and the later frames add
    // none.
    frame();
    EXPECT_EQ(clicks, 1);
    PushControllerButton(id, SDL_CONTROLLER_BUTTON_A, false);
    frame();
    frame();
    EXPECT_EQ(clicks, 1);
    grm::RenderBackend::Shutdown();
}

} // namespace
