/*
 * Keeps the world's per-index records in step with the object: SetPosition and SetSize unfile the
 * box from its grid cells and file it again, SetVelocity updates the record and joins or leaves
 * the moving list, and the destructor unfiles the box and blanks its records. Each operation does
 * nothing on a placeholder without a world.
 */
#include "World/PhysicsObject.h"

#include "Core/Log.h"
#include "Core/Maths.h"
#include "World/PhysicsWorld.h"

#include <cmath>

namespace grm {
PhysicsObject::~PhysicsObject() {
    if (!m_world) return;
    // Unfile reads the filed cell span from m_filed, so it must run before that record is blanked
    // below.
    m_world->Unfile(m_handle.index);
    if (m_moving) m_world->LeaveMoving(*this);
    m_world->m_filed[m_handle.index] = {};
    m_world->m_boxes[m_handle.index] = {};
}

void PhysicsObject::SetPosition(glm::vec2 p) {
    if (!m_world) return;
    if (!IsFinite(p)) {
        Log(LogWarning, "PhysicsObject::SetPosition refused a non-finite position");
        return;
    }
    *m_position = p;
    // Unfile before Insert, since File overwrites the filed span that Unfile walks.
    m_world->Unfile(m_handle.index);
    m_world->Insert(m_handle.index, p);
}

void PhysicsObject::SetSize(glm::vec2 s) {
    if (!m_world) return;
    if (!IsFinite(s)) {
        Log(LogWarning, "PhysicsObject::SetSize refused a non-finite size");
        return;
    }
    // Unfiled from the cells of the old size first.
    m_world->Unfile(m_handle.index);
    m_size = s;
    // Insert takes the new extent and cell range from this record, not from m_size.
    m_world->m_filed[m_handle.index].size = s;
    m_world->Insert(m_handle.index, *m_position);
}

const SmallVector<uint32_t, 4>& PhysicsObject::GetCellIndices() const {
    if (m_world) m_world->CellIndicesOf(m_handle.index, m_cells);
    return m_cells;
}

void PhysicsObject::SetVelocity(glm::vec2 v) {
    if (!m_world) return;
    if (!IsFinite(v)) {
        Log(LogWarning, "PhysicsObject::SetVelocity refused a non-finite velocity");
        return;
    }
    m_velocity = v;
    m_world->m_filed[m_handle.index].velocity = v;
    // Example: (0.05, -0.2) is not nearly zero because -0.2 lies outside (-0.1, 0.1).
    bool nearlyZero = v.x > -0.1f && v.x < 0.1f && v.y > -0.1f && v.y < 0.1f;
    if (m_moving && nearlyZero) {
        m_world->LeaveMoving(*this);
    } else if (!m_moving) {
        m_world->JoinMoving(*this);
    }
}

} // namespace grm
