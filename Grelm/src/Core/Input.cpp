/*
 * Turns SDL events into the engine's input state: button words per key, scancode and controller
 * button, raw stick axes, and the action slots the game reads. Update clears last frame's edges
 * and keeps one controller open. It then drains SDL's queue, giving each event to the render
 * backend and to HandleEvent, or during playback only to the window. In playback the action slots
 * are copied from a recorded InputFrame, and Capture builds such a frame from the live slots.
 * UpdateGuiMouse passes the resulting click state to ImGui.
 */
#include "Core/Input.h"

#include "Core/KeyMap.h"
#include "Core/Services.h"
#include "Core/Window.h"
#include "Graphics/RenderBackend.h"
#include "World/Camera.h"
#include "World/Entity.h"
#include "World/World.h"

#include <SDL.h>
#include <imgui.h>

#include <cstdio>
#include <string>

namespace grm {

namespace {

constexpr int kAxisLeftX = SDL_CONTROLLER_AXIS_LEFTX;
constexpr int kAxisLeftY = SDL_CONTROLLER_AXIS_LEFTY;
constexpr int kAxisRightX = SDL_CONTROLLER_AXIS_RIGHTX;
constexpr int kAxisRightY = SDL_CONTROLLER_AXIS_RIGHTY;
constexpr int kButtonA = SDL_CONTROLLER_BUTTON_A;
constexpr int kButtonY = SDL_CONTROLLER_BUTTON_Y;
constexpr int kButtonLeftShoulder = SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
constexpr int kButtonRightShoulder = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;

// Counts only values strictly beyond the dead zone on either side: with a dead zone of 0.2, 0.2 is
// inside and 0.21 is outside.
bool Outside(float n, float deadZone) { return n > deadZone || n < -deadZone; }

} // namespace

Input::Input() {
    // Controller events must arrive even when the window has no keyboard
    // focus (offscreen windows never have it; players alt-tab).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The events subsystem starts regardless. Only controller start-up is checked, and its result
    // goes to m_sdlReady, which every later controller operation tests.
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) < 0) {
        std::printf("error in the SDL init\n");
    } else {
        m_sdlReady = true;
        // Mappings for pads SDL does not know, next to the executable.
        if (char* base = SDL_GetBasePath()) {
            std::string mappings = std::string(base) + "gamecontrollerdb.txt";
            SDL_free(base);
            // Opening the file first confirms that it exists, so a missing mappings file is simply
            // skipped.
            if (SDL_RWops* file = SDL_RWFromFile(mappings.c_str(), "rb")) {
                SDL_RWclose(file);
                SDL_GameControllerAddMappingsFromFile(mappings.c_str());
            }
        }
        SDL_GameControllerEventState(SDL_ENABLE);
    }
    // Aim points along +y until a stick or the mouse sets it.
    aim = {0.0f, 1.0f};
    DiscoverController();
}

Input::~Input() {
    CloseController();
    if (m_sdlReady) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void Input::OpenController(int deviceIndex) {
    // The new controller is opened before the old one is closed, so a failed open keeps the
    // current controller.
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    CloseController();
    m_controller = controller;
    // Controller events carry the joystick instance id rather than the device index, so
    // HandleEvent compares against this value.
    m_controllerInstance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    m_controllerConnected = true;
}

void Input::CloseController() {
    if (m_controller) SDL_GameControllerClose(m_controller);
    m_controller = nullptr;
    m_controllerInstance = -1;
    m_controllerConnected = false;
}

// Keeps the open controller while it stays attached; otherwise opens the most
// recently attached joystick that is a game controller. Each device is opened
// once, so nothing leaks however often this runs.
void Input::DiscoverController() {
    if (!m_sdlReady) return;
    if (m_controller && SDL_GameControllerGetAttached(m_controller)) return;
    CloseController();
    for (int index = SDL_NumJoysticks() - 1; index >= 0; --index) {
        if (SDL_IsGameController(index)) {
            OpenController(index);
            return;
        }
    }
}

void Input::ClearEdges() {
    for (ButtonState& key : m_keys) ButtonClearEdges(key);
    for (ButtonState& button : m_controllerButtons) ButtonClearEdges(button);
    for (ButtonState& key : m_scancodes) ButtonClearEdges(key);
    ButtonClearEdges(fire);
    ButtonClearEdges(reload);
    ButtonClearEdges(secondary);
    ButtonClearEdges(screenKey);
}

void Input::Update() {
    // Edges are cleared before polling, so a press seen in this Update keeps its Pressed bit until
    // the next one.
    ClearEdges();
    // Reset each frame; the first qualifying press handled this frame sets it.
    m_pressedCode = KeyCodeNone;

    DiscoverController();

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        RenderBackend::ProcessEvent(event);
        // During playback, live events still reach the window but never touch the input slots.
        if (m_playback) PassToWindow(event);
        else HandleEvent(event);
    }
    if (m_playback) {
        // Played frames overwrite every slot, the cursor included, and the clamping below is
        // skipped.
        ApplyPlayback(*m_playback);
        if (ImGui::GetCurrentContext()) ImGui::GetIO().MousePos = ImVec2(cursor.x, cursor.y);
        return;
    }

    // Enter presses the focused control of a menu with keyboard navigation.
    if (ImGui::GetCurrentContext() && (ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_NavEnableKeyboard) &&
        IsDown(m_keys[0x0D]))
        ImGui::GetIO().NavInputs[ImGuiNavInput_Activate] = 1.0f;

    // The left stick moves the cursor by its deflection each frame. Its y is subtracted because
    // move.y is positive upwards while screen y grows downwards.
    cursor.x += cursorStick.x;
    cursor.y -= cursorStick.y;
    if (m_window) {
        float width = static_cast<float>(m_window->GetWidth());
        float height = static_cast<float>(m_window->GetHeight());
        if (cursor.x < 0.0f) cursor.x = 0.0f;
        else if (static_cast<float>(static_cast<int64_t>(cursor.x)) > width) cursor.x = width;
        if (cursor.y < 0.0f) cursor.y = 0.0f;
        else if (static_cast<float>(static_cast<int64_t>(cursor.y)) > height) cursor.y = height;
    }
    if (ImGui::GetCurrentContext()) ImGui::GetIO().MousePos = ImVec2(cursor.x, cursor.y);
}

void Input::UpdateGuiMouse() {
    if (m_playback) {
        // Playback takes the recorded click and release flags instead of reading the button words.
        m_guiClicked = m_playback->guiClicked;
        m_guiReleased = m_playback->guiReleased;
    } else {
        // The controller's A button acts as the left mouse button for the GUI.
        m_guiClicked = WasPressed(m_controllerButtons[kButtonA]) || WasPressed(m_keys[KeyLeftMouse]);
        m_guiReleased = (m_controllerButtons[kButtonA] & ButtonReleased) || (m_keys[KeyLeftMouse] & ButtonReleased);
    }
    // Played input has no mouse events: the button is down from the click's
    // frame until the release's, as the events of the recorded run left it
    // (a GUI button fires on the release, not a frame early on the click).
    const bool playedDown = m_guiClicked || (m_playbackGuiHeld && !m_guiReleased);
    // The button is held from a played click until its release. For a click in frame 5 and a
    // release in frame 9, it is down in frames 5 to 8, and in frame 9 it is up with MouseReleased
    // set.
    if (m_playback) m_playbackGuiHeld = (m_playbackGuiHeld || m_guiClicked) && !m_guiReleased;
    if (!ImGui::GetCurrentContext()) return;
    ImGuiIO& io = ImGui::GetIO();
    io.MouseClicked[0] = m_guiClicked;
    io.MouseReleased[0] = m_guiReleased;
    if (m_playback) io.MouseDown[0] = playedDown;
}

void Input::ApplyPlayback(const InputFrame& frame) {
    move = frame.move;
    aim = frame.aim;
    cursor = frame.cursor;
    fire = frame.fire;
    reload = frame.reload;
    secondary = frame.secondary;
    screenKey = frame.screenKey;
}

InputFrame Input::Capture() const {
    // Records exactly the slots ApplyPlayback restores, plus the two GUI click flags.
    return {move, aim, cursor, fire, reload, secondary, screenKey, m_guiClicked, m_guiReleased};
}

void Input::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERAXISMOTION:
        // Only the open controller's axes are stored, but the slot is re-derived from the stored
        // value either way.
        if (event.caxis.which == m_controllerInstance && event.caxis.axis < m_rawAxes.size()) {
            m_rawAxes[event.caxis.axis] = static_cast<float>(event.caxis.value);
        }
        HandleControllerAxis(event.caxis.axis);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // Only the open controller's buttons are stored, and only for indices below
        // ControllerButtonCount.
        if (event.cbutton.which == m_controllerInstance && event.cbutton.button < ControllerButtonCount) {
            ButtonState& button = m_controllerButtons[event.cbutton.button];
            if (event.type == SDL_CONTROLLERBUTTONDOWN) ButtonPress(button);
            else ButtonRelease(button);
        }
        HandleControllerButton(event.cbutton.button);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // A newly attached controller takes over.
        if (m_sdlReady && SDL_IsGameController(event.cdevice.which)) OpenController(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // For removal, which holds the instance id, unlike the device index given on addition.
        if (event.cdevice.which == m_controllerInstance) {
            CloseController();
            DiscoverController();
        }
        break;
    case SDL_KEYDOWN:
        HandleKey(event, true);
        break;
    case SDL_KEYUP:
        HandleKey(event, false);
        break;
    case SDL_MOUSEMOTION: {
        glm::vec2 pixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        // With an aim reference set, the mouse also aims, from that entity toward the ground point
        // under the cursor.
        if (aimReference) AimFromMouse(pixels);
        cursor = pixels;
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT) {
            const bool left = event.button.button == SDL_BUTTON_LEFT;
            ButtonState& state = m_keys[left ? KeyLeftMouse : KeyRightMouse];
            const int code = left ? KeyCodeMouseLeft : KeyCodeMouseRight;
            if (down) ButtonPress(state);
            else ButtonRelease(state);
            // Only the frame's first press is recorded, so m_pressedCode reports one code even
            // when several buttons go down.
            if (down && m_pressedCode == KeyCodeNone) m_pressedCode = code;
            ApplyBindings(code, state, down);
        } else {
            PassToWindow(event);
        }
        break;
    }
    case SDL_MOUSEWHEEL:
        break;
    case SDL_WINDOWEVENT:
        // Another window took the keyboard during play: pause as the pause
        // key would (a press and release within this frame).
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && pauseOnFocusLoss) {
            ButtonPress(screenKey);
            ButtonRelease(screenKey);
        }
        PassToWindow(event);
        break;
    default:
        PassToWindow(event);
        break;
    }
}

// Derives the axis's slot from the stored raw value (0 for a stick when no
// controller is open).
void Input::HandleControllerAxis(int axis) {
    // Reads the stored value even when the event came from another controller, so such an event
    // re-derives the slot from the open pad's last value.
    auto stored = [&](int a) { return m_rawAxes[static_cast<size_t>(a)]; };
    switch (axis) {
    case kAxisLeftX: {
        // Raw values run from -32768 to 32767, so n lies roughly between -1 and 1.
        float n = stored(axis) / 32767.0f;
        // The left stick also reads as 0 when no controller is connected; the right-stick cases
        // below have no such check.
        float v = m_controllerConnected && Outside(n, leftStickDeadZone) ? n : 0.0f;
        move.x = v;
        cursorStick.x = v;
        break;
    }
    case kAxisLeftY: {
        float n = stored(axis) / 32767.0f;
        // Y is negated so that pushing up gives a positive move.y: a raw -32767 gives 1.
        float v = m_controllerConnected && Outside(n, leftStickDeadZone) ? stored(axis) / -32767.0f : 0.0f;
        move.y = v;
        cursorStick.y = v;
        break;
    }
    case kAxisRightX: {
        float n = stored(axis) / 32767.0f;
        aim.x = Outside(n, rightStickDeadZone) ? n : 0.0f;
        break;
    }
    case kAxisRightY: {
        float n = stored(axis) / 32767.0f;
        aim.y = Outside(n, rightStickDeadZone) ? stored(axis) / -32767.0f : 0.0f;
        break;
    }
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
        float n = stored(axis) / 32767.0f;
        // Past the trigger dead zone and above 0.1, either trigger presses fire; anything lower
        // releases it. Both triggers drive the one slot, so whichever moved last decides.
        float t = n > triggerDeadZone ? n : 0.0f;
        if (t > 0.1f) ButtonPress(fire);
        else ButtonRelease(fire);
        break;
    }
    default:
        break;
    }
}

// Copies the stored button state into the slot the button drives.
void Input::HandleControllerButton(int button) {
    // The whole word is copied, edge bits included, so a press check on the slot gives the same
    // result as on the button itself.
    if (button == kButtonY) reload = m_controllerButtons[kButtonY];
    // Either shoulder drives secondary, and the last one to change wins.
    if (button == kButtonLeftShoulder || button == kButtonRightShoulder) secondary = m_controllerButtons[static_cast<size_t>(button)];
}

void Input::HandleKey(const SDL_Event& event, bool down) {
    // The per-key array follows the layout's letters; the actions follow the
    // key's position.
    const int key = VirtualKeyFromSdl(event.key.keysym.sym);
    if (key >= 0) {
        if (down) ButtonPress(m_keys[static_cast<size_t>(key)]);
        else ButtonRelease(m_keys[static_cast<size_t>(key)]);
    }
    const int code = static_cast<int>(event.key.keysym.scancode);
    // Code 0 (unknown) and codes past the table are left to the window.
    const bool known = code > SDL_SCANCODE_UNKNOWN && code < ScancodeCount;
    if (known) {
        ButtonState& state = m_scancodes[static_cast<size_t>(code)];
        // Key repeats still count as down, but they never become m_pressedCode.
        if (down && !event.key.repeat && m_pressedCode == KeyCodeNone) m_pressedCode = code;
        if (down) ButtonPress(state);
        else ButtonRelease(state);
        // A bound key is consumed here; unbound and unknown keys go on to the window.
        if (bindings.Find(code)) {
            ApplyBindings(code, state, down);
            return;
        }
    }
    PassToWindow(event);
}

void Input::ApplyBindings(int code, ButtonState state, bool down) {
    for (int a = 0; a < ActionCount; ++a) {
        // One code may be bound to several actions, and each of them is applied.
        if (bindings.codes[static_cast<size_t>(a)] != code) continue;
        switch (static_cast<Action>(a)) {
        // Releasing either key of a pair zeroes the axis: while holding left and right, releasing
        // right stops movement.
        case Action::MoveUp: move.y = down ? 1.0f : 0.0f; break;
        case Action::MoveDown: move.y = down ? -1.0f : 0.0f; break;
        case Action::MoveLeft: move.x = down ? -1.0f : 0.0f; break;
        case Action::MoveRight: move.x = down ? 1.0f : 0.0f; break;
        case Action::Fire: fire = state; break;
        case Action::Reload: reload = state; break;
        case Action::Secondary: secondary = state; break;
        case Action::Pause: screenKey = state; break;
        }
    }
}

void Input::AimFromMouse(glm::vec2 pixels) {
    if (!m_window) return;
    // Converts pixels to normalized device coordinates: in an 800 px wide window, x 600 becomes
    // 0.5. y is flipped so the top edge is +1.
    float x = pixels.x / (static_cast<float>(m_window->GetWidth()) * 0.5f) - 1.0f;
    float y = -(pixels.y / (static_cast<float>(m_window->GetHeight()) * 0.5f) - 1.0f);
    Ray ray = GetCamera().ScreenToWorldRay({x, y});
    glm::vec2 ground = World::RayToGround(ray);
    glm::vec2 d = ground - aimReference->GetPosition();
    float length = glm::length(d);
    // A zero-length offset, with the cursor exactly on the entity, leaves the previous aim and
    // avoids dividing by zero.
    if (length > 0.0f) aim = d / length;
}

void Input::PassToWindow(const SDL_Event& event) {
    // Without a window, the event is dropped.
    if (m_window) m_window->HandleMessage(event);
}

} // namespace grm
