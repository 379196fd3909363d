// input-probe: the engine's real frame loop, window and event pump with one
// screen that prints the action slots whenever they change, so end-to-end
// scripts can drive it with xdotool and read what reached the game.
// Run it from the game folder (it loads ./resources/MainLevel.ldtk).
#include "Core/Application.h"
#include "Core/Input.h"
#include "Core/Services.h"

#include <cstdio>
#include <exception>

namespace {

struct ProbeState : grm::GameStates {
    ProbeState() { name = "Probe"; }
    bool Update(float) override {
        grm::Input& input = grm::GetInput();
        if (input.move != m_move) {
            m_move = input.move;
            std::printf("move %g %g\n", m_move.x, m_move.y);
        }
        if (input.cursor != m_cursor) {
            m_cursor = input.cursor;
            std::printf("cursor %g %g\n", m_cursor.x, m_cursor.y);
        }
        Report("screenKey", input.screenKey);
        Report("fire", input.fire);
        Report("secondary", input.secondary);
        Report("reload", input.reload);
        std::fflush(stdout);
        return false;
    }
    static void Report(const char* slot, grm::ButtonState state) {
        if (state & grm::ButtonPressed) std::printf("%s pressed\n", slot);
        if (state & grm::ButtonReleased) std::printf("%s released\n", slot);
    }
    glm::vec2 m_move{0.0f};
    glm::vec2 m_cursor{-1.0f};
};

void OnStart() { grm::GetApplication().SetWorld<grm::World>("Level_UI"); }

} // namespace

int main() {
    try {
        grm::GameStateManager states;
        ProbeState probe;
        states.AddState(&probe);
        states.ChangeState("Probe");
        grm::Application application({"./resources/MainLevel.ldtk", nullptr, OnStart}, states);
        std::printf("ended\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "input-probe stopped: %s\n", error.what());
        return 1;
    }
    return 0;
}
