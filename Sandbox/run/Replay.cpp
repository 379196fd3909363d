#include "run/Replay.h"

#include "Core/Application.h"
#include "Core/Random.h"
#include "run/ReplayViewer.h"

#include <cinttypes>
#include <cstdio>
#include <optional>

namespace {

std::string Hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

} // namespace

ReplayResult ReplayRecording(const grm::Recording& recording, std::string levelProjectPath, std::string startLevel,
                             grm::Platform platform, const grm::ApplicationDesc* window) {
    grm::SetRunSeed(recording.seed);
    Game game(std::move(startLevel));
    grm::ApplicationDesc desc = Game::Describe(std::move(levelProjectPath));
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
    const size_t count = recording.frames.size();
    for (size_t i = 0; i < count; ++i) {
        const grm::RecordedFrame& frame = recording.frames[i];
        if (viewer && !viewer->BeforeFrame(frame.dt)) {
            result.stoppedByViewer = true;
            return result;
        }
        const bool running = application.Frame(frame.dt, &frame.input);
        result.framesPlayed = i + 1;
        const uint64_t hash = game.HashState();
        if (hash != frame.hash) {
            result.firstDifference = i;
            result.message = "frame " + std::to_string(i) + ": state hash " + Hex(hash) + ", recorded " + Hex(frame.hash);
            return result;
        }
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
    }
    return result;
}
