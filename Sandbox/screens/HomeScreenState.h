#pragma once
// HomeScreenState: the title screen, current at start-up. Shows the "Home
// screen" window ("Start Game", "Quit Game") over an empty "Level_UI" world
// with the menu music. "Start Game" or the space bar starts play; leaving
// the screen builds the first level, so every game starts at "Level_0".
// The world stands still while it is current.
#include "Containers/Handle.h"
#include "Core/GameStates.h"

class HomeScreenState : public grm::GameStates {
public:
    static constexpr const char* Name = "HomeScreenState";

    HomeScreenState() { name = Name; }
    // Start hook: builds the menu once (activating it).
    void BuildMenu();
    grm::Handle GetMenu() const { return m_menu; }

    // The empty "Level_UI" world, the home menu, the menu music.
    void Enter() override;
    // Builds the first level's GameWorld.
    void Exit() override;
    // Space starts play; returns false (the world stands still).
    bool Update(float dt) override;

private:
    grm::Handle m_menu;
};
