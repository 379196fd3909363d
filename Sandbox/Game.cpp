#include "Game.h"

#include "Core/Application.h"
#include "Core/Services.h"
#include "Screens.h"

namespace game {

void RegisterScreens(grm::GameStateManager& states) {
    // The states live for the whole run.
    static HomeScreenState home;
    static PausedState paused;
    static GameLoopState loop;
    static EndScreenState end;
    states.AddState(&home);
    states.AddState(&paused);
    states.AddState(&loop);
    states.AddState(&end);
    states.ChangeState("HomeScreenState");
}

void OnStart() {
    grm::GameStates* current = grm::GetApplication().GetGameStates().GetCurrent();
    if (current) current->Enter();
}

void OnUpdate(float dt) { (void)dt; }

} // namespace game
