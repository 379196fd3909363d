// Ranged weapons: firing rate, magazines and reloads, the spread, bullet
// range, ammunition and the display texts, with the weapon held by a
// character that pulls the trigger in every update.
#include "EntityWorld.h"

#include "weapons/Bullet.h"


namespace {

using test::Dummy;

class RangedWeaponsTest : public test::EntityWorld {
protected:
    // A character at (100, 500) facing +x that holds the trigger down, and
    // the times (ms) at which its shots went off.
    RangedWeapons& Shooter(const RangedWeaponStats& stats) {
        Dummy& shooter = AddCharacter({100, 500});
        RangedWeapons& weapon = Arm(shooter, stats);
        shooter.onUpdate = [this, &weapon](Dummy&) {
            if (weapon.Attack()) shots.push_back(clock);
        };
        return weapon;
    }
    void Advance(float ms) {
        for (float end = clock + ms; clock < end; clock += Dt) world.Update(Dt);
    }

    float clock = 0.0f;
    std::vector<float> shots;
};

TEST_F(RangedWeaponsTest, TheStartingStaffFiresFiveMagazinesOfThirtyThenOnlyReloads) {
    RangedWeapons& weapon = Shooter(PistolStats);
    Advance(30 * 500.0f);
    ASSERT_EQ(shots.size(), 30u);
    for (size_t i = 1; i < shots.size(); ++i) EXPECT_FLOAT_EQ(shots[i] - shots[i - 1], 500.0f) << "shot " << i;

    // The trigger pulled on the empty magazine starts a reload of 1000 ms
    // (without waiting for the cooldown); the next magazine follows.
    Advance(8000.0f);
    ASSERT_GT(shots.size(), 30u);
    const float gap = shots[30] - shots[29];
    EXPECT_GE(gap, 1000.0f);
    EXPECT_LE(gap, 1000.0f + 3 * Dt);

    Advance(80000.0f);
    EXPECT_EQ(shots.size(), 150u);
    EXPECT_EQ(weapon.GetMagazine(), 0);
    EXPECT_EQ(weapon.GetReserve(), 0);
    // Out of cartridges, every trigger pull starts another reload.
    bool sawReload = false;
    for (int i = 0; i < 100; ++i) {
        Advance(Dt);
        sawReload = sawReload || weapon.IsReloading();
    }
    EXPECT_TRUE(sawReload);
    EXPECT_EQ(shots.size(), 150u);
}

TEST_F(RangedWeaponsTest, AReloadFillsTheMagazineFromTheReserve) {
    struct Case {
        int reserve, magazineSize, shotsFired;
        int magazineAfter, reserveAfter;
    };
    const Case cases[] = {
        {5, 30, 18, 17, 0},   // 12 loaded + 5 in reserve
        {120, 30, 30, 30, 90},
        {120, 30, 0, 30, 120}, // a full magazine still reloads, changing nothing
        {0, 4, 4, 0, 0},       // nothing left: the magazine stays empty
    };
    for (const Case& c : cases) {
        Dummy& holder = AddCharacter({100, 300});
        const grm::Handle handle = world.CreateEntity<RangedWeapons>({{100, 300}, {0, 0}, "RangedWeapons", false, 2},
                                                                     grm::SpawnRule_Always);
        auto& weapon = static_cast<RangedWeapons&>(*world.GetEntity(handle));
        weapon.Configure(100, 0, c.reserve, c.magazineSize, 1000, 20, 50, 100, 0, 0);
        holder.EquipWeapon(handle);
        for (int i = 0; i < c.shotsFired; ++i) ASSERT_TRUE(weapon.Attack());
        weapon.Reload();
        Step(1000 / static_cast<int>(Dt)); // 1000 ms: the timer is not yet below 0
        EXPECT_TRUE(weapon.IsReloading());
        EXPECT_FALSE(weapon.Attack());
        Step();
        EXPECT_FALSE(weapon.IsReloading());
        EXPECT_EQ(weapon.GetMagazine(), c.magazineAfter) << c.reserve << " + " << c.magazineSize - c.shotsFired;
        EXPECT_EQ(weapon.GetReserve(), c.reserveAfter);
        EXPECT_EQ(weapon.GetMagazineText(), "Ammo in mag: " + std::to_string(c.magazineAfter));
        EXPECT_EQ(weapon.GetReserveText(), "total Ammo: " + std::to_string(c.reserveAfter));
        holder.Die();
        Step();
    }
}

TEST_F(RangedWeaponsTest, TheShotgunFiresThreeBulletsForOneCartridge) {
    RangedWeapons& weapon = Shooter(ShotgunStats);
    Step();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(weapon.GetMagazine(), ShotgunStats.magazineSize - 1);
    const std::vector<grm::Handle> bullets = Bullets();
    ASSERT_EQ(bullets.size(), 3u);
    std::vector<glm::vec2> velocities;
    for (grm::Handle handle : bullets) {
        const grm::Entity& bullet = *world.GetEntity(handle);
        velocities.push_back(world.GetPhysicsWorld().GetPhysicsObject(bullet.GetPhysicsHandle())->GetVelocity());
    }
    const glm::vec2 expected[] = {{15.0f, 0.0f}, {12.990381f, 7.5f}, {12.990381f, -7.5f}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(velocities[i].x, expected[i].x, 1e-4f) << "bullet " << i;
        EXPECT_NEAR(velocities[i].y, expected[i].y, 1e-4f) << "bullet " << i;
    }
}

TEST_F(RangedWeaponsTest, EachFiringKindHasItsBullet) {
    struct Case {
        RangedWeaponStats stats;
        bool piercing, explosive;
        float radius;
        glm::vec3 light;
    };
    const Case cases[] = {
        {PistolStats, false, false, 0.0f, {1.0f, 0.2f, 0.08f}},
        {SniperStats, true, false, 0.0f, {0.08f, 1.0f, 0.08f}},
        {RpgStats, false, true, 100.0f, {1.0f, 0.08f, 0.08f}},
    };
    for (const Case& c : cases) {
        RangedWeapons& weapon = Shooter(c.stats);
        Step();
        const std::vector<grm::Handle> bullets = Bullets();
        ASSERT_EQ(bullets.size(), 1u);
        const auto& bullet = static_cast<const Bullet&>(*world.GetEntity(bullets[0]));
        EXPECT_EQ(bullet.GetDamage(), c.stats.bulletDamage);
        EXPECT_EQ(bullet.DestroysOnCharacterHit(), !c.piercing);
        EXPECT_EQ(bullet.IsExplosive(), c.explosive);
        EXPECT_EQ(bullet.GetExplosionRadius(), c.radius);
        EXPECT_EQ(bullet.GetLightColour(), c.light);
        EXPECT_EQ(bullet.GetOwner(), weapon.GetOwner());
        EXPECT_NE(bullet.GetModel(), nullptr);
        // Centred on the 16 x 16 shooter, 16 units along its facing.
        EXPECT_EQ(bullet.GetPosition(), glm::vec2(100 + 4 + 16, 500 + 4) + glm::vec2(c.stats.bulletSpeed * Dt * 0.01f, 0));
        world.DeleteEntity(bullets[0]);
        world.DeleteEntity(weapon.GetOwner());
        Step();
    }
}

TEST_F(RangedWeaponsTest, ABulletFliesSpeedTimesLifetime) {
    struct Case {
        float speed, lifetime, distance;
    };
    const Case cases[] = {{20, 1000, 200}, {10, 500, 50}, {40, 2000, 800}};
    for (const Case& c : cases) {
        RangedWeaponStats stats = PistolStats;
        stats.bulletSpeed = c.speed;
        stats.bulletLifetime = c.lifetime;
        stats.fireInterval = 100000;
        Shooter(stats);
        Step();
        ASSERT_EQ(Bullets().size(), 1u);
        const grm::Handle bullet = Bullets()[0];
        const glm::vec2 start = world.GetEntity(bullet)->GetPosition() - glm::vec2(c.speed * Dt * 0.01f, 0);
        glm::vec2 last = start;
        int updates = 0;
        while (world.GetEntitiesByName("Bullet").size() == 1 && updates < 10000) {
            last = world.GetEntity(bullet)->GetPosition();
            Step();
            ++updates;
        }
        // Gone within one step of its range.
        EXPECT_GE(last.x - start.x, c.distance) << c.speed << " x " << c.lifetime;
        EXPECT_LE(last.x - start.x, c.distance + c.speed * Dt * 0.01f) << c.speed << " x " << c.lifetime;
        world.DeleteEntity(world.GetEntitiesByName("Dummy")[0]);
        Step();
    }
}

TEST_F(RangedWeaponsTest, AShotBlockedByAWallSpendsNothingUntilTheWayIsClear) {
    // The bullet's box would overlap the wall: nothing is fired, the
    // cartridge stays and no cooldown starts; once the wall is gone the
    // next pull of the trigger fires.
    const grm::Handle wall = AddWall({100 + 16, 490}, {16, 32});
    RangedWeapons& weapon = Shooter(PistolStats);
    Step(3);
    EXPECT_TRUE(shots.empty());
    EXPECT_TRUE(Bullets().empty());
    EXPECT_EQ(weapon.GetMagazine(), 30);
    EXPECT_LE(weapon.GetCooldown(), 0.0f);
    world.DeleteEntity(wall);
    Step();
    Step();
    EXPECT_EQ(shots.size(), 1u);
    EXPECT_EQ(Bullets().size(), 1u);
    EXPECT_EQ(weapon.GetMagazine(), 29);
}

TEST_F(RangedWeaponsTest, AmmunitionAddsATenthOfTheMaximumReserve) {
    struct Case {
        RangedWeaponStats stats;
        int added;
    };
    const Case cases[] = {{PistolStats, 12}, {AssaultRifleStats, 12}, {RifleStats, 12},
                          {ShotgunStats, 5}, {SniperStats, 2},        {RpgStats, 2}};
    for (const Case& c : cases) {
        RangedWeaponStats quick = c.stats;
        quick.fireInterval = 0;
        Dummy& holder = AddCharacter({100, 300});
        RangedWeapons& weapon = Arm(holder, quick);
        weapon.AddAmmo(0.1f);
        EXPECT_EQ(weapon.GetReserve(), c.stats.reserve) << "capped at the maximum";
        // Empty one magazine and reload: the reserve drops by a magazine.
        for (int i = 0; i < c.stats.magazineSize; ++i) ASSERT_TRUE(weapon.Attack());
        weapon.Reload();
        Run(c.stats.reloadTime + 2 * Dt);
        ASSERT_EQ(weapon.GetReserve(), c.stats.reserve - c.stats.magazineSize);
        weapon.AddAmmo(0.1f);
        EXPECT_EQ(weapon.GetReserve(), std::min(c.stats.reserve, c.stats.reserve - c.stats.magazineSize + c.added))
            << "reserve " << c.stats.reserve;
        holder.Die();
        Step();
    }
}

TEST_F(RangedWeaponsTest, TheWeaponFollowsItsOwnerAndGoesWithIt) {
    Dummy& holder = AddCharacter({100, 300});
    RangedWeapons& weapon = Arm(holder, PistolStats);
    // At the owner's side at once: offset (8, 8) plus 16 along the facing.
    EXPECT_EQ(weapon.GetPosition(), glm::vec2(100 + 8 + 16, 300 + 8));
    holder.Face({0, 1});
    Step();
    EXPECT_EQ(weapon.GetAimDirection(), glm::vec2(0, 1));
    EXPECT_EQ(weapon.GetPosition(), glm::vec2(100 + 8, 300 + 8 + 16));
    // Its owner gone, the weapon deletes itself in its next update.
    world.DeleteEntity(holder.GetHandle());
    Step();
    EXPECT_EQ(world.GetEntitiesByName("RangedWeapons").size(), 1u);
    Step();
    EXPECT_TRUE(world.GetEntitiesByName("RangedWeapons").empty());
}

} // namespace
