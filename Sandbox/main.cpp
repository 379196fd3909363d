// Grelm's game: registers the screens and runs the engine until the player
// quits. Run it from the folder that holds resources/ (the build's game/).
#include "Core/Application.h"
#include "Core/Log.h"
#include "Game.h"

#include <cstdio>
#include <exception>

int main() {
    try {
        grm::GameStateManager states;
        game::RegisterScreens(states);
        grm::ApplicationDesc desc{"./resources/MainLevel.ldtk", game::OnUpdate, game::OnStart};
        grm::Application application(desc, states);
    } catch (const std::exception& error) {
        grm::Log_Flush();
        std::fprintf(stderr, "Grelm stopped: %s\n", error.what());
        return 1;
    }
    grm::Log_Flush();
    return 0;
}
