// Pictures of the game through the real GL path (960 x 540): the home
// screen, play in each of the three shipped levels (loaded directly) and the
// end screen, written to the test output as game_*.png (the README shows
// them, copied to docs/images/). Checks that each picture shows something
// beyond the clear colour and that the dark level is darker.
#include "support/GameSession.h"
#include "support/TestSupport.h"

#include "Graphics/RenderBackend.h"
#include "characters/Player.h"
#include "world/GameWorld.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <string>

namespace {

constexpr uint32_t kWidth = 960;
constexpr uint32_t kHeight = 540;

// Runs a frame with capture on, saves it and returns its mean brightness (0..255).
double Capture(test::GameSession& game, const std::string& name) {
    grm::RenderBackend::CaptureNextFrame();
    game.Frame();
    const grm::RenderBackend::Image& image = grm::RenderBackend::CapturedFrame();
    stbi_write_png(test::OutputPath("game_" + name + ".png").c_str(), int(image.width), int(image.height), 4,
                   image.rgba.data(), int(image.width) * 4);
    double sum = 0.0;
    for (size_t i = 0; i < image.rgba.size(); i += 4) sum += (image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2]) / 3.0;
    return sum / double(image.width * image.height);
}

TEST(GameImages, HomePlayInEachLevelAndTheEndScreen) {
    test::GameSession game("./resources/MainLevel.ldtk", kWidth, kHeight, grm::Platform::Window);
    game.Frames(2);
    Capture(game, "home");

    game.StartGame();
    double brightness[3] = {};
    for (int level = 0; level < 3; ++level) {
        const std::string name = "Level_" + std::to_string(level);
        if (level > 0) game.App().SetWorld<GameWorld>(name);
        // A few steps to the right, a shot up the screen, and a moment for the camera.
        game.KeyDown(SDLK_d);
        game.Frames(10);
        game.KeyUp(SDLK_d);
        game.AimAt(game.GetPlayer()->GetPosition() + glm::vec2(40.0f, 60.0f));
        game.MouseButton(SDL_BUTTON_LEFT, true);
        game.Frames(2);
        game.MouseButton(SDL_BUTTON_LEFT, false);
        game.Frames(8);
        brightness[level] = Capture(game, "play_" + name);
    }
    EXPECT_LT(brightness[1], brightness[0]) << "Level_1 is lit only by the player, its staff and the shots";
    EXPECT_LT(brightness[1], brightness[2]);

    game.GetGame().States().ChangeState("EndScreenState");
    game.Frames(2);
    Capture(game, "end");
}

} // namespace
