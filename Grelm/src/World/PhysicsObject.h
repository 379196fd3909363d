#pragma once
// PhysicsObject: the axis-aligned box of one entity in the physics world.
//
// The box spans [position, position + size] on each axis, inclusive. The
// position lives in the owning entity (the object keeps a pointer to it and
// writes the moved position there), so moving the box moves the entity.
// Objects are created and destroyed only by their PhysicsWorld; entities
// reach theirs through PhysicsWorld::GetPhysicsObject with their physics
// handle. A default-constructed object is a blank placeholder: it belongs to
// no world and its operations do nothing.
#include "Containers/Handle.h"
#include "Containers/SmallVector.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace grm {

class PhysicsWorld;

class PhysicsObject {
public:
    PhysicsObject() = default;
    // Unfiles the box from the grid and leaves the moving list.
    ~PhysicsObject();
    PhysicsObject(const PhysicsObject&) = delete;
    PhysicsObject& operator=(const PhysicsObject&) = delete;

    // Moves the box's lower-left corner to p (world units), writing the
    // entity's position, and files it again in the grid. A non-finite p is
    // refused with a warning.
    void SetPosition(glm::vec2 p);
    // Resizes the box (world units) and files it again. A non-finite size is
    // refused with a warning.
    void SetSize(glm::vec2 s);
    // Sets the velocity in world units per 100 ms. A moving object given a
    // velocity whose components both lie strictly inside (-0.1, 0.1) stops
    // being stepped; any other call puts the object in the moving list (so
    // even a zero velocity on a resting object makes it probe every step).
    // A non-finite velocity is refused with a warning.
    void SetVelocity(glm::vec2 v);

    // Lower-left corner (world units); (0, 0) for a placeholder.
    glm::vec2 GetPosition() const { return m_position ? *m_position : glm::vec2(0.0f); }
    glm::vec2 GetSize() const { return m_size; }
    // World units per 100 ms.
    glm::vec2 GetVelocity() const { return m_velocity; }
    // The object's own handle in its physics world.
    Handle GetHandle() const { return m_handle; }
    // The owning entity's handle in the world.
    Handle GetEntity() const { return m_entity; }
    bool BlocksCollision() const { return m_blocksCollision; }
    // Whether the step moves this object (it is in the moving list).
    bool IsMoving() const { return m_moving; }
    // Row-major indices (y * columns + x) of the grid cells the box is filed in.
    // (Worked out from the world's record on each call.)
    const SmallVector<uint32_t, 4>& GetCellIndices() const;

private:
    friend class PhysicsWorld;

    PhysicsWorld* m_world = nullptr;
    // What GetCellIndices hands out (a box covers up to four cells unless it
    // is larger than a cell).
    mutable SmallVector<uint32_t, 4> m_cells;
    glm::vec2 m_velocity{0.0f};
    glm::vec2* m_position = nullptr;
    glm::vec2 m_size{0.0f};
    Handle m_handle;
    Handle m_entity;
    bool m_blocksCollision = false;
    bool m_moving = false;
    uint32_t m_movingSlot = 0; // entry in the moving list while m_moving
};

} // namespace grm
