// Grelm's game: reads the command line, finds its resources, registers the
// screens and runs the engine until the player quits. Exit codes: 0 after a
// normal end (and --help, --version), 1 when the game cannot start or stops
// on an error, 2 for a bad command line.
#include "CommandLine.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Game.h"
#include "Installation.h"

#include <cstdio>
#include <exception>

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
    try {
        Game game;
        grm::ApplicationDesc desc = Game::Describe();
        ApplyCommandLine(options, desc);
        desc.guiSettingsFile = GuiSettingsFile();
        grm::Application application(desc, game.States());
    } catch (const std::exception& error) {
        grm::Log_Flush();
        std::fprintf(stderr, "Grelm stopped: %s\n", error.what());
        return 1;
    }
    grm::Log_Flush();
    return 0;
}
