// Leaving a level, headless through the real frame loop at 16 ms a frame:
// the pause window across a level change, the last objective, quitting from
// the end screen, each load's own random numbers, and recordings of runs
// that end by quitting.
#include "PlayFixtures.h"
#include "support/GameSession.h"

#include "Core/Menus.h"
#include "Core/SoundLayer.h"
#include "Core/Random.h"
#include "Core/Services.h"
#include "World/World.h"
#include "characters/Player.h"
#include "enemies/EnemyManager.h"
#include "run/Recorder.h"
#include "run/Replay.h"
#include "world/GameWorld.h"
#include "world/Objective.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Holds D from the start of "Level_0" of the "sequence" fixture (the
// objective right of the player) and returns the frame, counted from the
// press, in whose world update the objective asked for the next level.
int FramesToTheFirstTouch() {
    test::GameSession game(test::LevelFixture("sequence"));
    game.StartGame();
    game.KeyDown(SDLK_d);
    int frames = 0;
    const bool touched = game.RunUntil(
        [&] {
            ++frames;
            return game.App().HasPendingWorld();
        },
        100);
    game.KeyUp(SDLK_d);
    EXPECT_TRUE(touched) << "the player never reached the objective";
    return frames;
}

TEST(LevelChange, SpacePressedInTheFrameOfTheTouchKeepsThePauseWindowUntilResumed) {
    grm::SetRunSeed(7);
    const int touch = FramesToTheFirstTouch();
    grm::SetRunSeed(7);
    test::GameSession game(test::LevelFixture("sequence"));
    game.StartGame();
    game.KeyDown(SDLK_d);
    ASSERT_TRUE(game.Frames(touch - 1));
    ASSERT_FALSE(game.App().HasPendingWorld());
    game.KeyDown(SDLK_SPACE); // seen in the frame of the touch
    game.Frame();
    game.KeyUp(SDLK_d);
    game.KeyUp(SDLK_SPACE);
    ASSERT_TRUE(game.App().HasPendingWorld()) << "the same frame as the first run";
    EXPECT_EQ(game.CurrentState(), "PausedState");

    // The next level arrives while paused; its player must not take the screen.
    game.Frames(30);
    EXPECT_EQ(game.App().GetCurrentLevelName(), "Level_1");
    EXPECT_EQ(game.CurrentState(), "PausedState");
    const grm::Handle pauseWindow = game.GetGame().Paused().GetMenu();
    EXPECT_EQ(game.App().GetMenus().GetActiveMenu(), pauseWindow) << "the pause window stays on show";

    game.ClickButton("Unpause Game");
    EXPECT_EQ(game.CurrentState(), "GameLoopState");
    ASSERT_NE(game.GetPlayer(), nullptr);
    EXPECT_EQ(game.App().GetMenus().GetActiveMenu(), game.GetPlayer()->GetHudMenu());
    grm::ClearRunSeed();
}

TEST(LevelChange, TheLastObjectiveShowsTheEndScreenWithoutTheLevelSoundOrAPendingWorld) {
    test::GameSession game(test::LevelFixture("sequence"));
    game.StartGame();
    // Straight into the last level: no level change has played its sound yet.
    game.App().SetWorld<GameWorld>("Level_2");
    ASSERT_TRUE(game.RunUntil([&] { return game.GetPlayer() != nullptr; }, 10));
    const grm::sound::System& sounds = *game.App().GetAudio().GetSystem();
    ASSERT_FALSE(sounds.IsDecoded(Objective::SoundPath));
    game.KeyDown(SDLK_d);
    ASSERT_TRUE(game.RunUntil([&] { return game.CurrentState() == "EndScreenState"; }, 300));
    game.KeyUp(SDLK_d);
    EXPECT_FALSE(sounds.IsDecoded(Objective::SoundPath)) << "no level-change sound";
    EXPECT_FALSE(game.App().HasPendingWorld());
    game.Frame();
    EXPECT_EQ(game.App().GetCurrentLevelName(), "Level_UI");
    EXPECT_EQ(game.App().GetMenus().GetActiveMenu(), game.GetGame().End().GetMenu());
}

TEST(LevelChange, QuitGameOnTheEndScreenEndsTheProgram) {
    test::GameSession game(test::LevelFixture("sequence"));
    game.StartGame();
    game.KeyDown(SDLK_d);
    ASSERT_TRUE(game.RunUntil([&] { return game.CurrentState() == "EndScreenState"; }, 300));
    game.KeyUp(SDLK_d);
    ASSERT_TRUE(game.Frame());
    EXPECT_FALSE(game.ClickButton("Quit Game")) << "the loop ends with the frame of the click";
    EXPECT_FALSE(game.Frame());
}

TEST(LevelChange, EachLoadOfARunRollsItsOwnNumbersAndARunRepeats) {
    // Two runs with one seed; each plays "Level_0" twice (the second time
    // after going back to the home screen).
    auto seedsOfTwoLoads = [] {
        grm::SetRunSeed(424242);
        test::GameSession game(test::LevelFixture("sequence"));
        std::vector<uint32_t> seeds;
        for (int load = 0; load < 2; ++load) {
            game.StartGame();
            seeds.push_back(game.GetGameWorld()->GetEnemyManager()->GetRandomState());
            game.Tap(SDLK_SPACE);
            game.ClickButton("Back to Main Menu");
        }
        return seeds;
    };
    const std::vector<uint32_t> first = seedsOfTwoLoads();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], 424242u) << "the first load takes the run's seed";
    EXPECT_NE(first[0], first[1]) << "a level played again rolls other numbers";
    EXPECT_EQ(seedsOfTwoLoads(), first) << "the same seed gives the same loads";
    grm::ClearRunSeed();
}

// Records a run on the "sequence" fixture that `end` finishes by quitting,
// then replays it.
void ExpectARunEndingInAQuitReplays(const std::function<void(test::GameSession&)>& end) {
    grm::SetRunSeed(99);
    Recorder recorder(99);
    {
        test::GameSession game(test::LevelFixture("sequence"));
        game.SetAfterFrame([&] { recorder.AddFrame(game.App(), game.GetGame()); });
        game.StartGame();
        game.KeyDown(SDLK_d);
        game.Frames(20); // into the next level
        game.KeyUp(SDLK_d);
        EXPECT_NE(game.App().GetCurrentLevelName(), "Level_0");
        game.AimAt({8.0f, 40.0f});
        game.MouseButton(SDL_BUTTON_LEFT, true);
        game.Frames(3);
        game.MouseButton(SDL_BUTTON_LEFT, false);
        end(game);
    }
    const grm::Recording& recording = recorder.GetRecording();
    ASSERT_GT(recording.frames.size(), 20u);
    const ReplayResult result = ReplayRecording(recording, {test::LevelFixture("sequence")});
    EXPECT_TRUE(result.Matched()) << result.message;
    EXPECT_EQ(result.framesPlayed, recording.frames.size()) << "every frame, the last one included";
    grm::ClearRunSeed();
}

TEST(LevelChange, ARunEndedWithEscapeReplaysEveryFrame) {
    ExpectARunEndingInAQuitReplays([](test::GameSession& game) {
        game.KeyDown(SDLK_ESCAPE);
        EXPECT_FALSE(game.Frame()) << "Escape ends the loop";
    });
}

TEST(LevelChange, ARunEndedWithQuitGameReplaysEveryFrame) {
    ExpectARunEndingInAQuitReplays([](test::GameSession& game) {
        game.Tap(SDLK_SPACE);
        ASSERT_EQ(game.CurrentState(), "PausedState");
        EXPECT_FALSE(game.ClickButton("Quit Game"));
    });
}

} // namespace
