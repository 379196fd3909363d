#include "run/Replay.h"

#include "Core/Application.h"
#include "Core/Random.h"

#include <cinttypes>
#include <cstdio>

namespace {

std::string Hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

} // namespace

ReplayResult ReplayRecording(const grm::Recording& recording, std::string levelProjectPath) {
    grm::SetRunSeed(recording.seed);
    Game game;
    grm::ApplicationDesc desc = Game::Describe(std::move(levelProjectPath));
    desc.platform = grm::Platform::Headless;
    grm::Application application(desc, game.States(), grm::Application::Driven{});

    ReplayResult result;
    const size_t count = recording.frames.size();
    for (size_t i = 0; i < count; ++i) {
        const grm::RecordedFrame& frame = recording.frames[i];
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
    }
    return result;
}
