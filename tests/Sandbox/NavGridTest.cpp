// The autopilot's navigation lattice: built for a level of ordinary size,
// refused by name for a level whose lattice would pass the cap.
#include "EntityWorld.h"
#include "NavGrid.h"
#include "world/Wall.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using NavGridTest = test::EntityWorld;

TEST_F(NavGridTest, ALevelPastTheLatticeCapIsRefusedByName) {
    world.CreateEntity<Wall>({{0, 0}, {160, 16}, "Wall", true, EntityType_Wall}, grm::SpawnRule_Always);
    const NavGrid small(world);
    EXPECT_EQ(small.Width(), 21);
    // One wall cell of a level whose grid size is 16384 units.
    world.CreateEntity<Wall>({{0, 32}, {16384 * 2, 16384}, "Wall", true, EntityType_Wall}, grm::SpawnRule_Always);
    try {
        const NavGrid huge(world);
        ADD_FAILURE() << "a lattice of " << huge.Width() << " x " << huge.Height() << " points was built";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("is too large for the autopilot"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("4000000 points"), std::string::npos) << error.what();
    }
}

} // namespace
