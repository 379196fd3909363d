#pragma once
// CommandLine: the game's command-line options, parsed by main before the
// engine starts. ParseCommandLine is a pure function of the arguments: it
// returns what to do (run, print the help or the version, or stop with an
// error) and the options for the run; main prints and picks the exit code
// (0 for help and version, 2 for an error).
//
// Options are "--name", "--name value" or "--name=value". An unknown option,
// a stray argument, a missing or malformed value is an error. Options given
// twice: the last one counts. Options that name files (later ones such as a
// recording) are to be made absolute here, before the game moves into its
// resource folder.
#include "Core/Application.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct CommandLineOptions {
    enum class Action { Run, PrintHelp, PrintVersion, Error };
    Action action = Action::Run;
    // The help or version text (PrintHelp, PrintVersion), or the error
    // message with a hint to --help (Error); every line ends in '\n'.
    std::string text;

    bool fullscreen = false;
    bool mute = false;
    // --windowed WIDTHxHEIGHT: the window's client area in pixels.
    std::optional<uint32_t> windowWidth;
    std::optional<uint32_t> windowHeight;
    // --seed N: the run's random seed (else the clock).
    std::optional<uint32_t> seed;
    // --record FILE: write the run there when it ends; --replay FILE: play a
    // recording back and compare (always headless). Absolute paths.
    std::string recordPath;
    std::string replayPath;
    // --headless: no window, GL context or sound device.
    bool headless = false;
    // --msaa N|max|off and --render-scale P: the render quality; unset, the
    // engine chooses from the graphics driver.
    std::optional<int> msaaSamples;
    std::optional<int> renderScalePercent;
    // --level NAME: the first game starts in that level (no home screen).
    std::string startLevel;
    // --project FILE: the level project to play instead of the shipped one (absolute).
    std::string projectPath;
    // --watch: rebuild the current level when the project file is saved.
    bool watch = false;
    // --window with --replay: watch the recording in the window.
    bool replayWindow = false;
};

// The window sizes --windowed accepts, in pixels per side.
inline constexpr uint32_t MinWindowSide = 64;
inline constexpr uint32_t MaxWindowSide = 16384;

// Parses argv (args[0] is the program's path; its file name is used in
// messages). `version` is printed by --version; `resourcePlaces` lists
// where resources are looked for (indented lines), for the help.
CommandLineOptions ParseCommandLine(std::span<const char* const> args, const std::string& version,
                                    const std::string& resourcePlaces);

// Copies the options for the run into the engine's description.
void ApplyCommandLine(const CommandLineOptions& options, grm::ApplicationDesc& desc);
