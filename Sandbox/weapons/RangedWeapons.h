#pragma once
// RangedWeapons: a weapon that fires Bullet entities out of a magazine with
// a reserve and a reload, in one of four firing kinds (FiringKind). Created
// with the class defaults (PistolStats) by the player, or configured by a
// weapon pick-up or the enemy manager (Configure). Each update it counts
// down its cooldown and reload (refilling the magazine from the reserve when
// the reload ends), then follows its owner. Attack fires at most one shot per
// fireInterval; an empty magazine starts a reload instead.
//
// Units: times in milliseconds, bullet speed in world units per 100 ms,
// distances in world units, damage in hit points.
#include "weapons/WeaponStats.h"
#include "weapons/Weapons.h"

#include <glm/glm.hpp>

class RangedWeapons : public Weapons {
public:
    static constexpr float BulletSize = 8.0f;            // world units, square
    static constexpr float BulletModelScale = 16.0f;
    static constexpr float SpreadAngle = 0.5235988f;     // radians (30 degrees)
    static constexpr float SpawnCentring = 0.25f;        // of the owner's box: centres an 8 x 8 bullet on 16 x 16
    static constexpr float SpawnClearance = 0.5f;        // world units between a new bullet and its shooter's box
    static constexpr float LightConeDegrees = 45.0f;
    static constexpr glm::vec3 LightColour{10.0f, 10.0f, 10.0f};

    RangedWeapons();
    ~RangedWeapons() override = default;

    // Creates a weapon for a character to hold (no box, never refused) at
    // the position; its handle goes to `handle`. nullptr without a world.
    static RangedWeapons* SpawnHeld(glm::vec2 position, grm::Handle& handle);

    // Cooldown and reload timers, then FollowOwner.
    void Update(float dt) override;
    // The model, and with hasLight a spot light along the aim direction.
    void Render() override;
    // Fires one shot (one or three bullets), uses one cartridge and starts
    // the cooldown; false while reloading, cooling down or with an empty
    // magazine (which starts a reload). Bullets start clear of the shooter's
    // own box; when something else is in the way of every bullet of the
    // shot, nothing is fired and nothing is spent (false).
    bool Attack() override;
    // Starts (or restarts) a reload of reloadTime.
    void Reload() override;
    // "Ammo in mag: " and the magazine count.
    std::string GetMagazineText() const override;
    // "total Ammo: " and the reserve count.
    std::string GetReserveText() const override;

    // Sets every number of the weapon; the magazine and the reserve start full.
    void Configure(const RangedWeaponStats& stats);
    void Configure(float range, float fireInterval, int reserve, int magazineSize, float reloadTime,
                   float bulletSpeed, float bulletDamage, float bulletLifetime, int kind, float explosionRadius);
    // Adds maxReserve x fraction (truncated) to the reserve, at most up to maxReserve.
    void AddAmmo(float fraction);
    // The weapon's numbers as Configure takes them.
    RangedWeaponStats GetStats() const;
    // Sets the magazine and the reserve (each clamped to its size), ending a
    // reload: the weapon carried into a reloaded level.
    void SetAmmunition(int newMagazine, int newReserve);
    // Shows a model already loaded (the carried weapon's).
    void UseModel(const grm::Model* model) { m_model = model; }

    int GetMagazine() const { return magazine; }
    int GetMagazineSize() const { return magazineSize; }
    int GetReserve() const { return reserve; }
    int GetMaxReserve() const { return maxReserve; }
    bool IsReloading() const { return reloading; }
    float GetCooldown() const { return cooldown; }
    float GetFireInterval() const { return fireInterval; }
    float GetReloadTime() const { return reloadTime; }
    float GetBulletSpeed() const { return bulletSpeed; }
    float GetBulletDamage() const { return bulletDamage; }
    float GetBulletLifetime() const { return bulletLifetime; }
    float GetExplosionRadius() const { return explosionRadius; }
    FiringKind GetKind() const { return kind; }

private:
    // One bullet of the current kind at base + SpawnDistance x direction,
    // moving along velocity; false when the spawn rule refused it.
    bool FireBullet(const Characters& holder, glm::vec2 base, glm::vec2 direction, glm::vec2 velocity);
    // holdDistance, or farther where a bullet that close would touch the
    // holder's box (near the diagonals): SpawnClearance beyond it.
    float SpawnDistance(const Characters& holder, glm::vec2 base, glm::vec2 direction) const;

    int maxReserve = PistolStats.reserve;
    int magazineSize = PistolStats.magazineSize;
    int reserve = PistolStats.reserve;
    int magazine = PistolStats.magazineSize;
    float reloadTimer = 0.0f;
    float reloadTime = PistolStats.reloadTime;
    float fireInterval = PistolStats.fireInterval;
    float cooldown = 0.0f;
    float bulletSpeed = PistolStats.bulletSpeed;
    float bulletDamage = PistolStats.bulletDamage;
    float explosionRadius = PistolStats.explosionRadius;
    bool reloading = false;
    float bulletLifetime = PistolStats.bulletLifetime;
    FiringKind kind = PistolStats.kind;
};
