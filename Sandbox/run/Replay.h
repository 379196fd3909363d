#pragma once
// Replay: plays a recording back through a fresh headless game, with the
// recorded seed and, frame by frame, the recorded dt and input, as fast as
// the CPU allows (until SIGINT or SIGTERM; or watched in the window), and
// compares the state hash after every frame with the recorded one. Frames are
// counted from 0.
#include "Core/Recording.h"
#include "Game.h"

#include <cstddef>
#include <optional>
#include <string>

struct ReplayResult {
    size_t framesPlayed = 0;
    // The first frame whose state differs from the recording (or that the
    // game never reached because it had ended); empty when all match.
    std::optional<size_t> firstDifference;
    // What differed, for the user: "frame 12: state hash ... , recorded ...".
    std::string message;
    // SIGINT or SIGTERM ended the replay after framesPlayed frames.
    bool stopped = false;

    // Watched in the window: the viewer closed it before the end (not a difference).
    bool stoppedByViewer = false;

    bool Matched() const { return !firstDifference.has_value(); }
};

// Runs the whole replay; the run's seed is left fixed to the recording's.
// Throws what the game throws (a level project that cannot be read).
// How the recorded run was started, and where it is played back.
struct ReplaySetup {
    // The --project and --level the run was recorded with.
    std::string levelProjectPath = Game::LevelProjectPath;
    std::string startLevel;
    // Window: watched in the window at the recorded pace (ReplayViewer.h),
    // with the same frames and hashes; `window` gives its size and files.
    grm::Platform platform = grm::Platform::Headless;
    const grm::ApplicationDesc* window = nullptr;
};
ReplayResult ReplayRecording(const grm::Recording& recording, const ReplaySetup& setup = {});
// The same, reading the frames one by one as they are played (a file of any
// length in bounded memory); throws grm::RecordingError for a damaged frame.
ReplayResult ReplayRecording(grm::RecordingReader& reader, const ReplaySetup& setup = {});
