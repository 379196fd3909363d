// A game controller unplugged in the middle of a level and plugged back in,
// through the real frame loop of the headless game: SDL's virtual game
// controller stands in for the device (nothing outside the process can plug
// one into the real binary here).
#include "PlayFixtures.h"
#include "support/GameSession.h"

#include "characters/Player.h"
#include "screens/GameLoopState.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace {

// A virtual game controller, attached and opened like a plugged-in device;
// its stick is moved through SDL so that the events come from SDL itself.
class VirtualController {
public:
    VirtualController() {
        m_device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                             SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(m_device, 0) << SDL_GetError();
        m_stick = SDL_JoystickOpen(m_device);
        EXPECT_NE(m_stick, nullptr) << SDL_GetError();
    }
    ~VirtualController() { Unplug(); }
    void LeftStickX(int16_t value) { SDL_JoystickSetVirtualAxis(m_stick, SDL_CONTROLLER_AXIS_LEFTX, value); }
    void Unplug() {
        if (m_stick) SDL_JoystickClose(m_stick);
        if (m_device >= 0) SDL_JoystickDetachVirtual(m_device);
        m_stick = nullptr;
        m_device = -1;
    }

private:
    int m_device = -1;
    SDL_Joystick* m_stick = nullptr;
};

float PlayerX(test::GameSession& game) { return game.GetPlayer()->GetPosition().x; }

TEST(ControllerHotplug, UnpluggedMidLevelAndPluggedBack) {
    test::GameSession game(test::LevelFixture("pickups"));
    game.StartGame();
    constexpr int Frames = 20; // 320 ms: 25 units at full speed

    auto controller = std::make_unique<VirtualController>();
    game.Frames(2); // discovered and opened
    controller->LeftStickX(32767);
    float before = PlayerX(game);
    game.Frames(Frames);
    EXPECT_GT(PlayerX(game), before + 20.0f) << "the stick walks the mage right";

    // Unplugged with the stick still pushed: the mage stops, the level goes on.
    controller->Unplug();
    game.Frames(2);
    before = PlayerX(game);
    game.Frames(Frames);
    EXPECT_EQ(PlayerX(game), before) << "no phantom walking after the controller is gone";
    EXPECT_EQ(game.CurrentState(), GameLoopState::Name);

    // The keyboard still steers.
    game.KeyDown(SDLK_a);
    game.Frames(Frames);
    game.KeyUp(SDLK_a);
    game.Frame();
    EXPECT_LT(PlayerX(game), before - 20.0f);

    // Plugged back in: the new controller steers again.
    controller = std::make_unique<VirtualController>();
    game.Frames(2);
    controller->LeftStickX(32767);
    before = PlayerX(game);
    game.Frames(Frames);
    EXPECT_GT(PlayerX(game), before + 20.0f);
    controller->LeftStickX(0);
    game.Frames(2);
    before = PlayerX(game);
    game.Frames(5);
    EXPECT_EQ(PlayerX(game), before);
}

} // namespace
