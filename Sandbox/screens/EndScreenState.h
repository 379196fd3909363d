#pragma once
// EndScreenState: shown when the player dies or reaches the last objective.
// Shows the "End screen" window ("main Menu", "Quit Game") over an empty
// "Level_UI" world (the played level is destroyed on entry) with the menu
// music. "main Menu" or the space bar return to the home screen. The world
// stands still while it is current.
#include "Containers/Handle.h"
#include "Core/GameStates.h"

class EndScreenState : public grm::GameStates {
public:
    static constexpr const char* Name = "EndScreenState";

    EndScreenState() { name = Name; }
    // Start hook: builds the menu once (activating it).
    void BuildMenu();
    // The player's destructor activates this menu in place of its display.
    grm::Handle GetMenu() const { return m_menu; }

    // Replaces the played level with the empty "Level_UI" world; end menu; menu music.
    void Enter() override;
    // Space returns to the home screen; returns false.
    bool Update(float dt) override;

private:
    grm::Handle m_menu;
};
