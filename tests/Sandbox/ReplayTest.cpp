// Record and replay: a run of the autopilot on the shipped levels, recorded
// frame by frame, replays with the same state hash on every frame, twice;
// one frame's input changed is reported at exactly that frame; the command
// line's run and replay options are checked.
#include "Autopilot.h"
#include "run/Recorder.h"
#include "run/RecordingIdentity.h"
#include "run/Replay.h"
#include "CommandLine.h"

#include "Core/Recording.h"
#include "Core/Random.h"
#include "PlayFixtures.h"
#include "screens/GameLoopState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// Long enough to start a game and fight the first enemies of "Level_0".
constexpr uint64_t RecordedFrames = 1500;

const grm::Recording& AutopilotRecording() {
    static const grm::Recording recording = [] {
        AutoplayOptions options;
        options.seed = 20261213;
        options.maxFrames = RecordedFrames;
        options.levelProjectPath = test::ShippedLevels;
        Recorder recorder(options.seed);
        RunAutoplay(options, &recorder);
        grm::ClearRunSeed();
        return recorder.GetRecording();
    }();
    return recording;
}

TEST(Replay, ARecordingReplayedTwiceMatchesOnEveryFrame) {
    const grm::Recording& recording = AutopilotRecording();
    ASSERT_EQ(recording.frames.size(), RecordedFrames);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const ReplayResult result = ReplayRecording(recording, {test::ShippedLevels});
        EXPECT_TRUE(result.Matched()) << result.message;
        EXPECT_EQ(result.framesPlayed, recording.frames.size());
    }
    grm::ClearRunSeed();
}

// The game's own path: the recording streamed into a file, then replayed
// from the file frame by frame.
TEST(Replay, AFileWrittenAsTheRunGoesReplaysFrameByFrame) {
    const grm::Recording& recording = AutopilotRecording();
    const std::string path = test::OutputPath("replay_streamed.grec");
    grm::WriteRecording(path, recording);
    grm::RecordingReader reader(path);
    ASSERT_EQ(reader.FrameCount(), recording.frames.size());
    const ReplayResult result = ReplayRecording(reader, {test::ShippedLevels});
    EXPECT_TRUE(result.Matched()) << result.message;
    EXPECT_EQ(result.framesPlayed, recording.frames.size());
    grm::ClearRunSeed();
}

// A recording names the build and content it was made with; another build
// or another level project is refused up front, by name.
TEST(Replay, ARecordingOfAnotherBuildIsRefusedByName) {
    const grm::RecordingHeader here = RecordingIdentity(5, test::ShippedLevels);
    EXPECT_FALSE(here.build.empty());
    EXPECT_EQ(CompareRecordingIdentity(here, test::ShippedLevels), "");
    grm::RecordingHeader older = here;
    older.build = "0.0.1";
    EXPECT_EQ(CompareRecordingIdentity(older, test::ShippedLevels), "recorded with another version of the game (0.0.1)");
    EXPECT_EQ(CompareRecordingIdentity(here, test::LevelFixture("arena")),
              "recorded with another version of the game (" + here.build + ", other content)");
}

TEST(Replay, OneFrameWithOtherInputIsNamed) {
    grm::Recording recording = AutopilotRecording();
    // A frame in the middle of play in which the mage walks: walking the
    // other way moves it elsewhere in that very frame.
    size_t altered = 0;
    for (size_t i = recording.frames.size() / 2; i < recording.frames.size(); ++i)
        if (recording.frames[i].input.move != glm::vec2(0.0f)) {
            altered = i;
            break;
        }
    ASSERT_NE(altered, 0u) << "the autopilot never walked in the second half";
    recording.frames[altered].input.move = -recording.frames[altered].input.move;
    const ReplayResult result = ReplayRecording(recording, {test::ShippedLevels});
    ASSERT_FALSE(result.Matched());
    EXPECT_EQ(*result.firstDifference, altered) << result.message;
    EXPECT_NE(result.message.find("frame " + std::to_string(altered)), std::string::npos) << result.message;

    // Another seed is another game: it parts from the recording early.
    grm::Recording otherSeed = AutopilotRecording();
    otherSeed.seed += 1;
    EXPECT_FALSE(ReplayRecording(otherSeed, {test::ShippedLevels}).Matched());
    grm::ClearRunSeed();
}

TEST(CommandLine, RunAndReplayOptions) {
    struct Case {
        std::vector<const char*> args;
        const char* error; // nullptr: accepted
    };
    const Case cases[] = {
        {{"Sandbox", "--seed", "42", "--record", "run.rec"}, nullptr},
        {{"Sandbox", "--replay", "run.rec"}, nullptr},
        {{"Sandbox", "--headless", "--replay=run.rec"}, nullptr},
        {{"Sandbox", "--seed", "4294967296"}, "invalid seed"},
        {{"Sandbox", "--seed", "-1"}, "invalid seed"},
        {{"Sandbox", "--seed", "12x"}, "invalid seed"},
        {{"Sandbox", "--seed"}, "needs a value"},
        {{"Sandbox", "--record", ""}, "needs a file name"},
        {{"Sandbox", "--replay", "a", "--record", "b"}, "cannot be used together"},
        {{"Sandbox", "--replay", "a", "--seed", "3"}, "takes its seed from the recording"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(c.args.begin(), c.args.end())));
        const CommandLineOptions options = ParseCommandLine(c.args, "test", "");
        if (!c.error) {
            EXPECT_EQ(options.action, CommandLineOptions::Action::Run) << options.text;
            continue;
        }
        EXPECT_EQ(options.action, CommandLineOptions::Action::Error);
        EXPECT_NE(options.text.find(c.error), std::string::npos) << options.text;
    }
    const std::vector<const char*> replay = {"Sandbox", "--replay", "x.rec"};
    const CommandLineOptions options = ParseCommandLine(replay, "test", "");
    EXPECT_TRUE(options.headless) << "a replay never opens a window";
    EXPECT_TRUE(std::filesystem::path(options.replayPath).is_absolute()) << "made absolute before the game changes folder";
    const std::vector<const char*> seeded = {"Sandbox", "--seed", "4294967295"};
    EXPECT_EQ(ParseCommandLine(seeded, "test", "").seed, 4294967295u);
}

} // namespace
