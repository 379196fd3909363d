#pragma once
// GameStates: the base of every screen (home, play, pause, end). A state is
// registered with the GameStateManager under its name and receives Enter and
// Exit when the manager switches to and from it at the end of a frame.
#include <string>

namespace grm {

class GameStateManager;

class GameStates {
public:
    virtual ~GameStates() = default;

    virtual void Enter() {}
    virtual void Exit() {}
    // Called once per frame while current; dt in milliseconds. Returning
    // false keeps the world and the game's update callback still this frame.
    virtual bool Update(float dt) {
        (void)dt;
        return true;
    }

    GameStateManager* manager = nullptr; // set by AddState
    std::string name;                    // registry key, set by the derived constructor
};

} // namespace grm
