/*
 * Holds which key code drives each game action and converts codes to and from names. Defaults
 * fills the table with scancodes and the two mouse codes; Bind checks a code with IsBindable, then
 * uses Find to see whether another action already holds it, and swaps the two so that a table with
 * distinct codes keeps them distinct. Names come from SDL's scancode tables: KeyCodeId and
 * KeyCodeFromId give the layout-independent name stored in settings, while KeyCodeDisplayName asks
 * SDL for the current layout's key name.
 */
#include "Core/KeyBindings.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace grm {
namespace {

// Both tables are indexed by the Action value, so their order must follow the enum from MoveUp to
// Pause.
constexpr std::array<std::string_view, ActionCount> kIds = {"move_up", "move_left", "move_down", "move_right",
                                                            "fire",    "reload",    "secondary", "pause"};
constexpr std::array<std::string_view, ActionCount> kLabels = {"Move up", "Move left", "Move down", "Move right",
                                                               "Fire",    "Reload",    "Secondary", "Pause"};
constexpr std::string_view kMouseLeft = "Mouse Left";
constexpr std::string_view kMouseRight = "Mouse Right";

// Compares case-insensitively; each char is cast to unsigned char first because std::tolower on a
// negative char is undefined.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

// All eight actions are set here, so none keeps the zero that codes{} starts with.
KeyBindings KeyBindings::Defaults() {
    KeyBindings bindings;
    bindings[Action::MoveUp] = SDL_SCANCODE_W;
    bindings[Action::MoveLeft] = SDL_SCANCODE_A;
    bindings[Action::MoveDown] = SDL_SCANCODE_S;
    bindings[Action::MoveRight] = SDL_SCANCODE_D;
    bindings[Action::Fire] = KeyCodeMouseLeft;
    bindings[Action::Reload] = SDL_SCANCODE_R;
    bindings[Action::Secondary] = KeyCodeMouseRight;
    bindings[Action::Pause] = SDL_SCANCODE_SPACE;
    return bindings;
}

// A linear scan from action 0, so if two actions share a code the lower-numbered one is returned.
std::optional<Action> KeyBindings::Find(int code) const {
    for (int i = 0; i < ActionCount; ++i)
        if (codes[static_cast<size_t>(i)] == code) return static_cast<Action>(i);
    return std::nullopt;
}

// Example: Fire holds Mouse Left and Secondary holds Mouse Right; Bind(Fire, Mouse Right) finds
// Secondary, gives Fire Mouse Right and Secondary Mouse Left, and returns Swapped.
KeyBindings::BindResult KeyBindings::Bind(Action action, int code, Action* swappedWith) {
    if (!IsBindable(code)) return BindResult::Refused;
    const std::optional<Action> holder = Find(code);
    // Rebinding an action to the code it already has changes nothing.
    if (holder == action) return BindResult::Bound;
    const int old = (*this)[action];
    (*this)[action] = code;
    // No other holder: the action's old code is simply freed.
    if (!holder) return BindResult::Bound;
    (*this)[*holder] = old;
    if (swappedWith) *swappedWith = *holder;
    return BindResult::Swapped;
}

std::string_view ActionId(Action action) { return kIds[static_cast<size_t>(action)]; }
std::string_view ActionLabel(Action action) { return kLabels[static_cast<size_t>(action)]; }

// The mouse codes sit at ScancodeCount and above, so they are accepted before the scancode range
// check would reject them.
bool IsBindable(int code) {
    if (code == KeyCodeMouseLeft || code == KeyCodeMouseRight) return true;
    if (code <= SDL_SCANCODE_UNKNOWN || code >= ScancodeCount) return false;
    if (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_F11) return false;
    // Scancodes SDL has no name for cannot be written to or read back from settings, so they are
    // refused.
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(code))[0] != '\0';
}

std::string KeyCodeId(int code) {
    if (code == KeyCodeMouseLeft) return std::string(kMouseLeft);
    if (code == KeyCodeMouseRight) return std::string(kMouseRight);
    if (code <= SDL_SCANCODE_UNKNOWN || code >= ScancodeCount) return {};
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
}

std::optional<int> KeyCodeFromId(std::string_view id) {
    if (SameText(id, kMouseLeft)) return KeyCodeMouseLeft;
    if (SameText(id, kMouseRight)) return KeyCodeMouseRight;
    if (id.empty()) return std::nullopt;
    // A string_view need not end in a null character, so it is copied into a std::string before
    // the name is passed to SDL.
    const SDL_Scancode code = SDL_GetScancodeFromName(std::string(id).c_str());
    if (code == SDL_SCANCODE_UNKNOWN) return std::nullopt;
    return static_cast<int>(code);
}

// Negative codes and the mouse codes have no layout key, so their name comes straight from
// KeyCodeId ("Mouse Left", or empty).
std::string KeyCodeDisplayName(int code) {
    if (code < 0 || code >= ScancodeCount) return KeyCodeId(code);
    // Without a video subsystem SDL knows no layout; the position name serves.
    const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(code));
    const char* name = key == SDLK_UNKNOWN ? "" : SDL_GetKeyName(key);
    // An unknown key or an empty SDL name falls back to the position name, so a known scancode
    // always shows some text.
    return name[0] != '\0' ? std::string(name) : KeyCodeId(code);
}

} // namespace grm
