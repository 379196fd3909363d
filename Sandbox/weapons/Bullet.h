#pragma once
// Bullet: a projectile fired by a RangedWeapons (8 x 8, "Bullet", type 1,
// not blocking, refused when its box would overlap a blocking box). Each
// update it counts down its lifetime (deleting itself when it runs out) and
// spins its model; each frame it draws its glowing point light. The physics
// step moves it in a straight line. A contact with a character damages it (once per character:
// a piercing bullet flies on); a contact with a blocking box ends it, and an
// explosive bullet then hurts every character around it that no wall
// shields. It never hits the character that fired it, other bullets, enemy
// weapons or anything that does not block.
//
// Units: velocity in world units per 100 ms, lifetime in milliseconds,
// spin in radians, damage in hit points.
#include "World/Entity.h"

#include "Containers/Handle.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

class Bullet : public grm::Entity {
public:
    static constexpr float SpinRate = 10.0f;   // radians per millisecond
    static constexpr float LightHeight = 8.0f; // world units above the ground
    static constexpr float ExplosionRayStart = 8.0f; // world units out from the blast
    static constexpr glm::vec3 Tint{1.0f, 1.0f, 0.0f};

    Bullet() = default;
    ~Bullet() override = default;

    // Lifetime, spin and model turn; the physics step moves it.
    void Update(float dt) override;
    // The model and its point light (once per frame, however often the
    // world steps).
    void Render() override;
    void OnCollision(const grm::Handle& other) override;

    // Called right after the bullet is created: its damage, velocity (world
    // units per 100 ms), lifetime (ms), the firing character, whether a
    // character hit ends it, whether it explodes and the explosion radius.
    void Setup(float newDamage, glm::vec2 velocity, float newLifetime, grm::Handle newOwner,
               bool newDestroyOnCharacterHit, bool newExplosive, float radius);
    // Its model, uniform scale and extra turn about z (radians).
    void SetBulletModel(const std::string& path, float scale, float spinOffset);
    void SetLightColour(glm::vec3 colour) { lightColour = colour; }

    float GetDamage() const { return damage; }
    float GetLifetime() const { return lifetime; }
    grm::Handle GetOwner() const { return owner; }
    bool DestroysOnCharacterHit() const { return destroyOnCharacterHit; }
    bool IsExplosive() const { return explosive; }
    float GetExplosionRadius() const { return explosionRadius; }
    glm::vec3 GetLightColour() const { return lightColour; }
    // A hit has ended the bullet (its deletion is requested).
    bool IsSpent() const { return spent; }

private:
    // Damages every character whose corner lies within explosionRadius of
    // the bullet's, falling off with the squared distance, unless a wall
    // lies on the ray between them.
    void Explode();
    // Whether this bullet has already damaged the character (piercing
    // bullets hurt each character once).
    bool HasHit(grm::Handle character) const;

    float spin = 0.0f;
    float damage = 0.0f;
    float lifetime = 0.0f;
    float modelScale = 0.0f;
    grm::Handle owner;
    float explosionRadius = 0.0f;
    bool destroyOnCharacterHit = true;
    bool explosive = false;
    glm::vec3 lightColour{0.0f};
    bool spent = false;
    std::vector<grm::Handle> charactersHit;
};
