#pragma once
// Input: turns keyboard, mouse and one game controller into the game's action
// slots. Game code never looks at keys or buttons: it reads `move`, `aim`,
// `fire`, `reload`, `secondary`, `screenKey` and `cursor`. Both devices write
// the same slots, so whichever acted last wins.
//
// Update() runs once per frame before the game-state update: it clears last
// frame's edges, drains SDL's event queue (every event goes to the GUI first;
// what input does not consume goes to the window: Escape, F11, close,
// resize), moves the cursor with the left stick and hands it to the GUI.
//
// Keys are indexed by Windows-compatible virtual-key codes (letters and digits
// by their upper-case ASCII code, space 0x20, ...); 256 and 257 are the left
// and right mouse buttons. The actions follow `bindings`, which name keys by
// their position (scancode), so W A S D sit in the same place on every layout.
//
// When the window loses keyboard focus while `pauseOnFocusLoss` is set (the
// game sets it during play), the pause action is pressed for one frame, so a
// recording of the run replays the same pause.
#include "Core/ButtonState.h"
#include "Core/InputFrame.h"
#include "Core/KeyBindings.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>

union SDL_Event;
struct _SDL_GameController;

namespace grm {

class Window;
class Entity;

class Input {
public:
    static constexpr int KeyCount = 260;
    static constexpr int KeyLeftMouse = 256;
    static constexpr int KeyRightMouse = 257;
    static constexpr int ControllerButtonCount = 21;
    static constexpr int KeyEscape = 0x1B;

    // Starts SDL's controller support (prints "error in the SDL init" when it
    // cannot) and opens a controller if one is attached.
    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The window that receives unconsumed events and bounds the cursor.
    void SetWindow(Window* window) { m_window = window; }
    // Once per frame, before the game-state update.
    void Update();
    // Plays the next Update and UpdateGuiMouse from frame instead of the
    // devices (a replay or a bot); nullptr goes back to the devices. The
    // event queue is still drained, and the window still gets its events.
    void SetPlayback(const InputFrame* frame) { m_playback = frame; }
    // What the game reads this frame (after UpdateGuiMouse).
    InputFrame Capture() const;

    // Drops the pressed and released bits of every key, button and action
    // slot, keeping what is held. Update does it first; the frame loop does it
    // again after the first world step of a long frame, so that a press is
    // seen by one step only.
    void ClearEdges();
    // Right after the GUI frame has started: the GUI's left click and release
    // of this frame become the mouse's or the controller's A button's.
    void UpdateGuiMouse();

    // Bit 2 (pressed this frame) and bit 4 (down) of a state word.
    static bool WasPressed(ButtonState state) { return (state & ButtonPressed) != 0; }
    static bool IsDown(ButtonState state) { return (state & ButtonDown) != 0; }

    // The key or mouse button (a KeyBindings code) first pressed this frame,
    // or KeyCodeNone; auto-repeats do not count. Read by key capture.
    int PressedCode() const { return m_pressedCode; }

    bool IsControllerConnected() const { return m_controllerConnected; }
    ButtonState Key(int virtualKey) const { return m_keys[static_cast<size_t>(virtualKey)]; }
    ButtonState ControllerButton(int button) const { return m_controllerButtons[static_cast<size_t>(button)]; }

    // Action slots, read by the game.
    glm::vec2 cursorStick{0.0f};         // normalised left stick moving the cursor
    // Mouse aim is measured from this entity (the player). Cleared whenever
    // the world that owns it is destroyed.
    const Entity* aimReference = nullptr;
    glm::vec2 cursor{0.0f};              // client pixels
    glm::vec2 move{0.0f};                // -1..1 per axis
    glm::vec2 aim{0.0f, 1.0f};           // unit vector from the mouse, raw stick from the controller
    ButtonState fire = 0;
    ButtonState reload = 0;
    ButtonState secondary = 0;
    ButtonState screenKey = 0;

    KeyBindings bindings = KeyBindings::Defaults();
    bool pauseOnFocusLoss = false;

    float leftStickDeadZone = 0.13f;
    float rightStickDeadZone = 0.13f;
    float triggerDeadZone = 0.13f;

private:
    void DiscoverController();
    void OpenController(int deviceIndex);
    void CloseController();
    void HandleEvent(const SDL_Event& event);
    void HandleControllerAxis(int axis);
    void HandleControllerButton(int button);
    void HandleKey(const SDL_Event& event, bool down);
    // Drives every action bound to code with that key's state.
    void ApplyBindings(int code, ButtonState state, bool down);
    void AimFromMouse(glm::vec2 pixels);
    void PassToWindow(const SDL_Event& event);

    void ApplyPlayback(const InputFrame& frame);

    const InputFrame* m_playback = nullptr;
    bool m_guiClicked = false;
    bool m_guiReleased = false;
    // Played input: the GUI's left button is held from a click to its release.
    bool m_playbackGuiHeld = false;
    std::array<float, 6> m_rawAxes{};
    bool m_controllerConnected = false;
    bool m_sdlReady = false;
    _SDL_GameController* m_controller = nullptr;
    int32_t m_controllerInstance = -1;
    Window* m_window = nullptr;
    std::array<ButtonState, ControllerButtonCount> m_controllerButtons{};
    std::array<ButtonState, KeyCount> m_keys{};
    std::array<ButtonState, ScancodeCount> m_scancodes{};
    int m_pressedCode = KeyCodeNone;
};

} // namespace grm
