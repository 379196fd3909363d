#pragma once
// KeyBindings: which key or mouse button drives each of the game's actions.
//
// Keys are bound by their physical position (a scancode), not by the letter
// printed on them, so the W A S D block is the same on every keyboard layout;
// the names shown to the player are the letters of the current layout. A
// binding is a key code: a scancode (0 .. ScancodeCount - 1) or one of the two
// mouse buttons. Escape and F11 belong to the window and are never bound.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace grm {

enum class Action : int { MoveUp, MoveLeft, MoveDown, MoveRight, Fire, Reload, Secondary, Pause };
inline constexpr int ActionCount = 8;

inline constexpr int ScancodeCount = 512;
inline constexpr int KeyCodeNone = -1;
inline constexpr int KeyCodeMouseLeft = ScancodeCount;
inline constexpr int KeyCodeMouseRight = ScancodeCount + 1;

struct KeyBindings {
    // W A S D move, the left mouse button fires, R reloads, the right mouse
    // button is the secondary action, space pauses.
    static KeyBindings Defaults();

    int& operator[](Action action) { return codes[static_cast<size_t>(action)]; }
    int operator[](Action action) const { return codes[static_cast<size_t>(action)]; }
    // The first action bound to code, if any.
    std::optional<Action> Find(int code) const;

    enum class BindResult { Bound, Swapped, Refused };
    // Binds code to action. A code another action holds is swapped: that
    // action takes this one's old code. Escape, F11 and unknown codes are
    // refused and change nothing.
    BindResult Bind(Action action, int code, Action* swappedWith = nullptr);

    std::array<int, ActionCount> codes{};
    friend bool operator==(const KeyBindings&, const KeyBindings&) = default;
};

// "move_up", "fire", ...: the action's name in the settings file.
std::string_view ActionId(Action action);
// "Move up", "Fire", ...: the action's name on screen.
std::string_view ActionLabel(Action action);

// Whether the code names a key or mouse button that may be bound.
bool IsBindable(int code);
// The code's name in the settings file, the same on every layout ("W",
// "Space", "Mouse Left"); empty for an unknown code.
std::string KeyCodeId(int code);
// The code named by KeyCodeId (case-insensitive), if any.
std::optional<int> KeyCodeFromId(std::string_view id);
// The name the player sees: the key's letter on the current layout ("Z" for
// the W position on a French keyboard), else its position name.
std::string KeyCodeDisplayName(int code);

} // namespace grm
