// The enemy manager: setting enemies up by kind, grouping, reinforcements,
// removal, group forces and the drop roll.
#include "Sandbox/EnemyFixture.h"

#include "ai/StateMachine.h"
#include "weapons/Melee.h"
#include "weapons/RangedWeapons.h"

#include "Core/Random.h"
#include "World/World.h"

#include <gtest/gtest.h>

namespace {

using test::EnemyLevel;

TEST(EnemyManager, SetsEachKindUpWithItsStatesWeaponAndRanges) {
    EnemyLevel level;
    // At (900, 900) the player is more than 800 units from every enemy here, well outside the
    // 300-unit active range checked below.
    level.SpawnPlayer({900.0f, 900.0f});
    const grm::Handle knight = level.SpawnEnemy("Enemy", {100.0f, 100.0f});
    const grm::Handle barbarian = level.SpawnEnemy("RangedEnemy", {300.0f, 100.0f});
    const grm::Handle guard = level.SpawnEnemy("EnemyNoWander", {500.0f, 100.0f});
    // "Visitor" is no kind the manager knows: it is still handed over, but gets no state machine
    // or weapon, as checked after the loop.
    const grm::Handle stranger = level.SpawnEnemy("Visitor", {700.0f, 100.0f});
    level.Manage({knight, barbarian, guard, stranger});

    // The expected setup of one kind: its starting state, its weapon's range and whether that
    // weapon is a RangedWeapons.
    struct Case {
        grm::Handle enemy;
        const char* state;
        float weaponRange;
        bool ranged;
    } cases[] = {
        {knight, "WanderState", 50.0f, false},
        {barbarian, "WanderState", 150.0f, true},
        {guard, "WaitState", 50.0f, false},
    };
    // Sight, group and active ranges are the same for every kind; only the state and the weapon
    // differ from case to case.
    for (const Case& c : cases) {
        const Enemies& enemy = level.Enemy(c.enemy);
        SCOPED_TRACE(enemy.GetName());
        EXPECT_EQ(level.StateOf(c.enemy), c.state);
        EXPECT_EQ(enemy.GetTarget(), level.player);
        EXPECT_EQ(enemy.GetSightRange(), 200.0f);
        EXPECT_EQ(enemy.GetGroupRadius(), 50.0f);
        EXPECT_EQ(enemy.GetActiveRange(), 300.0f);
        const Weapons* weapon = enemy.FindWeapon();
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->GetRange(), c.weaponRange);
        EXPECT_EQ(enemy.WeaponRange(), c.weaponRange);
        // The dynamic_cast tells the barbarian's ranged weapon apart from the melee weapons
        // without naming their concrete class.
        EXPECT_EQ(dynamic_cast<const RangedWeapons*>(weapon) != nullptr, c.ranged);
        EXPECT_EQ(weapon->GetOwner(), c.enemy);
        EXPECT_NE(enemy.GetModel(), nullptr);
    }
    // Any other name is left alone.
    EXPECT_EQ(level.Enemy(stranger).GetStateMachine(), nullptr);
    EXPECT_EQ(level.Enemy(stranger).FindWeapon(), nullptr);
    EXPECT_EQ(level.Enemy(stranger).WeaponRange(), 0.0f);

    // A weapon handed over later brings its own range; without one, none.
    const grm::Handle longAxe = level.world.CreateEntity<Melee>(
        EnemyLevel::Box({100, 100}, {0, 0}, false, "Melee", EntityType_Bullet), grm::SpawnRule_Always);
    // The first value given to SetMeleeStats is the range the knight then reports, 80 here against
    // its own axe's 50.
    static_cast<Melee&>(*level.world.GetEntity(longAxe)).SetMeleeStats(80.0f, 10.0f, 0.5f);
    level.Enemy(knight).EquipWeapon(longAxe);
    EXPECT_EQ(level.Enemy(knight).WeaponRange(), 80.0f);
    // The zero-length Update carries the deletion out without advancing time; afterwards the
    // knight's weapon handle finds nothing, so its range is 0.
    level.world.DeleteEntity(longAxe);
    level.world.Update(0.0f);
    EXPECT_EQ(level.Enemy(knight).WeaponRange(), 0.0f);
    EXPECT_FALSE(level.Enemy(knight).InWeaponRange());
}

TEST(EnemyManager, TheSameSeedSetsTheSameEnemiesUpTheSameWay) {
    glm::vec2 velocities[2];
    // Two separate levels built the same way and seeded with 777; the knight's starting velocity
    // is the random outcome compared.
    for (glm::vec2& velocity : velocities) {
        EnemyLevel level;
        level.SpawnPlayer({900.0f, 900.0f});
        const grm::Handle knight = level.SpawnEnemy("Enemy", {100.0f, 100.0f});
        level.Manage({knight}, 777u);
        velocity = level.Enemy(knight).GetVelocity2D();
    }
    EXPECT_EQ(velocities[0], velocities[1]);
    EXPECT_GT(velocities[0].x, 0.0f); // wanderers start drifting into the positive quadrant
    EXPECT_GT(velocities[0].y, 0.0f);
}

// Every kind's group radius is 50, so the summed radii are 100: at 99 apart the two group, at
// exactly 100 they do not, so the comparison is strict.
TEST(EnemyManager, EnemiesCloserThanTheirSummedRadiiGroup) {
    struct Case {
        float apart;
        bool grouped;
    } cases[] = {{99.0f, true}, {100.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.apart);
        EnemyLevel level;
        level.SpawnPlayer({900.0f, 900.0f});
        const grm::Handle a = level.SpawnEnemy("Enemy", {100.0f, 100.0f});
        const grm::Handle b = level.SpawnEnemy("Enemy", {100.0f + c.apart, 100.0f});
        EnemyManager& enemies = level.Manage({a, b});
        if (c.grouped) {
            ASSERT_EQ(enemies.GetGroups().size(), 1u);
            // The partner found first opens the group, the enemy whose turn it is follows.
            EXPECT_EQ(enemies.GetGroups()[0], (std::vector<grm::Handle>{b, a}));
            // The group id is the group's index in GetGroups, so the only group is 0; -1 below
            // means ungrouped.
            EXPECT_EQ(level.Enemy(a).GetGroupId(), 0);
            EXPECT_EQ(level.Enemy(b).GetGroupId(), 0);
        } else {
            EXPECT_TRUE(enemies.GetGroups().empty());
            EXPECT_EQ(level.Enemy(a).GetGroupId(), -1);
            EXPECT_EQ(level.Enemy(b).GetGroupId(), -1);
        }
    }
}

TEST(EnemyManager, EnemiesJoinTheFirstGroupTheyAreFoundNextToAndGroupsNeverMerge) {
    EnemyLevel level;
    level.SpawnPlayer({900.0f, 900.0f});
    // In list order: A, B far right of A, C between them, D right of B, and a
    // pair E, F far away.
    const grm::Handle a = level.SpawnEnemy("Enemy", {100.0f, 100.0f});
    // Gaps along the row: A to C, C to B and B to D are each 75, under the summed radii of 100,
    // while A to B and C to D are 150; E and F are 50 apart.
    const grm::Handle b = level.SpawnEnemy("Enemy", {250.0f, 100.0f});
    const grm::Handle c = level.SpawnEnemy("Enemy", {175.0f, 100.0f});
    const grm::Handle d = level.SpawnEnemy("Enemy", {325.0f, 100.0f});
    const grm::Handle e = level.SpawnEnemy("RangedEnemy", {100.0f, 600.0f});
    const grm::Handle f = level.SpawnEnemy("EnemyNoWander", {150.0f, 600.0f});
    EnemyManager& enemies = level.Manage({a, b, c, d, e, f});
    // A's turn: C is near, so group 0 = {C, A}. B's turn: C is grouped, B
    // joins it; D, still alone, is recruited by B. C and D are grouped when
    // their turn comes. E's turn: {F, E} is group 1.
    using Group = std::vector<grm::Handle>;
    ASSERT_EQ(enemies.GetGroups().size(), 2u);
    // The order is the order of joining; A and D, 225 apart, end up together through the chain C,
    // B and never form a second group.
    EXPECT_EQ(enemies.GetGroups()[0], (Group{c, a, b, d}));
    EXPECT_EQ(enemies.GetGroups()[1], (Group{f, e}));
    EXPECT_EQ(level.Enemy(d).GetGroupId(), 0);
    EXPECT_EQ(level.Enemy(e).GetGroupId(), 1);
}

TEST(EnemyManager, RegroupsEveryTenSecondsAndForgetsEnemiesThatAreGone) {
    EnemyLevel level;
    level.SpawnPlayer({900.0f, 900.0f});
    // 300 apart, so setting up leaves them ungrouped.
    const grm::Handle a = level.SpawnEnemy("EnemyNoWander", {100.0f, 100.0f});
    const grm::Handle b = level.SpawnEnemy("EnemyNoWander", {400.0f, 100.0f});
    EnemyManager& enemies = level.Manage({a, b});
    EXPECT_TRUE(enemies.GetGroups().empty());
    // Moving B to 50 from A does not group them at once: groups are only rebuilt on the ten-second
    // timer.
    level.Enemy(b).SetPosition({150.0f, 100.0f});
    // 624 frames of 16 ms make 9984 ms, just short of the period.
    level.Frames(624); // 9984 ms
    EXPECT_TRUE(enemies.GetGroups().empty());
    // The 625th frame reaches exactly 10000 ms, so the timer fires once its full period has
    // elapsed, not on the frame after.
    level.Frames(1); // 10000 ms
    EXPECT_EQ(enemies.GetGroups().size(), 1u);
}

TEST(EnemyManager, KillingAnEnemyFreesItFromTheManagerAndItsGroup) {
    EnemyLevel level;
    level.SpawnPlayer({900.0f, 900.0f});
    const grm::Handle a = level.SpawnEnemy("EnemyNoWander", {100.0f, 100.0f});
    // 40 apart, under the summed radii, so the two start in one group.
    const grm::Handle b = level.SpawnEnemy("EnemyNoWander", {140.0f, 100.0f});
    EnemyManager& enemies = level.Manage({a, b});
    ASSERT_EQ(enemies.GetGroups().size(), 1u);
    // Taken before the kill, since afterwards the enemy's handle finds nothing to ask.
    const grm::Handle axe = level.Enemy(a).GetWeapon();

    test::LogCapture log;
    // A 100-point blow is lethal; the enemy and its weapon are gone after the next frame's Update.
    level.Enemy(a).ChangeHealth(-100.0f);
    level.Frames(1);
    EXPECT_EQ(level.EnemyAt(a), nullptr);
    EXPECT_EQ(level.world.FindEntity(axe), nullptr) << "its weapon went with it";
    EXPECT_EQ(enemies.GetEnemies(), (std::vector<grm::Handle>{b}));
    // The dead enemy leaves its group as well as the list, so B stays alone in group 0.
    EXPECT_EQ(enemies.GetGroups()[0], (std::vector<grm::Handle>{b}));
    // No messages: the removal found the enemy in both the list and its group, unlike the misses
    // reported in RemovingAnUnknownEnemyIsReported.
    EXPECT_TRUE(log.Messages().empty());

    // Alone in its group now: no group forces.
    EXPECT_EQ(enemies.Separation(0, b), glm::vec2(0.0f));
    EXPECT_EQ(enemies.Alignment(0, b), glm::vec2(0.0f));
    EXPECT_EQ(enemies.Cohesion(0, b), glm::vec2(0.0f));
    // Group id -1, meaning ungrouped, gives zero forces as well.
    EXPECT_EQ(enemies.Separation(-1, b), glm::vec2(0.0f));
}

TEST(EnemyManager, AnEnemyOfNoKnownKindGroupsAndLeavesItsGroupWhenDestroyed) {
    // Not set up by the manager, it does not unregister when destroyed: its
    // mates find it gone through its handle.
    EnemyLevel level;
    level.SpawnPlayer({900.0f, 900.0f});
    const grm::Handle known = level.SpawnEnemy("EnemyNoWander", {100.0f, 100.0f});
    const grm::Handle stranger = level.SpawnEnemy("Stranger", {120.0f, 100.0f});
    EnemyManager& enemies = level.Manage({known, stranger});
    ASSERT_EQ(enemies.GetGroups().size(), 1u);
    // The known enemy at x 100, the stranger at 120: (100 - 120) / 20² = -0.05 on x and nothing on
    // y.
    EXPECT_EQ(enemies.Separation(0, known), glm::vec2(-1.0f / 20.0f, 0.0f)) << "(own - other) / distance squared";

    // The stranger was never set up, so its destruction leaves its handle in the group and in the
    // list.
    level.world.DeleteEntity(stranger);
    level.Frames(1);
    EXPECT_EQ(enemies.GetGroups()[0].size(), 2u) << "its handle stays until the next regrouping";
    // The only mate's handle resolves to nothing, so it is skipped and every group force falls to
    // zero.
    EXPECT_EQ(enemies.Separation(0, known), glm::vec2(0.0f));
    EXPECT_EQ(enemies.Cohesion(0, known), glm::vec2(0.0f));
}

TEST(EnemyManager, EveryEnemyItSetUpKnowsItsPlaceInTheOrderOfUpdates) {
    EnemyLevel level;
    level.SpawnPlayer({900.0f, 900.0f});
    const grm::Handle a = level.SpawnEnemy("EnemyNoWander", {100.0f, 100.0f});
    const grm::Handle stranger = level.SpawnEnemy("Stranger", {300.0f, 100.0f});
    const grm::Handle b = level.SpawnEnemy("EnemyNoWander", {500.0f, 100.0f});
    const grm::Handle c = level.SpawnEnemy("EnemyNoWander", {700.0f, 100.0f});
    // Listed as a 0, stranger 1, b 2, c 3; only the stranger was not set up.
    EnemyManager& enemies = level.Manage({a, stranger, b, c});
    auto expectPlaces = [&](const char* after) {
        const std::vector<grm::Handle>& listed = enemies.GetEnemies();
        for (size_t slot = 0; slot < listed.size(); ++slot)
            if (const Enemies* enemy = level.EnemyAt(listed[slot]); enemy && enemy->GetManager() == &enemies) {
                EXPECT_EQ(enemy->GetUpdateSlot(), slot) << enemy->GetName() << " after " << after;
            }
    };
    expectPlaces("setting up");
    EXPECT_EQ(level.Enemy(c).GetUpdateSlot(), 3u);

    // A kill leaves the places of those after it as they were (one too far
    // on) until the next regrouping.
    level.world.DeleteEntity(b);
    level.world.DeleteEntity(stranger); // not set up: listed until the next regrouping
    level.Frames(1);
    // B unregistered when it was destroyed but the stranger did not: a, the stranger and c remain,
    // and c still holds slot 3.
    EXPECT_EQ(enemies.GetEnemies().size(), 3u);
    EXPECT_EQ(level.Enemy(c).GetUpdateSlot(), 3u);

    // Enabled, 200 units from the player, at most one reinforcement, spread 0.1 radians.
    enemies.ConfigureSpawning(true, 200.0f, 100.0f, 1, 0.1f);
    enemies.SpawnReinforcement();
    ASSERT_EQ(enemies.GetEnemies().size(), 4u);
    // The reinforcement takes the slot of its position in the list, 3, the same number c still
    // holds.
    EXPECT_EQ(level.Enemy(enemies.GetEnemies().back()).GetUpdateSlot(), 3u);

    // Rebuilding drops the stranger's dead handle and renumbers the list: a, c and the
    // reinforcement take slots 0 to 2.
    enemies.RebuildGroups();
    EXPECT_EQ(enemies.GetEnemies().size(), 3u) << "the stranger's handle is gone";
    expectPlaces("regrouping");
    EXPECT_EQ(level.Enemy(c).GetUpdateSlot(), 1u);
    level.Frames(5); // the enemies update, warming the caches for those listed after them
}

TEST(EnemyManager, GroupForcesPushApartAndPullTogether) {
    EnemyLevel level;
    level.SpawnPlayer({900.0f, 900.0f});
    const grm::Handle a = level.SpawnEnemy("EnemyNoWander", {100.0f, 100.0f});
    const grm::Handle b = level.SpawnEnemy("EnemyNoWander", {120.0f, 100.0f});
    EnemyManager& enemies = level.Manage({a, b});
    // A still and B moving up at 2, so the three forces can be read off one at a time.
    level.Enemy(a).SetVelocity2D({0.0f, 0.0f});
    level.Enemy(b).SetVelocity2D({0.0f, 2.0f});
    // Separation: (100 - 120) / 20² on x.
    EXPECT_EQ(enemies.Separation(0, a), glm::vec2(-20.0f / 400.0f, 0.0f));
    // B is A's only mate, so alignment is exactly B's velocity.
    EXPECT_EQ(enemies.Alignment(0, a), glm::vec2(0.0f, 2.0f));
    // Cohesion points from A toward B, 20 units away, and comes out at unit length here.
    EXPECT_EQ(enemies.Cohesion(0, a), glm::vec2(1.0f, 0.0f));
}

TEST(EnemyManager, RemovingAnUnknownEnemyIsReported) {
    EnemyLevel level;
    level.SpawnPlayer({900.0f, 900.0f});
    // No enemies at all, so any handle is unknown.
    EnemyManager& enemies = level.Manage({});
    test::LogCapture log;
    // With group -1 the miss is reported in the enemy handle list.
    enemies.RemoveEnemy({42, 42}, -1);
    EXPECT_EQ(log.Count(2, "No enemy removed from the enemy manager enemyhandle list"), 1);
    // Naming a group, 3 here, which this empty manager does not have, reports the miss in the
    // neighbour list.
    enemies.RemoveEnemy({42, 42}, 3);
    EXPECT_EQ(log.Count(2, "No enemy removed from the enemy manager neighbourlist"), 1);
}

TEST(EnemyManager, AtTheMaximumSpawnReinforcementDrawsNoNumbers) {
    EnemyLevel level;
    level.SpawnPlayer({500.0f, 500.0f});
    EnemyManager& enemies = level.Manage({});
    // Enabled, 100 units from the player, at most two reinforcements, spread 0.1 radians.
    enemies.ConfigureSpawning(true, 100.0f, 100.0f, 2, 0.1f);
    enemies.SpawnReinforcement();
    level.Player().SetPosition({500.0f, 700.0f}); // the next one somewhere free
    enemies.SpawnReinforcement();
    ASSERT_EQ(enemies.GetReinforcementCount(), 2);
    // A third call at the maximum must return before drawing from the random state, leaving this
    // value unchanged.
    const uint32_t state = enemies.GetRandomState();
    enemies.SpawnReinforcement();
    EXPECT_EQ(enemies.GetRandomState(), state);
    EXPECT_EQ(enemies.GetReinforcementCount(), 2);
}

TEST(EnemyManager, ReinforcementsComeBehindThePlayerOncePerSecondByChance) {
    EnemyLevel level;
    level.SpawnPlayer({500.0f, 500.0f});
    EnemyManager& enemies = level.Manage({});
    // Spread 6.2831855 is a full turn (2 pi), so a reinforcement may come from any side; at most
    // ten alive at once.
    enemies.ConfigureSpawning(true, 350.0f, 50.0f, 10, 6.2831855f);
    int most = 0;
    for (int second = 0; second < 60; ++second) {
        const size_t before = enemies.GetEnemies().size();
        level.Frames(63); // the 1000 ms timer fires every 63 frames of 16 ms
        // Growth means a roll spawned this second; the newcomer is appended to the end of the
        // list.
        if (enemies.GetEnemies().size() > before) {
            const Enemies& spawned = level.Enemy(enemies.GetEnemies().back());
            EXPECT_TRUE(spawned.IsReinforcement());
            EXPECT_EQ(spawned.GetName(), "SpawnedEnemy");
        }
        most = std::max(most, enemies.GetReinforcementCount());
        EXPECT_LE(enemies.GetReinforcementCount(), 10);
    }
    // Over 60 timer ticks at least one roll succeeds; with the fixed default seed the outcome is
    // the same every run.
    EXPECT_GT(most, 0);
}

TEST(EnemyManager, SpawningIsSwitchedByTheLevelRules) {
    EnemyLevel level;
    level.SpawnPlayer({500.0f, 500.0f});
    EnemyManager& enemies = level.Manage({});
    enemies.ConfigureSpawning(true, 100.0f, 100.0f, 5, 0.0f);
    // The second call overrides the first, so the timer the first call started no longer spawns.
    enemies.ConfigureSpawning(false, 100.0f, 100.0f, 5, 0.0f); // replaces the rules and stops the timer
    // 200 frames are 3200 ms, long enough for three one-second ticks had spawning stayed on.
    level.Frames(200);
    EXPECT_EQ(enemies.GetReinforcementCount(), 0);
}

TEST(EnemyDrops, TheRollsRemainderPicksHealthAmmunitionOrNothing) {
    struct Case {
        uint32_t roll;
        Enemies::Drop drop;
    } cases[] = {
        {0, Enemies::Drop::Health},  {19, Enemies::Drop::Health}, {20, Enemies::Drop::Ammo},
        {40, Enemies::Drop::Ammo},   {41, Enemies::Drop::Nothing}, {99, Enemies::Drop::Nothing},
        {119, Enemies::Drop::Health}, {4000000041u, Enemies::Drop::Nothing},
    };
    // The roll is taken modulo 100: 119 leaves 19 (health) and 4000000041 leaves 41 (nothing), so
    // health covers 0 to 19, ammunition 20 to 40 and nothing 41 to 99.
    for (const Case& c : cases) EXPECT_EQ(Enemies::DropFor(c.roll), c.drop) << c.roll;
}

TEST(EnemyDrops, AnEnemyHitTwiceInOneFrameDropsOnce) {
    EnemyLevel level;
    level.SpawnPlayer({900.0f, 900.0f});
    const grm::Handle knight = level.SpawnEnemy("Enemy", {100.0f, 100.0f});
    level.Manage({knight});
    Enemies& enemy = level.Enemy(knight);
    // A random state whose next draw gives health.
    uint32_t seed = 1;
    while (Enemies::DropFor(grm::XorShift32::Next(seed)) != Enemies::Drop::Health) ++seed;
    // Re-seeds the knight with that state, keeping the sight, group and active ranges (200, 50,
    // 300) the manager gave it.
    enemy.Setup(seed, level.manager.get(), 200.0f, 50.0f, 300.0f);

    // Two lethal hits and a Die in one frame: each is a path to dying, yet the pickup count below
    // must be one.
    enemy.ChangeHealth(-100.0f);
    enemy.ChangeHealth(-100.0f);
    enemy.Die(); // as a reinforcement giving up in the same frame would
    level.Frames(1);
    // Health and ammunition pickups are counted together, so a second drop of either kind would
    // show.
    EXPECT_EQ(level.CountNamed("HealthPickUp") + level.CountNamed("AmmoPickUp"), 1);
    EXPECT_EQ(level.EnemyAt(knight), nullptr);
}

} // namespace
