#pragma once
// GameSession: the whole game (its screens, state manager and the engine's
// Application) on the headless backend, driven frame by frame with a fixed
// dt of 16 ms, and played through real SDL events as a player gives them:
// keys, mouse motion (to a screen pixel or to a world point through the
// camera), mouse buttons, and clicks on the active menu's buttons.
//
// Each session is a fresh game: the constructor runs start-up (the home
// screen is entered) and the destructor tears it down. Run tests from the
// build's game/ folder (ctest does), which holds resources/.
//
//   test::GameSession game(test::FixturePath("levels/pickups.ldtk"));
//   game.ClickButton("Start Game");          // frames until the level is loaded
//   game.KeyDown(SDLK_d); game.Frames(30); game.KeyUp(SDLK_d);
//   Player* player = game.GetPlayer();
#include "Core/Application.h"
#include "Game.h"

#include <SDL2/SDL_keycode.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

class Player;
class GameWorld;

namespace test {

class GameSession {
public:
    static constexpr float FrameMs = 16.0f;

    // platform Window draws through the real GL path (render tests, on SDL's
    // offscreen driver); Headless needs no GPU.
    // startLevel: as --level (the first game starts there, no home screen);
    // watch: as --watch (the level is rebuilt when the project is saved).
    explicit GameSession(std::string levelProjectPath = Game::LevelProjectPath, uint32_t width = 1920,
                         uint32_t height = 1080, grm::Platform platform = grm::Platform::Headless,
                         std::string startLevel = {}, bool watch = false);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // One frame of the real frame order; false once the game has ended.
    bool Frame();
    // Called after every frame (a recorder, say); empty for none.
    void SetAfterFrame(std::function<void()> hook) { m_afterFrame = std::move(hook); }
    // n frames (fewer if the game ends); returns whether it still runs.
    bool Frames(int n);
    // Frames until done() holds (checked after each frame), at most maxFrames;
    // returns whether it held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);

    // Input, queued for the next frame's input step.
    void KeyDown(SDL_Keycode key);
    void KeyUp(SDL_Keycode key);
    // Down, one frame, up, one frame.
    void Tap(SDL_Keycode key);
    void MouseMove(glm::vec2 pixels);
    // Moves the cursor onto the screen pixel under world point (x, y, 0), as
    // the camera saw it at the start of the last frame.
    void AimAt(glm::vec2 world);
    void MouseButton(uint8_t button, bool down);
    // Moves onto the centre of the active menu's button with this label,
    // presses and releases the left button (one frame each). Fails the test
    // when the active menu has no such button. Returns whether the game
    // still runs afterwards.
    bool ClickButton(const std::string& label);
    // Clicks the screen pixel (move, press, release: three frames).
    bool ClickAt(glm::vec2 pixels);

    // Starts a game from the home screen with the space bar and runs until
    // the first level's player exists.
    void StartGame();

    Game& GetGame() { return *m_game; }
    grm::Application& App() { return *m_application; }
    // The current state's name ("" for none).
    std::string CurrentState() const;
    GameWorld* GetGameWorld() const;
    // The single entity named "Player" of the current world, or nullptr.
    Player* GetPlayer() const;
    // Screen pixel of a world point through the last frame's camera matrices.
    glm::vec2 ScreenOf(glm::vec3 world) const;

private:
    std::unique_ptr<Game> m_game;
    std::unique_ptr<grm::Application> m_application;
    uint32_t m_width;
    uint32_t m_height;
    std::function<void()> m_afterFrame;
};

} // namespace test
