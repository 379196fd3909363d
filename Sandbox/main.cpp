// Grelm's game: reads the command line, finds its resources, registers the
// screens and runs the engine until the player quits. Exit codes: 0 after a
// normal end (and --help, --version, SIGINT, SIGTERM), 1 when the game cannot
// start or stops on an error, 2 for a bad command line (also a --level the
// project does not have).
//
// --seed N fixes the run's random numbers, --record FILE writes the run when
// it ends (also after Escape, "Quit Game", SIGINT or SIGTERM), and --replay
// FILE plays a recording back headless: exit 0 when every frame matches, 1
// naming the first frame that differs or why the file was refused.
#include "CommandLine.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Core/Recording.h"
#include "Game.h"
#include "Installation.h"
#include "run/QuitSignals.h"
#include "run/Recorder.h"
#include "run/Replay.h"
#include "world/UnknownLevelError.h"

#include <cstdio>
#include <exception>
#include <optional>

namespace {

std::string ProjectPath(const CommandLineOptions& options) {
    return options.projectPath.empty() ? std::string(Game::LevelProjectPath) : options.projectPath;
}

int Replay(const CommandLineOptions& options) {
    const std::string& path = options.replayPath;
    grm::ApplicationDesc window;
    ApplyCommandLine(options, window);
    window.guiSettingsFile = GuiSettingsFile();
    const ReplayResult result =
        ReplayRecording(grm::ReadRecording(path), ProjectPath(options), options.startLevel,
                        options.replayWindow ? grm::Platform::Window : grm::Platform::Headless, &window);
    grm::Log_Flush();
    if (result.stoppedByViewer) {
        std::printf("Replay %s: stopped by the viewer after %zu frames, all matching\n", path.c_str(), result.framesPlayed);
        return 0;
    }
    if (!result.Matched()) {
        std::fprintf(stderr, "Replay %s differs at %s\n", path.c_str(), result.message.c_str());
        return 1;
    }
    std::printf("Replay %s: all %zu frames match\n", path.c_str(), result.framesPlayed);
    return 0;
}

int Play(const CommandLineOptions& options) {
    if (options.seed) grm::SetRunSeed(*options.seed);
    Game game(options.startLevel, options.watch);
    grm::ApplicationDesc desc = Game::Describe(ProjectPath(options));
    ApplyCommandLine(options, desc);
    desc.guiSettingsFile = GuiSettingsFile();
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
    const CommandLineOptions options =
        ParseCommandLine({argv, static_cast<size_t>(argc)}, GameVersion(), DescribeResourcePlaces());
    if (options.action == CommandLineOptions::Action::Error) {
        std::fputs(options.text.c_str(), stderr);
        return 2;
    }
    if (options.action != CommandLineOptions::Action::Run) {
        std::fputs(options.text.c_str(), stdout);
        return 0;
    }
    if (std::string missing = EnterResourceFolder(); !missing.empty()) {
        std::fprintf(stderr, "%s: %s", GameName, missing.c_str());
        return 1;
    }
    InstallQuitSignals();
    try {
        const int status = options.replayPath.empty() ? Play(options) : Replay(options);
        grm::Log_Flush();
        return status;
    } catch (const UnknownLevelError& error) {
        grm::Log_Flush();
        std::fprintf(stderr, "%s: %s\n", GameName, error.what());
        return 2;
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
