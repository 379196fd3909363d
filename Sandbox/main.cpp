// Grelm's game: registers the screens and runs the engine until the player
// quits. Run it from the folder that holds resources/ (the build's game/).
// A level project that cannot be read, or lacks a level or layer the game
// needs, stops it with the reader's message and exit code 1.
#include "Core/Application.h"
#include "Core/Log.h"
#include "Game.h"

#include <cstdio>
#include <exception>

int main() {
    try {
        Game game;
        grm::Application application(Game::Describe(), game.States());
    } catch (const std::exception& error) {
        grm::Log_Flush();
        std::fprintf(stderr, "Grelm stopped: %s\n", error.what());
        return 1;
    }
    grm::Log_Flush();
    return 0;
}
