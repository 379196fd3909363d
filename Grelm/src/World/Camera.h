#pragma once
// Camera: a perspective view that orbits a focus point on the ground at a
// fixed distance, tilted by a pitch from straight above, always looking at
// the focus with world +y as the screen's up direction.
//
// One Camera exists for the whole run (GetCamera()). The game points it at
// the player (SetTarget), and once per frame, after the world update,
// Update(dt) moves the focus towards the target with exponential smoothing
// and hands focus, pitch and distance to the render front end, which turns
// them into the view and projection at the start of the next frame.
// ScreenToWorldRay turns a point on the screen into a world-space ray (the
// input layer intersects it with the ground to aim).
#include "Containers/Handle.h"
#include "World/Ray.h"

#include <glm/glm.hpp>

namespace grm {

class Camera {
public:
    // Follows target: the focus jumps to the entity's lower-left corner (on
    // the ground), the field of view is applied, the pitch is set to 20
    // degrees (within the limits) and following starts.
    void SetTarget(Handle entity);
    // Tilt from straight above in degrees, clamped to [-1, 1] radians.
    void SetPitchDegrees(float degrees);
    // Distance from focus to eye in world units; must be positive and finite.
    void SetDistance(float distance);
    // Once per frame after the world update; dt in milliseconds.
    void Update(float dt);
    // Stops following; the focus stays where it is.
    void Detach();
    // The world-space ray from the eye through a point given in normalised
    // device coordinates (x, y in [-1, 1], +y up), from the view and
    // projection of the last frame start. The direction has unit length.
    Ray ScreenToWorldRay(glm::vec2 ndc) const;

    Handle GetTarget() const { return m_target; }
    // The point looked at, world units.
    glm::vec3 GetFocus() const { return m_focus; }
    // Radians from straight above.
    float GetPitch() const { return m_pitch; }
    float GetDistance() const { return m_distance; }
    bool IsDetached() const { return m_detached; }

private:
    Handle m_target;
    float m_followSpeed = 3.0f; // per second
    glm::vec3 m_focus{0.0f};
    float m_fov = 60.0f;        // vertical, degrees
    float m_maxPitch = 1.0f;    // radians
    float m_minPitch = -1.0f;   // radians
    float m_distance = 500.0f;
    float m_pitch = 0.017453292f; // 1 degree
    bool m_detached = true;
};

} // namespace grm
