// Enemy behaviour through the world's update: activation, the transitions of
// each kind in the order they are tested, attack entry and giving up.
#include "Sandbox/EnemyFixture.h"

#include "ai/RangedAttackState.h"
#include "ai/StateMachine.h"

#include "Core/Random.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>

namespace {

using test::EnemyLevel;

// The sight rule as two ray queries: the nearest hit settles it unless it
// is neither the target nor a wall; then the first target or wall along the
// whole walk does.
bool SeesByTwoQueries(const EnemyLevel& level, const Enemies& enemy) {
    const grm::Entity& hunted = level.Player();
    // Sight runs between box centres: position plus half the size, for both the enemy and the
    // player.
    const glm::vec2 from = enemy.GetPosition() + enemy.GetSize() * 0.5f;
    const glm::vec2 between = hunted.GetPosition() + hunted.GetSize() * 0.5f - from;
    // Squared lengths are compared so no square root is needed; a player exactly at sight range
    // passes this check, and one beyond it is never seen.
    if (glm::dot(between, between) > enemy.GetSightRange() * enemy.GetSightRange()) return false;
    const float length = glm::length(between);
    // Coincident centres count as seen, and returning here keeps the division by length below from
    // dividing by zero.
    if (length <= 0.0f) return true;
    const grm::PhysicsWorld& physics = level.world.GetPhysicsWorld();
    // The direction is normalised, so the ray's parameter is a distance and the ray stops exactly
    // at the player's centre.
    const grm::Ray2D sight{from, between / length};
    auto isWall = [&](grm::Handle hit) {
        const grm::Entity* entity = level.world.FindEntity(hit);
        return entity && entity->GetType() == EntityType_Wall;
    };
    float t = 0.0f;
    // Only the nearest hit within length is returned; a uid of 0 means nothing was hit, so the
    // view is open.
    const grm::Handle first = physics.Raycast(sight, length, t);
    if (first.uid == 0 || first == level.player) return true;
    if (isWall(first)) return false;
    // This point is reached only when the nearest hit is something else, such as another enemy; if
    // no player or wall turns up on the whole walk, the function falls through to seen.
    for (grm::Handle hit : physics.RaycastAll(sight, length)) {
        if (hit == level.player) return true;
        if (isWall(hit)) return false;
    }
    return true;
}

// The seed is fixed, so the twelve scenes are the same on every run. Each scene has 25 walls and
// 40 enemies around the player, and every live enemy is checked after each of three frames.
TEST(EnemyStates, SightAgreesWithTheNearestHitThenWholeWalkRuleInRandomScenes) {
    grm::XorShift32 random(5u);
    auto uniform = [&](float low, float high) { return low + (high - low) * random.NextFraction(); };
    int seen = 0, hidden = 0;
    for (int scene = 0; scene < 12; ++scene) {
        SCOPED_TRACE(scene);
        EnemyLevel level;
        const glm::vec2 centre(uniform(400, 600), uniform(400, 600));
        level.SpawnPlayer(centre);
        for (int i = 0; i < 25; ++i) {
            // Each wall is either a horizontal strip 16 high or a vertical strip 16 wide, chosen
            // by the low bit of a draw.
            const glm::vec2 size = random.Next() % 2 ? glm::vec2(uniform(8, 64), 16) : glm::vec2(16, uniform(8, 64));
            level.SpawnWall(centre + glm::vec2(uniform(-200, 200), uniform(-200, 200)), size);
        }
        std::vector<grm::Handle> enemies;
        for (int i = 0; i < 40; ++i)
            enemies.push_back(level.SpawnEnemy("Enemy", centre + glm::vec2(uniform(-220, 220), uniform(-220, 220))));
        level.Manage(enemies);
        for (int frame = 0; frame < 3; ++frame) {
            level.Frames(1);
            for (grm::Handle handle : enemies) {
                const Enemies* enemy = level.EnemyAt(handle);
                // An enemy may have left the world by this frame, so it is skipped rather than
                // dereferenced.
                if (!enemy) continue;
                const bool sees = enemy->CanSeeTarget();
                EXPECT_EQ(sees, SeesByTwoQueries(level, *enemy)) << "enemy at " << enemy->GetPosition().x << ", "
                                                                 << enemy->GetPosition().y;
                ++(sees ? seen : hidden);
            }
        }
    }
    // Requiring over 100 of each outcome, out of at most 12 × 40 × 3 = 1440 checks, shows that the
    // comparison covered both seen and hidden enemies.
    EXPECT_GT(seen, 100);
    EXPECT_GT(hidden, 100);
}

TEST(EnemyStates, AnEnemyActsAtThreeHundredUnitsAndOnlyDriftsAtThreeHundredAndOne) {
    struct Case {
        float distance;
        bool active;
    } cases[] = {{300.0f, true}, {301.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        EnemyLevel level;
        level.SpawnPlayer({700.0f, 500.0f});
        const grm::Handle knight = level.SpawnEnemy("Enemy", {450.0f, 500.0f});
        level.Manage({knight});
        level.Frames(1); // 250 units away: steers, and hands the physics world a velocity
        Enemies& enemy = level.Enemy(knight);

        // The player is moved exactly the case's distance along +x from the enemy's position after
        // the first frame, so the gap is 300 or 301 when the second frame runs.
        level.Player().SetPosition(enemy.GetPosition() + glm::vec2(c.distance, 0.0f));
        const glm::vec2 velocity = enemy.GetVelocity2D();
        const glm::vec2 position = enemy.GetPosition();
        level.Frames(1);
        // Velocity changes only if steering ran this frame, so an unchanged velocity marks an
        // inactive enemy.
        EXPECT_EQ(enemy.GetVelocity2D() != velocity, c.active) << "steering ran";
        if (!c.active) {
            // An inactive enemy should simply keep moving under its old velocity. The physics step
            // is expected to move it by velocity × kFrame × 0.01.
            const glm::vec2 drift = position + velocity * EnemyLevel::kFrame * 0.01f;
            EXPECT_NEAR(enemy.GetPosition().x, drift.x, 1e-3f);
            EXPECT_NEAR(enemy.GetPosition().y, drift.y, 1e-3f);
        }
    }
}

TEST(EnemyStates, AChasingKnightStrikesOnlyInsideItsReachAndWandersOffWhenItLosesSight) {
    // The knight first sees the player 60 units away and chases; then the
    // player stands at the given distance, behind a wall or not.
    struct Case {
        // The distance is measured from the knight's lower-left position after the chase frame,
        // along +x.
        float distance;
        bool wallBetween;
        const char* state;
    } cases[] = {
        {49.9f, false, "AttackState"},
        {50.0f, false, "ChaseState"},
        {40.0f, true, "WanderState"}, // losing sight is tested before the weapon's reach
        {40.0f, false, "AttackState"},
    };
    for (const Case& c : cases) {
        // The trace names the case, for example "40 behind a wall", in any failure message.
        SCOPED_TRACE(testing::Message() << c.distance << (c.wallBetween ? " behind a wall" : ""));
        EnemyLevel level;
        level.SpawnPlayer({560.0f, 500.0f});
        const grm::Handle knight = level.SpawnEnemy("Enemy", {500.0f, 500.0f});
        level.Manage({knight});
        level.Frames(1);
        // Each case must start from a chase. If the first frame did not start one, the rest of
        // that case is skipped.
        ASSERT_EQ(level.StateOf(knight), "ChaseState");

        const glm::vec2 at = level.Enemy(knight).GetPosition();
        level.Player().SetPosition(at + glm::vec2(c.distance, 0.0f));
        // The 16 × 32 wall spans x from 20 to 36 and y from −8 to +24 relative to the knight. The
        // sight line runs at y +8, from x +8 to x +48 at 40 units, so the wall cuts it.
        if (c.wallBetween) level.SpawnWall(at + glm::vec2(20.0f, -8.0f), {16.0f, 32.0f});
        level.Frames(1);
        EXPECT_EQ(level.StateOf(knight), c.state);
    }
}

TEST(EnemyStates, EnteringAttackTurnsTheVelocityIntoTheFacing) {
    EnemyLevel level;
    level.SpawnPlayer({700.0f, 500.0f});
    const grm::Handle knight = level.SpawnEnemy("Enemy", {540.0f, 500.0f});
    level.Manage({knight});
    Enemies& enemy = level.Enemy(knight);
    float fastest = 0.0f;
    // The speed is sampled before each frame, and the loop gives up after 400 frames, leaving the
    // ASSERT below to report the failure.
    for (int frame = 0; frame < 400 && level.StateOf(knight) != "AttackState"; ++frame) {
        fastest = std::max(fastest, glm::length(enemy.GetVelocity2D()));
        level.Frames(1);
    }
    ASSERT_EQ(level.StateOf(knight), "AttackState") << "the knight reached the player";
    EXPECT_GT(fastest, 2.0f) << "chasing sped it up";
    // Entry set the velocity to the unit facing; the same frame's steering
    // changed it by at most maxForce / mass = 0.3.
    EXPECT_NEAR(glm::length(enemy.GetVelocity2D()), 1.0f, Enemies::MaxForce / Enemies::Mass + 1e-4f);
    // Entry leaves the facing as a unit vector.
    EXPECT_NEAR(glm::length(enemy.GetFacing()), 1.0f, 1e-5f);
}

TEST(EnemyStates, AKnightClosesInOnAStandingPlayerAndStrikesIt) {
    EnemyLevel level;
    level.SpawnPlayer({600.0f, 500.0f});
    const grm::Handle knight = level.SpawnEnemy("Enemy", {450.0f, 500.0f});
    level.Manage({knight});
    level.Frames(300); // 4.8 s
    // Ending closer than 50 units puts the knight inside the reach that the attack case above
    // switches on.
    EXPECT_LT(glm::distance(level.Enemy(knight).GetPosition(), level.Player().GetPosition()), 50.0f);
    EXPECT_LT(level.PlayerCharacter().GetHealth(), Characters::DefaultHealth);
}

TEST(EnemyStates, AReinforcementFourHundredUnitsAwayGivesUpAndRollsItsDrop) {
    struct Case {
        float distance;
        bool givesUp;
    } cases[] = {{400.0f, true}, {399.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        EnemyLevel level;
        level.SpawnPlayer({600.0f, 500.0f});
        EnemyManager& enemies = level.Manage({});
        enemies.ConfigureSpawning(false, c.distance, 100.0f, 1, 0.0f);
        enemies.SpawnReinforcement(); // straight behind the player, who faces +x
        ASSERT_EQ(enemies.GetReinforcementCount(), 1);
        const grm::Handle spawned = enemies.GetEnemies().back();
        // The reinforcement appears the configured distance straight behind the player: x is 600 −
        // 400 = 200 or 600 − 399 = 201, with y unchanged.
        EXPECT_EQ(level.Enemy(spawned).GetPosition(), glm::vec2(600.0f - c.distance, 500.0f));
        // This predicts the roll the enemy will draw from its random state when it gives up, so
        // the expected drop can be derived before the frame runs.
        const uint32_t roll = grm::XorShift32::Next(level.Enemy(spawned).GetRandomState());

        level.Frames(1);
        // At 400 units the reinforcement is gone after a single frame; at 399 it stays.
        EXPECT_EQ(level.EnemyAt(spawned) == nullptr, c.givesUp);
        EXPECT_EQ(enemies.GetReinforcementCount(), c.givesUp ? 0 : 1);
        EXPECT_EQ(enemies.GetEnemies().size(), c.givesUp ? 0u : 1u);
        // A drop is expected only when the enemy gives up, and then it is whatever DropFor makes
        // of the predicted roll.
        const Enemies::Drop drop = c.givesUp ? Enemies::DropFor(roll) : Enemies::Drop::Nothing;
        EXPECT_EQ(level.CountNamed("HealthPickUp"), drop == Enemies::Drop::Health ? 1 : 0);
        EXPECT_EQ(level.CountNamed("AmmoPickUp"), drop == Enemies::Drop::Ammo ? 1 : 0);
    }
}

TEST(EnemyStates, RangedAttackReversesItsOrbitOnEntryForRollsZeroToNineteen) {
    EnemyLevel level;
    level.SpawnPlayer({600.0f, 500.0f});
    const grm::Handle barbarian = level.SpawnEnemy("RangedEnemy", {500.0f, 500.0f});
    level.Manage({barbarian});
    // The remainders 0 to 24 cover both sides of the threshold at 20.
    for (uint32_t remainder = 0; remainder < 25; ++remainder) {
        // A state whose first draw leaves this remainder mod 100.
        uint32_t seed = 1;
        while (grm::XorShift32::Next(seed) % 100 != remainder) ++seed;
        RangedAttackState state(level.Enemy(barbarian), seed);
        state.Enter();
        // Remainders below 20 reverse the orbit to −1 and the rest keep +1, so 20 of every 100
        // rolls reverse.
        EXPECT_EQ(state.GetOrbitDirection(), remainder < 20 ? -1.0f : 1.0f) << "remainder " << remainder;
        EXPECT_GE(state.GetAimOffset(), 0.0f);
        // The aim offset lies in [0, MaxAimOffset).
        EXPECT_LT(state.GetAimOffset(), RangedAttackState::MaxAimOffset);
    }
}

TEST(EnemyStates, BarbariansCircleAtAboutTwoThirdsOfTheirRangeAndShoot) {
    EnemyLevel level;
    level.SpawnPlayer({600.0f, 500.0f});
    const grm::Handle barbarian = level.SpawnEnemy("RangedEnemy", {480.0f, 500.0f});
    level.Manage({barbarian});
    // Two seconds to settle into its orbit, then two more watched.
    level.Frames(125);
    ASSERT_EQ(level.StateOf(barbarian), "RangedAttackState");
    float nearest = 1e9f, farthest = 0.0f;
    // Watching stops early if the player has been deleted, since the distance needs its position.
    for (int frame = 0; frame < 125 && level.world.FindEntity(level.player); ++frame) {
        const float distance = glm::distance(level.Enemy(barbarian).GetPosition(), level.Player().GetPosition());
        nearest = std::min(nearest, distance);
        farthest = std::max(farthest, distance);
        level.Frames(1);
    }
    // 0.66 × 150 = 99, so with a tolerance of 20 every watched distance must lie between 79 and
    // 119.
    EXPECT_NEAR(nearest, 0.66f * 150.0f, 20.0f);
    EXPECT_NEAR(farthest, 0.66f * 150.0f, 20.0f);
    const auto* target = dynamic_cast<Characters*>(level.world.FindEntity(level.player));
    // The player has either been killed and removed or has lost health.
    EXPECT_TRUE(!target || target->GetHealth() < Characters::DefaultHealth) << "its bullets hit";
}

TEST(EnemyStates, WithThePlayerGoneEnemiesCountItOutOfEveryRangeAndLeaveTheFight) {
    EnemyLevel level;
    level.SpawnPlayer({600.0f, 500.0f});
    const grm::Handle knight = level.SpawnEnemy("Enemy", {500.0f, 560.0f});
    const grm::Handle barbarian = level.SpawnEnemy("RangedEnemy", {600.0f, 400.0f});
    EnemyManager& enemies = level.Manage({knight, barbarian});
    enemies.ConfigureSpawning(false, 100.0f, 100.0f, 1, 0.0f);
    // The reinforcement spawns 100 units behind the player at (500, 500), so it starts close
    // enough to chase.
    enemies.SpawnReinforcement(); // 100 straight behind the player, who faces +x
    ASSERT_EQ(enemies.GetReinforcementCount(), 1);
    const grm::Handle reinforcement = enemies.GetEnemies().back();
    level.Frames(3);
    ASSERT_EQ(level.StateOf(knight), "ChaseState");
    ASSERT_EQ(level.StateOf(barbarian), "RangedAttackState");
    ASSERT_EQ(level.StateOf(reinforcement), "ChaseState");
    level.world.DeleteEntity(level.player);
    // One frame after the deletion runs before the log is captured, so only the following 30
    // frames are checked for stale-handle messages.
    level.Frames(1);
    test::LogCapture log;
    level.Frames(30);
    Enemies& enemy = level.Enemy(knight);
    // With no target, the squared distance is infinite, which fails every range check.
    EXPECT_EQ(enemy.DistanceSqToTarget(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(level.StateOf(knight), "WanderState") << "an absent target is never seen";
    // The wall force is still computed, so the knight keeps updating as an active enemy even
    // without a target.
    EXPECT_TRUE(enemy.WasForceComputed(Enemies::Force_Wall)) << "still active";
    EXPECT_FALSE(enemy.AttackWithWeapon());
    EXPECT_NE(level.StateOf(barbarian), "RangedAttackState") << "a gone target is out of weapon range";
    EXPECT_EQ(level.EnemyAt(reinforcement), nullptr) << "a reinforcement whose target is gone leaves";
    EXPECT_EQ(log.Count("GetEntity called on entity with different UID"), 0);
    // An infinite distance must not turn into NaN in the steering, so the velocity stays finite.
    EXPECT_TRUE(std::isfinite(enemy.GetVelocity2D().x) && std::isfinite(enemy.GetVelocity2D().y));
}

} // namespace
