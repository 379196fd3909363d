#include "run/Replay.h"

#include "Core/Application.h"
#include "Core/Random.h"
#include "run/QuitSignals.h"

#include <cinttypes>
#include <cstdio>

namespace {

std::string Hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// Plays `count` frames, taking each from next(frame).
template <class NextFrame>
ReplayResult ReplayFrames(uint32_t seed, size_t count, NextFrame&& next, std::string levelProjectPath) {
    grm::SetRunSeed(seed);
    Game game;
    grm::ApplicationDesc desc = Game::Describe(std::move(levelProjectPath));
    desc.platform = grm::Platform::Headless;
    grm::Application application(desc, game.States(), grm::Application::Driven{});

    ReplayResult result;
    grm::RecordedFrame frame;
    for (size_t i = 0; i < count && next(frame); ++i) {
        const bool running = application.Frame(frame.dt, &frame.input);
        result.framesPlayed = i + 1;
        const uint64_t hash = game.HashState();
        if (hash != frame.hash) {
            result.firstDifference = i;
            result.message = "frame " + std::to_string(i) + ": state hash " + Hex(hash) + ", recorded " + Hex(frame.hash);
            return result;
        }
        if (!running && i + 1 < count) {
            result.firstDifference = i + 1;
            result.message = "frame " + std::to_string(i + 1) + ": the game ended after frame " + std::to_string(i) +
                             " but the recording has " + std::to_string(count) + " frames";
            return result;
        }
        if (QuitSignalled()) {
            result.stopped = true;
            return result;
        }
    }
    return result;
}

} // namespace

ReplayResult ReplayRecording(const grm::Recording& recording, std::string levelProjectPath) {
    size_t at = 0;
    auto next = [&](grm::RecordedFrame& frame) {
        frame = recording.frames[at++];
        return true;
    };
    return ReplayFrames(recording.seed, recording.frames.size(), next, std::move(levelProjectPath));
}

ReplayResult ReplayRecording(grm::RecordingReader& reader, std::string levelProjectPath) {
    auto next = [&](grm::RecordedFrame& frame) { return reader.Next(frame); };
    return ReplayFrames(reader.Header().seed, size_t(reader.FrameCount()), next, std::move(levelProjectPath));
}
