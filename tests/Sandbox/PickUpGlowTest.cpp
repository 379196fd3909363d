// Pick-ups glow: full to dark in 1000 ms and back, clamped at both ends.
#include "EntityWorld.h"

#include "pickups/HealthPickUp.h"

namespace {

class PickUpGlowTest : public test::EntityWorld {};

TEST_F(PickUpGlowTest, TheGlowFallsAndRisesOverTwoSeconds) {
    const grm::Handle handle =
        world.CreateEntity<HealthPickUp>({{100, 100}, {16, 16}, "HealthPickUp", false, EntityType_PickUp},
                                         grm::SpawnRule_Always);
    const auto& pickUp = static_cast<const HealthPickUp&>(*world.GetEntity(handle));
    EXPECT_EQ(pickUp.GetGlow(), 1.0f);
    struct Step {
        float dt, glow, direction;
    };
    const Step steps[] = {
        {500, 0.5f, -1}, // falling
        {700, 0.0f, +1}, // clamped at dark, now rising
        {600, 0.6f, +1},
        {600, 1.0f, -1}, // clamped at full, falling again
    };
    for (const Step& s : steps) {
        world.Update(s.dt);
        EXPECT_NEAR(pickUp.GetGlow(), s.glow, 1e-5f);
        EXPECT_EQ(pickUp.GetGlowDirection(), s.direction);
    }
    // It probes for contacts every step, standing still.
    EXPECT_TRUE(world.GetPhysicsWorld().GetPhysicsObject(pickUp.GetPhysicsHandle())->IsMoving());
}

} // namespace
