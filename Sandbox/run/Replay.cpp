/*
 * Replays recorded frames into a freshly seeded game and checks the state hash after each frame.
 * Both ReplayRecording overloads feed ReplayFrames through a next() callback, from memory or from
 * a reader. The loop stops at the first hash difference, at a game that ends before the recording
 * does, when the viewer closes the window, or on a quit signal.
 */
#include "run/Replay.h"

#include "Core/Application.h"
#include "Core/Random.h"
#include "run/QuitSignals.h"
#include "run/ReplayViewer.h"

#include <cinttypes>
#include <cstdio>
#include <optional>

namespace {

std::string Hex(uint64_t value) {
    char text[24];
    // Zero-padded to 16 hex digits: 0x1f gives 000000000000001f.
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// Plays `count` frames, taking each from next(frame).
template <class NextFrame>
ReplayResult ReplayFrames(uint32_t seed, size_t count, NextFrame&& next, const ReplaySetup& setup) {
    // The seed is set before the Game is built, so all of the game's random numbers follow the
    // recorded run.
    grm::SetRunSeed(seed);
    Game game(setup.startLevel);
    const grm::Platform platform = setup.platform;
    const grm::ApplicationDesc* window = setup.window;
    grm::ApplicationDesc desc = Game::Describe(setup.levelProjectPath);
    if (window) {
        desc.width = window->width;
        desc.height = window->height;
        desc.fullscreen = window->fullscreen;
        desc.mute = window->mute;
        desc.guiSettingsFile = window->guiSettingsFile;
    }
    desc.platform = platform;
    grm::Application application(desc, game.States(), grm::Application::Driven{});
    std::optional<ReplayViewer> viewer;
    if (platform == grm::Platform::Window) viewer.emplace(application);

    ReplayResult result;
    grm::RecordedFrame frame;
    for (size_t i = 0; i < count && next(frame); ++i) {
        if (viewer && !viewer->BeforeFrame(frame.dt)) {
            result.stoppedByViewer = true;
            return result;
        }
        const bool running = application.Frame(frame.dt, &frame.input);
        result.framesPlayed = i + 1;
        const uint64_t hash = game.HashState();
        // Compared after every frame, so the reported frame is the first whose hash differs.
        if (hash != frame.hash) {
            result.firstDifference = i;
            result.message = "frame " + std::to_string(i) + ": state hash " + Hex(hash) + ", recorded " + Hex(frame.hash);
            return result;
        }
        // A game that stopped because the viewer closed the window is not a difference, so this
        // case is checked before the early-end case below.
        if (!running && i + 1 < count && viewer && viewer->Closed()) {
            result.stoppedByViewer = true;
            return result;
        }
        if (!running && i + 1 < count) {
            result.firstDifference = i + 1;
            result.message = "frame " + std::to_string(i + 1) + ": the game ended after frame " + std::to_string(i) +
                             " but the recording has " + std::to_string(count) + " frames";
            return result;
        }
        // Checked after the hash comparison, so the last played frame is still compared; a stopped
        // replay leaves firstDifference empty.
        if (QuitSignalled()) {
            result.stopped = true;
            return result;
        }
    }
    return result;
}

} // namespace

ReplayResult ReplayRecording(const grm::Recording& recording, const ReplaySetup& setup) {
    size_t at = 0;
    auto next = [&](grm::RecordedFrame& frame) {
        // at is not bounds-checked, because ReplayFrames asks for at most frames.size() frames.
        frame = recording.frames[at++];
        return true;
    };
    return ReplayFrames(recording.seed, recording.frames.size(), next, setup);
}

ReplayResult ReplayRecording(grm::RecordingReader& reader, const ReplaySetup& setup) {
    auto next = [&](grm::RecordedFrame& frame) { return reader.Next(frame); };
    return ReplayFrames(reader.Header().seed, size_t(reader.FrameCount()), next, setup);
}
