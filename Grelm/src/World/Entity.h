#pragma once
// Entity: the base of every object that lives in a world (player, enemies,
// weapons, bullets, pick-ups, walls, the objective).
//
// An entity is an axis-aligned box on the ground plane: its position is the
// box's lower-left corner and its size the box's width and height, in world
// units. The world creates entities through World::CreateEntity<T>, calls
// Update and Render once per frame, reports contacts through OnCollision and
// destroys them at the end of the update in which their deletion was
// requested (World::DeleteEntity; entities never delete themselves).
//
// Each spawned entity owns one PhysicsObject, which moves it: game code sets
// a velocity and the physics step writes the new position. A
// default-constructed entity is a blank placeholder (UID 0) that owns
// nothing; the world puts one in every freed slot.
//
// Derived classes override the virtual operations; overrides of Initialize
// run Entity::Initialize first.
#include "Containers/Handle.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>

namespace grm {

class StateHash;
class World;
struct Model;

// The description an entity is created from (passed by value).
struct SpawnInfo {
    glm::vec2 position{0.0f};     // lower-left corner, world units
    glm::vec2 size{0.0f};         // width, height, world units
    std::string name;             // looked up by World::GetEntitiesByName
    bool blocksCollision = false; // whether the box stops other blocking boxes
    int32_t type = 0;             // the game's entity type number
};

class Entity {
public:
    Entity();
    // A spawned entity deletes its collision object; a placeholder touches nothing.
    virtual ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // Once per frame from World::Update; dt in milliseconds. Does nothing here.
    virtual void Update(float dt);
    // Once per frame from World::Render: draws the model, or a cube when there
    // is none, on the ground and centred on the box.
    virtual void Render();
    // Called once by World::CreateEntity with the new handle: takes over the
    // description and creates the collision object.
    virtual void Initialize(SpawnInfo info, const Handle& handle);
    // Called inside the physics step when this entity's box touched the box
    // of the entity other. Must not destroy entities (use DeleteEntity).
    virtual void OnCollision(const Handle& other);
    // Adds the entity's state to a run's hash: its class, position and
    // velocity. Classes with state of their own (health, ammunition) add it
    // after calling this.
    virtual void HashState(StateHash& hash) const;
    // Writes the entity's debug lines into the current Dear ImGui window,
    // which the caller has opened.
    virtual void DrawDebugInfo();

    // Uses the model loaded from "./resources/" + path (shared, never owned).
    void SetModel(const std::string& path);
    // Model scale relative to the box: (s.x * width, s.y * height, s.z * 16).
    void SetModelScale(glm::vec3 s);
    // Moves the box's lower-left corner to p (world units).
    void SetPosition(glm::vec2 p);
    // Resizes the box (world units); the model is scaled to (s.x, s.y, 16).
    void SetSize(glm::vec2 s);
    // Velocity in world units per 100 ms (see PhysicsObject::SetVelocity).
    void SetVelocity(glm::vec2 v);

    // Lower-left corner of the box, world units.
    glm::vec2 GetPosition() const { return m_position; }
    // Width and height of the box, world units.
    glm::vec2 GetSize() const { return m_size; }
    int32_t GetType() const { return m_type; }
    const std::string& GetName() const { return m_name; }
    // The entity's own handle in its world.
    Handle GetHandle() const { return m_handle; }
    // The entity's collision object in the world's PhysicsWorld.
    Handle GetPhysicsHandle() const { return m_physics; }
    // Tint (r, g, b) passed with every draw command.
    glm::vec3 GetColour() const { return m_colour; }
    void SetColour(glm::vec3 colour) { m_colour = colour; }
    // Model transform applied before the translation to the box's centre.
    const glm::mat4& GetTransform() const { return m_transform; }
    void SetTransform(const glm::mat4& transform) { m_transform = transform; }
    // The model drawn, or nullptr for a cube.
    const Model* GetModel() const { return m_model; }
    // The world that spawned this entity (nullptr for a placeholder).
    World* GetOwnerWorld() const { return m_world; }

protected:
    glm::vec3 m_colour{1.0f};
    std::string m_name;
    const Model* m_model = nullptr;
    glm::mat4 m_transform;
    int32_t m_type = 0;

private:
    friend class World;
    Handle m_physics;
    Handle m_handle;
    // Written only by the collision object (move the entity with SetPosition
    // or a velocity), which keeps a pointer to it: it must not move while the
    // entity lives (entities are heap objects and never copied).
    glm::vec2 m_position{0.0f};
    glm::vec2 m_size{0.0f};
    World* m_world = nullptr; // set by World::CreateEntity before Initialize
    bool m_indexed = false;   // filed in the world's static cell index
};

} // namespace grm
