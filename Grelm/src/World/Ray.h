#pragma once
// Rays used by the world and the camera. Directions need not be normalised:
// distances along a ray are measured in multiples of its direction.
#include <glm/glm.hpp>

namespace grm {

// A ray on the ground plane (world units), used by the physics queries.
struct Ray2D {
    glm::vec2 origin{0.0f};
    glm::vec2 direction{0.0f};
};

// A ray in 3D world space (world units), such as the camera's ray through a
// point on the screen.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f};
};

} // namespace grm
