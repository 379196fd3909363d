#pragma once
// HomeScreenState: the title screen, current at start-up. Shows the "Home
// screen" window ("Start Game", "Quit Game") over an empty "Level_UI" world
// with the menu music. "Start Game" or the space bar starts play; leaving
// the screen builds the project's first level (LevelSequence.h), or once the
// level set with SetStartLevel (--level).
// The world stands still while it is current.
#include "Containers/Handle.h"
#include "Core/GameStates.h"

#include <string>

class HomeScreenState : public grm::GameStates {
public:
    static constexpr const char* Name = "HomeScreenState";

    HomeScreenState() { name = Name; }
    // Start hook: builds the menu once (activating it).
    void BuildMenu();
    grm::Handle GetMenu() const { return m_menu; }
    // The level the next game starts in instead of the first (used once).
    void SetStartLevel(std::string level) { m_startLevel = std::move(level); }
    const std::string& GetStartLevel() const { return m_startLevel; }

    // The empty "Level_UI" world, the home menu, the menu music.
    void Enter() override;
    // Builds the start level's GameWorld.
    void Exit() override;
    // Space starts play; returns false (the world stands still).
    bool Update(float dt) override;

private:
    grm::Handle m_menu;
    std::string m_startLevel;
};
