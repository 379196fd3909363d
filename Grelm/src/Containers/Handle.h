#pragma once
// Handle: names an object owned by a registry (world entities, physics
// objects, timers, menus, resources) by its slot index and the UID it
// received when it was created. UID 0 is never issued, so the null handle
// {0, 0} never names a live object, and a handle kept after its object was
// deleted never matches again.
#include <cstdint>

namespace grm {

struct Handle {
    uint32_t index = 0;
    uint32_t uid = 0;

    friend bool operator==(const Handle&, const Handle&) = default;
};

inline constexpr Handle NullHandle{0, 0};

} // namespace grm
