#include "ai/Steering.h"

#include "Core/Random.h"
#include "support/WorldFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kMaxForce = 9.0f;
constexpr float kMaxSpeed = 9.0f;
constexpr float kMass = 30.0f;

void ExpectNear(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

TEST(AccumulateForce, MomentumFitsThenAWallForceIsCutToTheRemainingBudget) {
    glm::vec2 sum(0.0f);
    EXPECT_TRUE(AccumulateForce(sum, {0.0f, 1.8f}, kMaxForce));
    ExpectNear(sum, {0.0f, 1.8f}, "momentum added whole");

    EXPECT_FALSE(AccumulateForce(sum, {60.0f, 0.0f}, kMaxForce));
    ExpectNear(sum, {7.2f, 1.8f}, "wall force cut to 9 - 1.8 = 7.2");

    // The budget is now used up (|sum| is 7.2 + 1.8 measured along two axes,
    // so a little is left); a spent budget adds nothing at all.
    glm::vec2 spent(9.0f, 0.0f);
    EXPECT_FALSE(AccumulateForce(spent, {0.0f, 5.0f}, kMaxForce));
    ExpectNear(spent, {9.0f, 0.0f}, "nothing added within 0.01 of the limit");
}

TEST(ApplySteeringForce, SmallSumsCarryOverAndLargeOnesChangeTheVelocity) {
    struct Case {
        const char* name;
        glm::vec2 velocity, sum;
        bool applied;
        glm::vec2 velocityAfter, sumAfter;
    } cases[] = {
        // |sum|^2 = 0.09 < 0.1: nothing changes, the sum is carried into the next frame.
        {"carry-over 0.09", {1.0f, 0.0f}, {0.3f, 0.0f}, false, {1.0f, 0.0f}, {0.3f, 0.0f}},
        // velocity equal to the sum: steer is zero, the sum is cleared.
        {"steer zero", {3.0f, 4.0f}, {3.0f, 4.0f}, true, {3.0f, 4.0f}, {0.0f, 0.0f}},
        // steer (9, 0) / 30 takes 11.7 to 12, which is cut to maxSpeed 9.
        {"speed cut to 9", {11.7f, 0.0f}, {20.7f, 0.0f}, true, {9.0f, 0.0f}, {0.0f, 0.0f}},
        // steer (30, 0) is cut to maxForce 9 before the mass divides it.
        {"steer cut to maxForce", {0.0f, 0.0f}, {30.0f, 0.0f}, true, {0.3f, 0.0f}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        glm::vec2 velocity = c.velocity, sum = c.sum;
        EXPECT_EQ(ApplySteeringForce(velocity, sum, kMaxForce, kMass, kMaxSpeed), c.applied) << c.name;
        ExpectNear(velocity, c.velocityAfter, c.name);
        ExpectNear(sum, c.sumAfter, c.name);
    }
}

TEST(GroupForces, UndefinedDirectionsGiveZeroForcesNeverNaN) {
    // Two enemies in one place push each other nowhere.
    EXPECT_EQ(SeparationFrom({5.0f, 5.0f}, {5.0f, 5.0f}), glm::vec2(0.0f));
    ExpectNear(SeparationFrom({2.0f, 0.0f}, {0.0f, 0.0f}), {0.5f, 0.0f}, "away / distance^2");
    // The group's centre on the enemy itself.
    EXPECT_EQ(CohesionForce({10.0f, 20.0f}, 2, {5.0f, 10.0f}, {1.0f, 1.0f}), glm::vec2(0.0f));
    ExpectNear(CohesionForce({20.0f, 0.0f}, 2, {0.0f, 0.0f}, {1.0f, 1.0f}), {0.0f, -1.0f}, "unit to centre - velocity");
    // Alone: nothing to align with or move toward.
    EXPECT_EQ(AlignmentForce({0.0f, 0.0f}, 0, {3.0f, 3.0f}), glm::vec2(0.0f));
    EXPECT_EQ(CohesionForce({0.0f, 0.0f}, 0, {3.0f, 3.0f}, {1.0f, 0.0f}), glm::vec2(0.0f));
    ExpectNear(AlignmentForce({4.0f, 2.0f}, 2, {1.0f, 0.0f}), {1.0f, 1.0f}, "average - own");
}

TEST(FacingToward, KeepsThePreviousFacingWhenTheTargetIsOnThePoint) {
    EXPECT_EQ(FacingToward({4.0f, 4.0f}, {4.0f, 4.0f}, 0.2f, {0.0f, 1.0f}), glm::vec2(0.0f, 1.0f));
    ExpectNear(FacingToward({0.0f, 0.0f}, {10.0f, 0.0f}, 0.0f, {0.0f, 1.0f}), {1.0f, 0.0f}, "straight");
    ExpectNear(FacingToward({0.0f, 0.0f}, {10.0f, 0.0f}, 1.5707964f, {0.0f, 1.0f}), {0.0f, 1.0f}, "turned left");
}

// Feelers against walls (type 8) and other boxes in a real physics grid.
class WallAvoidanceTest : public ::testing::Test {
protected:
    grm::Handle Spawn(glm::vec2 position, glm::vec2 size, int32_t type) {
        grm::SpawnInfo info = test::Box(position, size, true);
        info.type = type;
        return world.CreateEntity<grm::Entity>(std::move(info), grm::SpawnRule_Always);
    }
    static constexpr int32_t kWall = 8;
    static constexpr Feelers kFeelers{32.0f, 16.0f};
    test::SizedWorld world{512, 512};
};

TEST_F(WallAvoidanceTest, ForwardFeelerPointsAlongTheHeadingAndOutOfTheWall) {
    Spawn({120.0f, 64.0f}, {16.0f, 64.0f}, kWall); // left face at x = 120
    bool seen = false;
    const glm::vec2 force = WallAvoidance(world, {100.0f, 100.0f}, {3.0f, 0.0f}, kFeelers, 1e6f, seen);
    EXPECT_TRUE(seen);
    // heading x 20 + (-1, 0) x (32 - 20 + 16)
    ExpectNear(force, {20.0f - 28.0f, 0.0f}, "forward feeler");
    EXPECT_FALSE(std::isnan(force.x) || std::isnan(force.y));
}

TEST_F(WallAvoidanceTest, AWallBeyondTheTargetGivesNoForceAndLeavesWallSeenAsItWas) {
    Spawn({120.0f, 64.0f}, {16.0f, 64.0f}, kWall); // 20 units ahead
    for (bool before : {false, true}) {
        bool seen = before;
        const glm::vec2 force = WallAvoidance(world, {100.0f, 100.0f}, {3.0f, 0.0f}, kFeelers, 19.0f * 19.0f, seen);
        EXPECT_EQ(force, glm::vec2(0.0f));
        EXPECT_EQ(seen, before);
    }
}

TEST_F(WallAvoidanceTest, SideFeelerFindsAWallAtFortyFiveDegrees) {
    // Nothing ahead; a wall up and to the right, inside the 16-unit side feeler.
    Spawn({100.0f, 110.0f}, {64.0f, 16.0f}, kWall);
    bool seen = false;
    const glm::vec2 force = WallAvoidance(world, {100.0f, 100.0f}, {2.0f, 0.0f}, kFeelers, 1e6f, seen);
    EXPECT_TRUE(seen);
    EXPECT_LT(force.y, 0.0f); // pushed down, out of the wall's lower face
}

TEST(WallAvoidanceForce, NeverPointsIntoTheWall) {
    // A one-cell wall met head on (normal (-1, 0)) by the 32-unit feeler: past
    // t = 24 the overshoot term no longer outweighs the heading term.
    struct Case {
        glm::vec2 direction;
        float t;
        glm::vec2 expected;
    };
    const float s = 0.70710678f;
    const Case cases[] = {
        {{1.0f, 0.0f}, 10.0f, {10.0f - 38.0f, 0.0f}}, // out of the wall, as built
        {{1.0f, 0.0f}, 24.0f, {0.0f, 0.0f}},          // balanced
        {{1.0f, 0.0f}, 30.0f, {0.0f, 0.0f}},          // would point into the wall: that part is dropped
        {{s, s}, 30.0f, {0.0f, 30.0f * s}},           // at an angle: only the slide along the face stays
    };
    for (const Case& c : cases) {
        const glm::vec2 force = WallAvoidanceForce(c.direction, c.t, {-1.0f, 0.0f}, 32.0f, 16.0f);
        ExpectNear(force, c.expected, "head-on or angled");
        EXPECT_GE(glm::dot(force, glm::vec2(-1.0f, 0.0f)), 0.0f) << "t = " << c.t;
    }
}

TEST_F(WallAvoidanceTest, ASideFeelerUsesItsOwnDirectionAndLength) {
    // The +45 degree feeler (16 long) meets the wall's lower face at y = 110
    // after t = 10 / sin 45; the force is along that feeler, with its overshoot.
    Spawn({100.0f, 110.0f}, {64.0f, 16.0f}, kWall);
    bool seen = false;
    const glm::vec2 force = WallAvoidance(world, {100.0f, 100.0f}, {2.0f, 0.0f}, kFeelers, 1e6f, seen);
    const float t = 10.0f / 0.70710678f;
    ExpectNear(force, {10.0f, 10.0f - (16.0f - t + 64.0f)}, "side feeler's own ray");
}

TEST_F(WallAvoidanceTest, AFeelerStoppedByANonWallHandsOverToTheNext) {
    // A mate straight ahead, a wall up and to the right within the side feeler.
    Spawn({120.0f, 96.0f}, {16.0f, 16.0f}, 5); // an enemy
    Spawn({100.0f, 110.0f}, {64.0f, 16.0f}, kWall);
    bool seen = false;
    const glm::vec2 force = WallAvoidance(world, {100.0f, 100.0f}, {2.0f, 0.0f}, kFeelers, 1e6f, seen);
    EXPECT_TRUE(seen);
    EXPECT_LT(force.y, 0.0f) << "pushed out of the wall's lower face";
}

TEST_F(WallAvoidanceTest, NonWallsOpenSpaceAndStandingStillGiveNoForce) {
    Spawn({120.0f, 96.0f}, {16.0f, 16.0f}, 4); // the player, not a wall
    bool seen = true;
    EXPECT_EQ(WallAvoidance(world, {100.0f, 104.0f}, {3.0f, 0.0f}, kFeelers, 1e6f, seen), glm::vec2(0.0f));
    EXPECT_TRUE(seen) << "a feeler stopped by a non-wall leaves wallSeen alone";

    EXPECT_EQ(WallAvoidance(world, {300.0f, 300.0f}, {3.0f, 0.0f}, kFeelers, 1e6f, seen), glm::vec2(0.0f));
    EXPECT_FALSE(seen) << "no feeler hit anything";

    seen = true;
    EXPECT_EQ(WallAvoidance(world, {100.0f, 104.0f}, {0.0f, 0.0f}, kFeelers, 1e6f, seen), glm::vec2(0.0f));
    EXPECT_FALSE(seen) << "a standing enemy has no heading to feel along";
}

TEST(WallAvoidanceIndex, FeelersSkippedWhereTheWallIndexShowsNoWallChangeNothing) {
    // The same random scenes of walls and other boxes in two worlds, one
    // with the walls indexed: every feeler query answers the same in both,
    // from either value of wallSeen.
    constexpr int32_t kWall = 8;
    constexpr Feelers kFeelers{32.0f, 16.0f};
    grm::XorShift32 random(7u);
    auto uniform = [&](float low, float high) { return low + (high - low) * random.NextFraction(); };
    int forces = 0, skippable = 0;
    for (int scene = 0; scene < 8; ++scene) {
        test::SizedWorld plain(512, 512), indexed(512, 512);
        indexed.IndexStaticType(kWall);
        for (int i = 0; i < 30; ++i) {
            grm::SpawnInfo info = test::Box({uniform(0, 480), uniform(0, 480)},
                                            random.Next() % 2 ? glm::vec2(uniform(8, 64), 16) : glm::vec2(16, uniform(8, 64)),
                                            true);
            info.type = i % 3 == 0 ? 5 : kWall; // a third are enemies
            plain.CreateEntity<grm::Entity>(info, grm::SpawnRule_Always);
            indexed.CreateEntity<grm::Entity>(info, grm::SpawnRule_Always);
        }
        const grm::StaticCellIndex& walls = *indexed.GetStaticIndex(kWall);
        for (int i = 0; i < 300; ++i) {
            const glm::vec2 centre(uniform(0, 512), uniform(0, 512));
            const glm::vec2 velocity(uniform(-9, 9), uniform(-9, 9));
            const float targetDistanceSq = uniform(0, 2) < 1 ? 1e6f : uniform(0, 1600);
            for (bool before : {false, true}) {
                bool seenPlain = before, seenIndexed = before;
                const glm::vec2 expected = WallAvoidance(plain, centre, velocity, kFeelers, targetDistanceSq, seenPlain);
                EXPECT_EQ(WallAvoidance(indexed, centre, velocity, kFeelers, targetDistanceSq, seenIndexed), expected)
                    << "at " << centre.x << ", " << centre.y;
                EXPECT_EQ(seenIndexed, seenPlain) << "at " << centre.x << ", " << centre.y;
                forces += expected != glm::vec2(0.0f);
            }
            skippable += !walls.AnyIn(centre - glm::vec2(48.0f), centre + glm::vec2(48.0f));
        }
    }
    EXPECT_GT(forces, 100) << "scenes with walls within reach";
    EXPECT_GT(skippable, 100) << "scenes with no wall within reach";
}

} // namespace
