// Grelm's game: registers the screens and runs the engine until the player
// quits. Run it from the folder that holds resources/ (the build's game/).
// A level project that cannot be read, or lacks a level or layer the game
// needs, stops it with the reader's message and exit code 1.
//
// Command line (run/RunOptions.h): --seed N fixes the run's random numbers,
// --record FILE writes the run when it ends (also after Escape, "Quit Game"
// or SIGINT/SIGTERM), --headless runs without a window, and --replay FILE
// plays a recording back headless and exits 0 when every frame matches, 1
// naming the first frame that differs or why the file was refused. A wrong
// command line exits with 2.
#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Core/Recording.h"
#include "Game.h"
#include "run/QuitSignals.h"
#include "run/Recorder.h"
#include "run/Replay.h"
#include "run/RunOptions.h"

#include <cstdio>
#include <exception>
#include <optional>

namespace {

int Replay(const std::string& path) {
    const ReplayResult result = ReplayRecording(grm::ReadRecording(path));
    grm::Log_Flush();
    if (!result.Matched()) {
        std::fprintf(stderr, "Replay %s differs at %s\n", path.c_str(), result.message.c_str());
        return 1;
    }
    std::printf("Replay %s: all %zu frames match\n", path.c_str(), result.framesPlayed);
    return 0;
}

int Play(const RunOptions& options) {
    if (options.seed) grm::SetRunSeed(*options.seed);
    Game game;
    grm::ApplicationDesc desc = Game::Describe();
    if (options.headless) desc.platform = grm::Platform::Headless;
    std::optional<Recorder> recorder;
    if (!options.recordPath.empty()) recorder.emplace(grm::RunSeed());
    try {
        grm::Application application(desc, game.States(), grm::Application::Driven{});
        bool running = true;
        while (running) {
            running = application.Frame();
            if (recorder) recorder->AddFrame(application, game);
            if (running && QuitSignalled()) application.Quit();
        }
    } catch (...) {
        // The frames up to the failure still make a recording that reproduces it.
        if (recorder && !recorder->GetRecording().frames.empty()) recorder->Write(options.recordPath);
        throw;
    }
    if (recorder) {
        recorder->Write(options.recordPath);
        std::printf("Recorded %zu frames with seed %u to %s\n", recorder->GetRecording().frames.size(),
                    recorder->GetRecording().seed, options.recordPath.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    RunOptions options;
    try {
        options = ParseRunOptions(argc, argv);
    } catch (const RunOptionsError& error) {
        std::fprintf(stderr, "Sandbox: %s\n%s", error.what(), RunOptionsUsage());
        return 2;
    }
    if (options.help) {
        std::printf("%s", RunOptionsUsage());
        return 0;
    }
    InstallQuitSignals();
    try {
        const int status = options.replayPath.empty() ? Play(options) : Replay(options.replayPath);
        grm::Log_Flush();
        return status;
    } catch (const grm::RecordingError& error) {
        grm::Log_Flush();
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        grm::Log_Flush();
        std::fprintf(stderr, "Grelm stopped: %s\n", error.what());
        return 1;
    }
}
