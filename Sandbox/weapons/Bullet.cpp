/*
 * Runs one projectile from spawn to deletion: Setup and SetBulletModel fill it in, Update burns
 * its lifetime and points the model along the physics velocity, and OnCollision damages, ends or
 * explodes it. The spent flag, shared by Update and OnCollision, keeps the deletion to a single
 * request.
 */
#include "weapons/Bullet.h"

#include "Core/Maths.h"
#include "Core/Services.h"
#include "EntityTypes.h"
#include "Graphics/RenderFrontEnd.h"
#include "World/World.h"
#include "characters/Characters.h"
#include "weapons/Reach.h"

#include <algorithm>
#include <cmath>

namespace {

// Reads the velocity from the physics world; with no world or no physics object it falls back to
// the zero vector.
glm::vec2 VelocityOf(const grm::Entity& entity) {
    grm::World* world = grm::GetWorld();
    const grm::PhysicsObject* object = world ? world->GetPhysicsWorld().GetPhysicsObject(entity.GetPhysicsHandle()) : nullptr;
    return object ? object->GetVelocity() : glm::vec2(0.0f);
}

} // namespace

void Bullet::Setup(float newDamage, glm::vec2 velocity, float newLifetime, grm::Handle newOwner,
                   bool newDestroyOnCharacterHit, bool newExplosive, float radius) {
    damage = newDamage;
    lifetime = newLifetime;
    owner = newOwner;
    destroyOnCharacterHit = newDestroyOnCharacterHit;
    explosive = newExplosive;
    explosionRadius = radius;
    SetVelocity(velocity);
    SetColour(Tint);
}

void Bullet::SetBulletModel(const std::string& path, float scale, float spinOffset) {
    modelScale = scale;
    SetModel(path);
    // Reads the velocity Setup gave, so Setup must run first for the model to face its flight from
    // the start.
    SetTransform(grm::RotationZ(grm::FacingAngle(VelocityOf(*this), spinOffset), glm::vec3(modelScale)));
}

void Bullet::Update(float dt) {
    lifetime -= dt;
    // The spent check stops a second deletion request on later updates or after a hit; the spin
    // below still runs this update.
    if (lifetime < 0.0f && !spent) {
        spent = true;
        grm::GetWorld()->DeleteEntity(GetHandle());
    }
    spin += dt * SpinRate;
    SetTransform(grm::RotationZ(grm::FacingAngle(VelocityOf(*this), spin), glm::vec3(modelScale)));
}

void Bullet::Render() {
    grm::Entity::Render();
    // The light sits at the box centre at LightHeight: a bullet at (100, 40) of size 8 lights
    // (104, 44, 8).
    grm::AddPointLight(glm::vec3(GetPosition() + GetSize() * 0.5f, LightHeight), lightColour);
}

void Bullet::OnCollision(const grm::Handle& other) {
    // One bullet, one hit: once its deletion is requested it touches nothing more.
    if (spent) return;
    grm::World* world = grm::GetWorld();
    grm::Entity* entity = world->GetEntity(other);
    if (!entity) return;
    // Other bullets and the firing character, matched by uid, are passed through.
    if (entity->GetType() == EntityType_Bullet || other.uid == owner.uid) return;

    if (auto* character = dynamic_cast<Characters*>(entity)) {
        // A piercing bullet overlaps a character for several steps: it hurts
        // each character once.
        if (!HasHit(other)) {
            charactersHit.push_back(other);
            character->ChangeHealth(-damage);
        }
        // A piercing bullet stops here and flies on.
        if (!destroyOnCharacterHit) return;
    } else {
        const grm::PhysicsObject* object = world->GetPhysicsWorld().GetPhysicsObject(entity->GetPhysicsHandle());
        if (!object || !object->BlocksCollision()) return;
    }

    spent = true;
    if (explosive) Explode();
    world->DeleteEntity(GetHandle());
}

bool Bullet::HasHit(grm::Handle character) const {
    return std::find(charactersHit.begin(), charactersHit.end(), character) != charactersHit.end();
}

void Bullet::Explode() {
    const float r = explosionRadius;
    const glm::vec2 centre = GetPosition();
    for (Characters* character : CharactersWithin(centre, r)) {
        const glm::vec2 diff = character->GetPosition() - centre;
        const float distanceSq = glm::dot(diff, diff);
        // A wall on the line from the blast to the character shields it
        // (the line starts a little out from the blast, clear of the wall the
        // bullet struck).
        const float distance = std::sqrt(distanceSq);
        // Characters within ExplosionRayStart are never shielded, and the short-circuit means the
        // division by distance only happens past that distance.
        const bool shielded = distance > ExplosionRayStart &&
                              WallBetween(centre + ExplosionRayStart * (diff / distance), character->GetPosition());
        // Damage falls off with the squared distance: with radius 100, a character 50 away takes 1
        // - 2500/10000 = 75% of the damage.
        if (!shielded) character->ChangeHealth(-(1.0f - distanceSq / (r * r)) * damage);
    }
}
