// Grelm's game: reads the command line, finds its resources, registers the
// screens and runs the engine until the player quits. Exit codes: 0 after a
// normal end (and --help, --version, SIGINT, SIGTERM), 1 when the game cannot
// start or stops on an error, 2 for a bad command line (also a --level the
// project does not have).
//
// --seed N fixes the run's random numbers, --record FILE writes the run as it
// goes and puts the file in place when it ends (also after Escape, "Quit
// Game", SIGINT or SIGTERM; a path that cannot be written exits 1 before
// play), and --replay FILE plays a recording back headless: exit 0 when
// every frame matches (or SIGINT/SIGTERM stopped it), 1 naming the first
// frame that differs or why the file was refused.
//
// The player's settings ($XDG_CONFIG_HOME/grelm/settings.ini) are read
// first; the command line overrides them for this run only.
#include "CommandLine.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Core/Recording.h"
#include "Core/Settings.h"
#include "Game.h"
#include "Installation.h"
#include "run/QuitSignals.h"
#include "run/Recorder.h"
#include "run/RecordingIdentity.h"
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
    grm::RecordingReader reader(path);
    const std::string levelProjectPath = ProjectPath(options);
    if (std::string other = CompareRecordingIdentity(reader.Header(), levelProjectPath); !other.empty())
        throw grm::RecordingError("Recording " + path + ": " + other);
    if (!reader.Finished()) {
        std::fprintf(stderr, "Recording %s: unfinished (the run that wrote it stopped early); replaying its %llu whole frames\n",
                     path.c_str(), static_cast<unsigned long long>(reader.FrameCount()));
    }
    grm::ApplicationDesc window;
    ApplyCommandLine(options, window);
    window.guiSettingsFile = GuiSettingsFile();
    const ReplayResult result =
        ReplayRecording(reader, {levelProjectPath, options.startLevel,
                                 options.replayWindow ? grm::Platform::Window : grm::Platform::Headless, &window});
    grm::Log_Flush();
    if (result.stopped) {
        std::printf("Replay %s: stopped by a signal after %zu frames, all matching\n", path.c_str(), result.framesPlayed);
        return 0;
    }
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
    const std::filesystem::path settingsPath = SettingsFile();
    const grm::Settings fromFile = settingsPath.empty() ? grm::Settings() : grm::LoadSettings(settingsPath).settings;
    grm::ApplicationDesc desc = Game::Describe(ProjectPath(options));
    desc.fullscreen = fromFile.fullscreen;
    desc.width = fromFile.windowWidth;
    desc.height = fromFile.windowHeight;
    desc.msaaSamples = fromFile.msaa;
    desc.renderScalePercent = fromFile.renderScale;
    desc.showFrameTime = fromFile.showFrameTime;
    ApplyCommandLine(options, desc);
    grm::Settings run = fromFile;
    run.fullscreen = desc.fullscreen;
    run.windowWidth = desc.width;
    run.windowHeight = desc.height;
    run.msaa = desc.msaaSamples;
    run.renderScale = desc.renderScalePercent;
    game.Options().Configure(settingsPath, fromFile, run);
    desc.guiSettingsFile = GuiSettingsFile();
    // The file is opened before play, so a path that cannot be written ends the run at once.
    std::optional<Recorder> recorder;
    if (!options.recordPath.empty())
        recorder.emplace(options.recordPath, RecordingIdentity(grm::RunSeed(), desc.levelProjectPath));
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
        if (recorder && recorder->FrameCount() > 0) recorder->Finish();
        throw;
    }
    if (recorder) {
        recorder->Finish();
        std::printf("Recorded %llu frames with seed %u to %s\n", static_cast<unsigned long long>(recorder->FrameCount()),
                    recorder->Seed(), options.recordPath.c_str());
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
