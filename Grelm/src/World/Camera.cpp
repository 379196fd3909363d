/*
 * Keeps the orbit state (focus, pitch, distance), eases the focus towards a target entity each
 * frame and passes that state to the render front end; ScreenToWorldRay reads back the view and
 * projection built from it.
 */
#include "World/Camera.h"

#include "Core/Log.h"
#include "Core/Services.h"
#include "Graphics/RenderFrontEnd.h"
#include "World/Entity.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>

namespace grm {

void Camera::SetTarget(Handle entity) {
    m_target = entity;
    if (World* world = GetWorld()) {
        if (const Entity* target = world->GetEntity(entity)) {
            glm::vec2 position = target->GetPosition();
            m_focus = glm::vec3(position, 0.0f);
        }
    }
    SetFieldOfView(m_fov);
    // 0.34906587 radians is 20 degrees, inside the default [-1, 1] limits, so it is kept as it is.
    m_pitch = std::clamp(0.34906587f, m_minPitch, m_maxPitch);
    m_detached = false;
}

void Camera::SetPitchDegrees(float degrees) {
    if (!std::isfinite(degrees)) {
        Log(LogWarning, "Camera::SetPitchDegrees refused a non-finite angle");
        return;
    }
    // For example 90 degrees becomes 1.571 radians and is clamped to 1.
    m_pitch = std::clamp(degrees * 3.1415927f / 180.0f, m_minPitch, m_maxPitch);
}

void Camera::SetDistance(float distance) {
    // The eye must not sit on the focus: the view would have no direction.
    if (!(distance > 0.0f) || !std::isfinite(distance)) {
        Log(LogWarning, "Camera::SetDistance refused a distance that is not positive and finite");
        return;
    }
    m_distance = distance;
}

void Camera::Update(float dt) {
    if (m_target.uid != 0 && !m_detached) {
        World* world = GetWorld();
        if (const Entity* target = world ? world->GetEntity(m_target) : nullptr) {
            // With speed 3 and a 16 ms frame, k is 0.048: the focus covers 4.8% of the remaining
            // gap this frame.
            const float k = m_followSpeed * dt / 1000.0f;
            const glm::vec2 position = target->GetPosition();
            m_focus.x += (position.x - m_focus.x) * k;
            m_focus.y += (position.y - m_focus.y) * k;
            m_focus.z += (0.0f - m_focus.z) * k;
        }
    }
    // Runs even when detached or without a target, so pitch and distance changes still reach the
    // renderer.
    SetCameraState(m_focus, m_pitch, m_distance, 0.0f);
}

void Camera::Detach() { m_detached = true; }

Ray Camera::ScreenToWorldRay(glm::vec2 ndc) const {
    const glm::mat4& view = GetView();
    const glm::mat4& projection = GetProjection();
    // Undoes the projection's x and y scale to get a view-space direction on the plane z = -1; the
    // screen centre gives (0, 0, -1).
    const glm::vec3 viewDirection(ndc.x / projection[0][0], ndc.y / projection[1][1], -1.0f);
    Ray ray;
    ray.direction = glm::normalize(glm::transpose(glm::mat3(view)) * viewDirection);
    ray.origin = glm::vec3(glm::inverse(view)[3]);
    return ray;
}

} // namespace grm
