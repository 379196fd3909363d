#pragma once
// PausedState: the pause screen, entered from play with the space bar. The
// world stays as it was and is still drawn, but stands still; the "Paused
// screen" window offers "Unpause Game", "Back to Main Menu" and "Quit Game".
// The space bar resumes. The battle music plays on.
#include "Containers/Handle.h"
#include "Core/GameStates.h"

class PausedState : public grm::GameStates {
public:
    static constexpr const char* Name = "PausedState";

    PausedState() { name = Name; }
    // Start hook: builds the menu once (activating it).
    void BuildMenu();
    grm::Handle GetMenu() const { return m_menu; }

    // Shows the pause menu.
    void Enter() override;
    // Space resumes play; returns false (the world stands still).
    bool Update(float dt) override;

private:
    grm::Handle m_menu;
};
