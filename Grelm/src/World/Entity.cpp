/*
 * Binds each entity to a physics object in its world, which from then on writes the entity's
 * position; the setters route moves and resizes through that object and unindex the entity from
 * the world's static index before the change and index it again after.
 */
#include "World/Entity.h"

#include "Core/Assert.h"
#include "Core/DebugWindow.h"
#include "Core/Log.h"
#include "Core/StateHash.h"
#include "Core/Services.h"
#include "Graphics/RenderFrontEnd.h"
#include "ResourceManager/ResourceManager.h"
#include "World/PhysicsWorld.h"
#include "World/World.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <string_view>
#include <typeinfo>

namespace grm {
namespace {

// Models and cubes are 16 units high.
constexpr float kModelHeight = 16.0f;

glm::mat4 Scale(float x, float y, float z) { return glm::scale(glm::mat4(1.0f), glm::vec3(x, y, z)); }

} // namespace

// A placeholder keeps the 16-unit cube scale; Initialize replaces it with the box size.
Entity::Entity() : m_transform(Scale(16.0f, 16.0f, kModelHeight)) {}

Entity::~Entity() {
    // Only a spawned entity (non-zero UID, with a world) owns a physics object to delete.
    if (m_handle.uid != 0 && m_world) m_world->GetPhysicsWorld().DeletePhysicsObject(m_physics);
}

void Entity::Update(float dt) { (void)dt; }

void Entity::Render() {
    // For example a box at (32, 48) of size (16, 16) is drawn around (40, 56).
    const glm::vec2 centre = m_position + m_size * 0.5f;
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(centre, 0.0f)) * m_transform;
    if (m_model) {
        DrawModel(model, m_model, m_colour);
    } else {
        DrawCube(model, m_colour);
    }
}

void Entity::Initialize(SpawnInfo info, const Handle& handle) {
    GRM_ASSERT(m_world != nullptr, "Entity::Initialize is called by World::CreateEntity");
    m_handle = handle;
    m_position = info.position;
    m_name = std::move(info.name);
    m_type = info.type;
    m_size = info.size;
    // The physics object is given the address of m_position, through which it writes the entity's
    // position.
    m_physics = m_world->GetPhysicsWorld().CreatePhysicsObject(handle, &m_position, info.size, info.blocksCollision);
    m_transform = Scale(m_size.x, m_size.y, kModelHeight);
}

void Entity::OnCollision(const Handle& other) { (void)other; }

void Entity::HashState(StateHash& hash) const {
    // The dynamic type's name goes in first, so two classes with equal boxes hash differently.
    hash.Add(std::string_view(typeid(*this).name()));
    hash.Add(m_position);
    hash.Add(m_size);
    const PhysicsObject* object = m_world ? m_world->GetPhysicsWorld().GetPhysicsObject(m_physics) : nullptr;
    // Without a physics object a zero velocity is hashed, so the hash keeps the same layout.
    hash.Add(object ? object->GetVelocity() : glm::vec2(0.0f));
}

void Entity::DrawDebugInfo() {
    debug::SetWindowSize(250.0f, 210.0f);
    debug::Text("Type: %i", int(m_type));
    debug::Text("Position: %.0f ; %.0f", double(m_position.x), double(m_position.y));
    debug::Text("Size: %.0f ; %.0f", double(m_size.x), double(m_size.y));
    debug::Text("Handle(Index, UID): %i ; %i", int(m_handle.index), int(m_handle.uid));
    if (!m_world) return;
    if (const PhysicsObject* object = m_world->GetPhysicsWorld().GetPhysicsObject(m_physics))
        debug::Text("%s", object->BlocksCollision() ? "Blocks Collision: yes" : "Blocks Collision: no");
}

void Entity::SetModel(const std::string& path) { m_model = GetResourceManager().LoadModel("./resources/" + path); }

// Scales relative to the current size; a later SetSize resets the transform and drops this scale.
void Entity::SetModelScale(glm::vec3 s) { m_transform = Scale(s.x * m_size.x, s.y * m_size.y, s.z * kModelHeight); }

void Entity::SetPosition(glm::vec2 p) {
    if (!m_world) return;
    // Unindexing before the move and indexing again after it lets the world file the entity by its
    // new position; an entity that was not indexed stays out.
    const bool indexed = m_world->Unindex(*this);
    if (PhysicsObject* object = m_world->GetPhysicsWorld().GetPhysicsObject(m_physics)) object->SetPosition(p);
    if (indexed) m_world->IndexCreated(*this);
}

void Entity::SetSize(glm::vec2 s) {
    if (!std::isfinite(s.x) || !std::isfinite(s.y)) {
        Log(LogWarning, "Entity::SetSize refused a non-finite size");
        return;
    }
    // The size changes even without a world; only a spawned entity has a physics object and an
    // index entry to update.
    const bool indexed = m_world && m_world->Unindex(*this);
    m_size = s;
    m_transform = Scale(s.x, s.y, kModelHeight);
    if (!m_world) return;
    if (PhysicsObject* object = m_world->GetPhysicsWorld().GetPhysicsObject(m_physics)) object->SetSize(s);
    if (indexed) m_world->IndexCreated(*this);
}

void Entity::SetVelocity(glm::vec2 v) {
    if (!m_world) return;
    // An indexed entity that starts moving is reported to the world before its physics object
    // takes the velocity.
    if (m_indexed && v != glm::vec2(0.0f)) m_world->StaticTypeMoves(*this);
    if (PhysicsObject* object = m_world->GetPhysicsWorld().GetPhysicsObject(m_physics)) object->SetVelocity(v);
}

} // namespace grm
