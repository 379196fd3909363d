/*
 * Runs a held gun: Configure or SetAmmunition set its stats and counts, Update ticks cooldown and
 * reload and follows the owner, and Attack spawns one bullet, or three for Spread, through
 * FireBullet, which places each past the holder's box with SpawnDistance and dresses it by firing
 * kind. A shot needs a loaded magazine, an elapsed cooldown and no reload under way.
 */
#include "weapons/RangedWeapons.h"

#include "Core/Assert.h"
#include "Core/Maths.h"
#include "Core/Services.h"
#include "EntityTypes.h"
#include "Graphics/RenderFrontEnd.h"
#include "World/World.h"
#include "characters/Characters.h"
#include "weapons/Bullet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// What a bullet of each firing kind looks like and does.
struct BulletLook {
    bool destroyOnCharacterHit;
    bool explosive;
    const char* model;
    glm::vec3 lightColour;
};

// Spread bullets share the single look; the function-local statics keep the returned references
// valid.
const BulletLook& LookOf(FiringKind kind) {
    static const BulletLook single{true, false, "models/Weapons/diamond_teamYellow.gltf.glb", {1.0f, 0.2f, 0.08f}};
    static const BulletLook piercing{false, false, "models/Weapons/diamond_teamBlue.gltf.glb", {0.08f, 1.0f, 0.08f}};
    static const BulletLook explosive{true, true, "models/Weapons/diamond_teamRed.gltf.glb", {1.0f, 0.08f, 0.08f}};
    switch (kind) {
    case FiringKind::Piercing: return piercing;
    case FiringKind::Explosive: return explosive;
    case FiringKind::Single:
    case FiringKind::Spread: break;
    }
    return single;
}

} // namespace

RangedWeapons::RangedWeapons() {
    aimDirection = {1.0f, 0.0f};
    range = PistolStats.range;
}

RangedWeapons* RangedWeapons::SpawnHeld(glm::vec2 position, grm::Handle& handle) {
    grm::World* world = grm::GetWorld();
    if (!world) return nullptr;
    grm::SpawnInfo info;
    info.position = position;
    info.size = {0.0f, 0.0f};
    info.name = "RangedWeapons";
    info.blocksCollision = false;
    info.type = EntityType_PlayerWeapon;
    // The handle parameter is written with the new entity's id for the caller.
    handle = world->CreateEntity<RangedWeapons>(std::move(info), grm::SpawnRule_Always);
    return static_cast<RangedWeapons*>(world->GetEntity(handle));
}

void RangedWeapons::Update(float dt) {
    if (cooldown > 0.0f) cooldown -= dt;
    if (reloading) {
        reloadTimer -= dt;
        // The reload ends on the first update after the timer drops below zero: with magazineSize
        // 12, 3 in the magazine and 20 in reserve, the magazine gets 12 and the reserve keeps 11;
        // with 5 in reserve it gets 8 and the reserve 0.
        if (reloadTimer < 0.0f) {
            reloading = false;
            const int loaded = std::min(magazineSize, reserve + magazine);
            reserve = reserve + magazine - loaded;
            magazine = loaded;
        }
    }
    FollowOwner();
}

void RangedWeapons::Render() {
    Weapons::Render();
    if (!hasLight) return;
    // The spot light sits at the weapon's position on the ground and points along aimDirection.
    grm::AddSpotLight(glm::vec3(GetPosition(), 0.0f), glm::vec3(aimDirection, 0.0f), LightConeDegrees, LightColour);
}

bool RangedWeapons::Attack() {
    if (reloading) return false;
    // An empty magazine starts a reload instead of firing.
    if (magazine < 1) {
        Reload();
        return false;
    }
    if (cooldown > 0.0f) return false;
    Characters* holder = FindOwner();
    if (!holder) return false;

    const glm::vec2 facing = holder->GetFacing();
    const glm::vec2 base = holder->GetPosition() + holder->GetSize() * SpawnCentring;
    // The main bullet is placed along the holder's facing but flies along aimDirection.
    bool fired = FireBullet(*holder, base, facing, bulletSpeed * aimDirection);
    if (kind == FiringKind::Spread) {
        for (float angle : {SpreadAngle, -SpreadAngle}) {
            const glm::vec2 side = grm::Rotate2D(facing, angle);
            // FireBullet comes first so every side bullet is tried even after a success; fired
            // stays true if any bullet spawned.
            fired = FireBullet(*holder, base, side, bulletSpeed * side) || fired;
        }
    }
    // Something in the way of every bullet: nothing left the weapon.
    if (!fired) return false;
    // One volley costs one round and one fireInterval, whether it spawned one bullet or three.
    cooldown = fireInterval;
    magazine -= 1;
    return true;
}

float RangedWeapons::SpawnDistance(const Characters& holder, glm::vec2 base, glm::vec2 direction) const {
    // The bullet's centre relative to the holder's at distance 0; the bullet
    // is clear once it lies beyond the holder's box on one axis.
    const glm::vec2 start = base + glm::vec2(BulletSize * 0.5f) - (holder.GetPosition() + holder.GetSize() * 0.5f);
    const glm::vec2 reach = (holder.GetSize() + glm::vec2(BulletSize)) * 0.5f + glm::vec2(SpawnClearance);
    float clear = std::numeric_limits<float>::infinity();
    // Per axis, solves start + t*d = plus or minus reach for t and keeps the smallest, the first
    // axis on which the bullet leaves the box: with start zero, direction (1, 0), a 32-wide
    // holder, BulletSize 8 and SpawnClearance 2, t is 16 + 4 + 2 = 22.
    for (int axis = 0; axis < 2; ++axis) {
        const float d = direction[axis];
        if (d > 0.0f) clear = std::min(clear, (reach[axis] - start[axis]) / d);
        if (d < 0.0f) clear = std::min(clear, (reach[axis] + start[axis]) / -d);
    }
    // A zero direction leaves clear infinite and falls back to holdDistance; otherwise the result
    // is never under holdDistance.
    return std::isfinite(clear) ? std::max(holdDistance, clear) : holdDistance;
}

bool RangedWeapons::FireBullet(const Characters& holder, glm::vec2 base, glm::vec2 direction, glm::vec2 velocity) {
    grm::World* world = grm::GetWorld();
    if (!world) return false;
    grm::SpawnInfo info;
    info.position = base + SpawnDistance(holder, base, direction) * direction;
    info.size = {BulletSize, BulletSize};
    info.name = "Bullet";
    info.blocksCollision = false;
    info.type = EntityType_Bullet;
    const grm::Handle handle = world->CreateEntity<Bullet>(info, grm::SpawnRule_NoOverlap);
    // A uid of 0 is treated as no entity, as when the NoOverlap rule refuses a bullet that would
    // overlap.
    auto* bullet = static_cast<Bullet*>(handle.uid != 0 ? world->GetEntity(handle) : nullptr);
    if (!bullet) return false;
    const BulletLook& look = LookOf(kind);
    const float radius = kind == FiringKind::Explosive ? explosionRadius : 0.0f;
    bullet->Setup(bulletDamage, velocity, bulletLifetime, owner, look.destroyOnCharacterHit, look.explosive, radius);
    // Setup comes first because SetBulletModel turns the model from the velocity Setup set.
    bullet->SetBulletModel(look.model, BulletModelScale, 0.0f);
    bullet->SetLightColour(look.lightColour);
    return true;
}

void RangedWeapons::Reload() {
    // Only arms the timer; Update moves the rounds when it expires.
    reloadTimer = reloadTime;
    reloading = true;
}

std::string RangedWeapons::GetMagazineText() const { return "Ammo in mag: " + std::to_string(magazine); }

std::string RangedWeapons::GetReserveText() const { return "total Ammo: " + std::to_string(reserve); }

RangedWeaponStats RangedWeapons::GetStats() const {
    return {range,       fireInterval, maxReserve,     magazineSize, reloadTime,
            bulletSpeed, bulletDamage, bulletLifetime, kind,         explosionRadius};
}

void RangedWeapons::SetAmmunition(int newMagazine, int newReserve) {
    // The counts are clamped to the weapon's limits, and any reload under way is cancelled.
    magazine = std::clamp(newMagazine, 0, magazineSize);
    reserve = std::clamp(newReserve, 0, maxReserve);
    reloading = false;
    reloadTimer = 0.0f;
}

void RangedWeapons::Configure(const RangedWeaponStats& stats) {
    range = stats.range;
    fireInterval = stats.fireInterval;
    // Configuring fills both the reserve and the magazine to their new maximums.
    maxReserve = reserve = stats.reserve;
    magazineSize = magazine = stats.magazineSize;
    reloadTime = stats.reloadTime;
    bulletSpeed = stats.bulletSpeed;
    bulletDamage = stats.bulletDamage;
    bulletLifetime = stats.bulletLifetime;
    kind = stats.kind;
    explosionRadius = stats.explosionRadius;
}

void RangedWeapons::Configure(float newRange, float newFireInterval, int newReserve, int newMagazineSize,
                              float newReloadTime, float newBulletSpeed, float newBulletDamage,
                              float newBulletLifetime, int newKind, float newExplosionRadius) {
    // Integer kinds must run from 0 up to FiringKind::Explosive before the cast to the enum.
    GRM_ASSERT(newKind >= 0 && newKind <= static_cast<int>(FiringKind::Explosive), "kind >= 0 && kind <= 3");
    Configure(RangedWeaponStats{newRange, newFireInterval, newReserve, newMagazineSize, newReloadTime, newBulletSpeed,
                                newBulletDamage, newBulletLifetime, static_cast<FiringKind>(newKind),
                                newExplosionRadius});
}

void RangedWeapons::AddAmmo(float fraction) {
    // Truncated toward zero, then kept to the 16-bit range the counts allow.
    const auto amount = static_cast<int16_t>(static_cast<int>(static_cast<float>(maxReserve) * fraction));
    reserve = std::min(maxReserve, reserve + amount);
}
