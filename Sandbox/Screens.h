#pragma once
// The game's four screens, registered with the GameStateManager by the entry
// point under their class names.
#include "Core/GameStates.h"

class HomeScreenState : public grm::GameStates {
public:
    HomeScreenState() { name = "HomeScreenState"; }
};

class PausedState : public grm::GameStates {
public:
    PausedState() { name = "PausedState"; }
};

class GameLoopState : public grm::GameStates {
public:
    GameLoopState() { name = "GameLoopState"; }
};

class EndScreenState : public grm::GameStates {
public:
    EndScreenState() { name = "EndScreenState"; }
};
