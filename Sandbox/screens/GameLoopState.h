#pragma once
// GameLoopState: play. The world advances every frame; the player's display
// menu is shown and the battle music plays. Entered from the home screen
// (the first level is already built by then) and from the pause screen
// (the world resumes where it stood); the space bar pauses, and so does the
// window losing the keyboard to another window.
#include "Core/GameStates.h"

class GameLoopState : public grm::GameStates {
public:
    static constexpr const char* Name = "GameLoopState";

    GameLoopState() { name = Name; }

    // Battle music (never restarted while it plays); every player's display becomes active.
    // Losing focus pauses while play is current.
    void Enter() override;
    void Exit() override;
    // Space pauses; returns true (the world runs).
    bool Update(float dt) override;
};
