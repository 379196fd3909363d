#pragma once
// Small maths helpers shared by the engine and the game, so every rotation is
// built the same way. Angles in radians; z is up; rotations are
// counter-clockwise seen from above.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace grm {

// v turned by angle about the z axis.
inline glm::vec2 Rotate2D(glm::vec2 v, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Rotation about z by angle, times a scale (applied first).
inline glm::mat4 RotationZ(float angle, glm::vec3 scale = glm::vec3(1.0f)) {
    float c = std::cos(angle), s = std::sin(angle);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(c * scale.x, s * scale.x, 0.0f, 0.0f);
    m[1] = glm::vec4(-s * scale.y, c * scale.y, 0.0f, 0.0f);
    m[2] = glm::vec4(0.0f, 0.0f, scale.z, 0.0f);
    return m;
}

// The model turn for a facing vector: models look along +y, so a facing
// (x, y) is reached by turning atan2(y, x) - pi/2 (plus an extra angle).
inline float FacingAngle(glm::vec2 facing, float extra = 0.0f) {
    return std::atan2(facing.y, facing.x) - 1.5707964f + extra;
}

// Both coordinates are finite (neither NaN nor infinite).
inline bool IsFinite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// v / |v|, or `fallback` when v has no length (never NaN).
template <glm::length_t N>
inline glm::vec<N, float> NormalizeOr(glm::vec<N, float> v, glm::vec<N, float> fallback) {
    float length = glm::length(v);
    return length > 0.0f && std::isfinite(length) ? v / length : fallback;
}

// Rotation matrix of the unit quaternion (x, y, z, w), as glTF stores it.
inline glm::mat4 QuaternionRotation(float x, float y, float z, float w) {
    return glm::mat4_cast(glm::quat(w, x, y, z));
}

} // namespace grm
