#pragma once
// InputFrame: everything the game reads from Input in one frame, after the
// devices were mapped: the action slots, the cursor and the GUI's click and
// release of that frame. A recording stores one per frame; a replay or a bot
// hands one to each frame instead of the devices (Application::Frame).
#include "Core/ButtonState.h"

#include <glm/glm.hpp>

namespace grm {

struct InputFrame {
    glm::vec2 move{0.0f};      // -1..1 per axis
    glm::vec2 aim{0.0f, 1.0f}; // unit vector (mouse) or raw stick
    glm::vec2 cursor{0.0f};    // client pixels
    ButtonState fire = 0;
    ButtonState reload = 0;
    ButtonState secondary = 0;
    ButtonState screenKey = 0;
    bool guiClicked = false;  // the GUI saw a left click this frame
    bool guiReleased = false; // ... and a release

    friend bool operator==(const InputFrame&, const InputFrame&) = default;
};

} // namespace grm
