/*
 * Tests of the game state manager that use recording states, which append "name Event" strings to
 * one global list so each test can compare the exact order of Enter, Exit and Update calls. The
 * fixture registers three states, then the tests drive ChangeState, ApplyPendingChange and Update.
 * They check that a first change is immediate, later requests wait for ApplyPendingChange and only
 * the last one counts, and requests made inside Enter or Exit wait for the following apply. They
 * also check that unknown or duplicate names are refused with logged errors, and that SetAudio
 * decodes both music tracks, which start once and stop idempotently.
 */
#include "Core/Audio.h"
#include "Core/GameStateManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared by every RecordingState. SetUp empties it, and tests clear it between frames so that each
// expectation sees only the calls made since.
std::vector<std::string> g_calls;

// Update records dt truncated to an int, so 5.0f becomes "Update 5". A non-empty onEnter or onExit
// makes the hook request that state through the manager pointer, which AddState fills in.
struct RecordingState : grm::GameStates {
    // The name is assigned in the body because it is a member of grm::GameStates, not of this
    // struct.
    RecordingState(const char* stateName, bool runWorld) : runsWorld(runWorld) { name = stateName; }
    void Enter() override {
        g_calls.push_back(name + " Enter");
        if (!onEnter.empty()) manager->ChangeState(onEnter);
    }
    void Exit() override {
        g_calls.push_back(name + " Exit");
        if (!onExit.empty()) manager->ChangeState(onExit);
    }
    // The value returned here is what manager.Update returns; home, built with false, makes
    // Update(5.0f) return false.
    bool Update(float dt) override {
        g_calls.push_back(name + " Update " + std::to_string(static_cast<int>(dt)));
        return runsWorld;
    }
    bool runsWorld;
    std::string onEnter; // a state to request from Enter
    std::string onExit;  // a state to request from Exit
};

class GameStateManagerTest : public ::testing::Test {
protected:
    // All three names must be registered before ChangeState can find them.
    void SetUp() override {
        g_calls.clear();
        manager.AddState(&home);
        manager.AddState(&play);
        manager.AddState(&pause);
    }
    grm::GameStateManager manager;
    RecordingState home{"HomeScreenState", false};
    RecordingState play{"GameLoopState", true};
    RecordingState pause{"PausedState", false};
};

// With no current state, Update calls nothing and returns true.
TEST_F(GameStateManagerTest, WithoutACurrentStateUpdateRunsTheWorld) {
    EXPECT_TRUE(manager.Update(16.0f));
    EXPECT_TRUE(g_calls.empty());
}

// The first ChangeState sets the current state at once, with no Enter call, and leaves nothing
// pending for ApplyPendingChange.
TEST_F(GameStateManagerTest, FirstChangeIsImmediateWithoutEnter) {
    manager.ChangeState("HomeScreenState");
    EXPECT_EQ(manager.GetCurrent(), &home);
    manager.ApplyPendingChange();
    EXPECT_TRUE(g_calls.empty()) << "no Enter, nothing pending";
    EXPECT_FALSE(manager.Update(5.0f));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"HomeScreenState Update 5"}));
}

// After the first change, each request overwrites the pending one. PausedState is never entered or
// exited, and the second apply finds nothing left.
TEST_F(GameStateManagerTest, OnlyTheLastRequestOfAFrameIsEntered) {
    manager.ChangeState("HomeScreenState");
    manager.ChangeState("PausedState");
    manager.ChangeState("GameLoopState");
    EXPECT_EQ(manager.GetCurrent(), &home) << "the change waits for the end of the frame";
    manager.ApplyPendingChange();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"HomeScreenState Exit", "GameLoopState Enter"}));
    EXPECT_EQ(manager.GetCurrent(), &play);
    g_calls.clear();
    manager.ApplyPendingChange();
    EXPECT_TRUE(g_calls.empty());
}

// The first call makes GameLoopState current immediately; asking for it again still exits and
// re-enters it.
TEST_F(GameStateManagerTest, ChangingToTheCurrentStateExitsAndEntersIt) {
    manager.ChangeState("GameLoopState");
    manager.ChangeState("GameLoopState");
    manager.ApplyPendingChange();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"GameLoopState Exit", "GameLoopState Enter"}));
}

// A request made while a change is applied belongs to the next frame: the
// change under way completes, and every entered state is later exited.
TEST_F(GameStateManagerTest, ARequestFromEnterOrExitIsAppliedAtTheNextFramesEnd) {
    // requestedIn picks the hook that requests PausedState; each vector lists the calls expected
    // from one apply.
    struct Case {
        const char* requestedIn;
        std::vector<std::string> firstFrame;
        std::vector<std::string> secondFrame;
    };
    const Case cases[] = {
        {"Enter",
         {"HomeScreenState Exit", "GameLoopState Enter"},
         {"GameLoopState Exit", "PausedState Enter"}},
        {"Exit",
         {"HomeScreenState Exit", "GameLoopState Enter"},
         {"GameLoopState Exit", "PausedState Enter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requestedIn);
        // A fresh manager and fresh states for each case keep hooks and pending requests from
        // leaking between cases; the fixture's members go unused here.
        grm::GameStateManager frames;
        RecordingState home{"HomeScreenState", false}, play{"GameLoopState", true}, pause{"PausedState", false};
        frames.AddState(&home);
        frames.AddState(&play);
        frames.AddState(&pause);
        (std::string(c.requestedIn) == "Enter" ? play.onEnter : home.onExit) = "PausedState";
        // This first change is immediate and calls no Exit, so home's onExit does not fire yet.
        frames.ChangeState("HomeScreenState");
        frames.ChangeState("GameLoopState");
        g_calls.clear();
        frames.ApplyPendingChange();
        EXPECT_EQ(g_calls, c.firstFrame);
        EXPECT_EQ(frames.GetCurrent(), &play);
        // Both hooks are cleared so that the second apply, which exits play, requests nothing
        // further.
        play.onEnter.clear();
        home.onExit.clear();
        g_calls.clear();
        frames.ApplyPendingChange();
        EXPECT_EQ(g_calls, c.secondFrame);
        EXPECT_EQ(frames.GetCurrent(), &pause);
        g_calls.clear();
        frames.ApplyPendingChange();
        EXPECT_TRUE(g_calls.empty()) << "nothing left pending";
    }
}

// Lookup is case-sensitive: "homescreenstate" is refused with one error and home stays current.
TEST_F(GameStateManagerTest, UnknownAndDuplicateNamesAreRefused) {
    test::LogCapture log;
    manager.ChangeState("HomeScreenState");
    manager.ChangeState("homescreenstate");
    manager.ApplyPendingChange();
    EXPECT_EQ(manager.GetCurrent(), &home);
    EXPECT_EQ(log.Count(grm::LogError, "Cant Change to State since it does not exist"), 1);

    // A second state named GameLoopState is refused and the first one kept, yet AddState still
    // sets the refused state's manager pointer.
    RecordingState impostor{"GameLoopState", true};
    manager.AddState(&impostor);
    EXPECT_EQ(log.Count(grm::LogError, "Cant add gamestate function because one already exists"), 1);
    EXPECT_EQ(manager.GetState("GameLoopState"), &play);
    EXPECT_EQ(impostor.manager, &manager);
    EXPECT_EQ(manager.GetState("Nope"), nullptr);
}

// SetAudio starts decoding both tracks; FinishDecoding is called before the IsDecoded checks, and
// decoding alone starts no sound.
TEST(GameStateManagerMusic, SettingTheAudioDecodesBothTracksBeforeEitherPlays) {
    grm::Audio audio;
    audio.Init();
    grm::GameStateManager manager;
    test::LogCapture log;
    manager.SetAudio(&audio);
    // Both decode on worker threads, off the caller's frame.
    audio.GetSystem()->FinishDecoding();
    // Resources are read relative to the game folder the tests run in.
    EXPECT_TRUE(audio.GetSystem()->IsDecoded(grm::MenuMusicPath));
    EXPECT_TRUE(audio.GetSystem()->IsDecoded(grm::BattleMusicPath));
    EXPECT_TRUE(log.Messages().empty()) << "both tracks exist and decode";
    EXPECT_EQ(audio.GetSystem()->LiveSoundCount(), 0) << "nothing plays yet";
    // The manager's audio is cleared before the local Audio object goes out of scope.
    manager.SetAudio(nullptr);
}

// Live sound count traced: menu twice gives 1, stopping the idle battle track leaves 1, battle
// gives 2, menu stopped twice gives 1, and menu again gives 2.
TEST(GameStateManagerMusic, TracksStartOnceAndStopIdempotently) {
    grm::Audio audio;
    audio.Init();
    grm::GameStateManager manager;
    manager.SetAudio(&audio);
    {
        manager.PlayMenuMusic();
        manager.PlayMenuMusic();
        EXPECT_TRUE(manager.IsMenuMusicPlaying());
        EXPECT_EQ(audio.GetSystem()->LiveSoundCount(), 1) << "the second call starts nothing";
        manager.StopBattleMusic(); // not playing: nothing
        EXPECT_EQ(audio.GetSystem()->LiveSoundCount(), 1);
        manager.PlayBattleMusic();
        EXPECT_EQ(audio.GetSystem()->LiveSoundCount(), 2);
        manager.StopMenuMusic();
        manager.StopMenuMusic();
        EXPECT_FALSE(manager.IsMenuMusicPlaying());
        EXPECT_TRUE(manager.IsBattleMusicPlaying());
        EXPECT_EQ(audio.GetSystem()->LiveSoundCount(), 1);
        manager.PlayMenuMusic();
        EXPECT_EQ(audio.GetSystem()->LiveSoundCount(), 2) << "a stopped track starts again";
    }
    manager.SetAudio(nullptr);
}

} // namespace
