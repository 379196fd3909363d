#pragma once
// GameLoopState: play. The world advances every frame; the player's display
// menu is shown and the battle music plays. Entered from the home screen
// (the first level is already built by then) and from the pause screen
// (the world resumes where it stood); the space bar pauses, and so does the
// window losing the keyboard to another window. With a level watch (--watch)
// each frame of play looks for a saved level project.
#include "Core/GameStates.h"

class LevelWatch;

class GameLoopState : public grm::GameStates {
public:
    static constexpr const char* Name = "GameLoopState";

    GameLoopState() { name = Name; }

    // Battle music (never restarted while it plays); every player's display becomes active.
    // Losing focus pauses while play is current.
    void Enter() override;
    void Exit() override;
    // A saved level project first (with a watch), then space pauses;
    // returns true (the world runs).
    bool Update(float dt) override;

    void SetLevelWatch(LevelWatch* watch) { m_watch = watch; }
    LevelWatch* GetLevelWatch() const { return m_watch; }

private:
    LevelWatch* m_watch = nullptr;
};
