// A world built from a level of a real LDtk project through the resource manager.
#include "World/World.h"

#include "Core/Log.h"
#include "Core/ServiceRegistry.h"
#include "ResourceManager/ResourceManager.h"
#include "support/WorldFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class WorldInit : public ::testing::Test {
protected:
    // The manager is registered before LoadLevel so that code reaching it through grm::services
    // finds this instance. TearDown clears the registration before the member is destroyed, so no
    // later test sees a pointer to it.
    void SetUp() override {
        grm::services::SetResourceManager(&resources);
        project = resources.LoadLevel(test::FixturePath("ldtk/Typical_TopDown_example.ldtk"));
    }
    void TearDown() override { grm::services::SetResourceManager(nullptr); }

    grm::ResourceManager resources;
    grm::Handle project;
};

TEST_F(WorldInit, BuildsTheGridOverTheLevelsPixelSize) {
    grm::World world;
    // With 16-pixel cells, 512 x 256 pixels gives 512 / 16 = 32 columns and 256 / 16 = 16 rows.
    world.Init(project, "World_Level_0", 16); // 512 x 256 pixels
    EXPECT_EQ(world.GetLevelName(), "World_Level_0");
    EXPECT_EQ(world.GetLevelResource(), project);
    const grm::PhysicsWorld& physics = world.GetPhysicsWorld();
    EXPECT_EQ(physics.GetColumns(), 32u);
    EXPECT_EQ(physics.GetRows(), 16u);
    EXPECT_EQ(physics.GetWidth(), 512.0f);
    EXPECT_EQ(physics.GetHeight(), 256.0f);
    // The box spans x 500..508, which lies inside the 512-pixel width.
    EXPECT_NE(world.CreateEntity<grm::Entity>({{500, 10}, {8, 8}, "Box", true, 0}, grm::SpawnRule_Always),
              grm::NullHandle);
    int fired = 0;
    world.GetTimerManager().CreateTimer([&] { ++fired; }, 10, true);
    // The world's Update advances its own timer manager. 16 ms passes the 10 ms duration, so the
    // timer fires once.
    world.Update(16);
    EXPECT_EQ(fired, 1);
}

TEST_F(WorldInit, AMissingLevelOrProjectIsAnError) {
    grm::World missingLevel;
    EXPECT_THROW(missingLevel.Init(project, "Level_9", 16), ldtk::Error);
    test::LogCapture log;
    grm::World staleProject;
    // The handle has the loaded project's index but the next UID, so it does not match the project
    // and Init throws the same ldtk::Error as for a missing level. The capture is created first so
    // any error it logs is collected there.
    EXPECT_THROW(staleProject.Init({project.index, project.uid + 1}, "World_Level_0", 16), ldtk::Error);
}

TEST_F(WorldInit, ModelsAreLoadedFromTheResourcesFolder) {
    test::SizedWorld world;
    grm::Handle handle = world.CreateEntity<grm::Entity>({{0, 0}, {16, 16}, "Wall", true, 8}, grm::SpawnRule_Always);
    test::LogCapture log; // the file does not exist: the loader reports it
    world.GetEntity(handle)->SetModel("models/NoSuchModel.glb");
    EXPECT_EQ(world.GetEntity(handle)->GetModel(), nullptr);
    // AddResource reports the prefixed path as already loaded. This shows SetModel registered
    // "models/NoSuchModel.glb" under ./resources/ even though the load failed.
    EXPECT_TRUE(resources.AddResource("./resources/models/NoSuchModel.glb").alreadyLoaded);
}

TEST(WorldSize, ALevelTooLargeForTheGridIsRefused) {
    // 65536 x 65536 cells: the cell count does not even fit in 32 bits.
    EXPECT_THROW(test::SizedWorld(1u << 20, 1u << 20), std::runtime_error);
    // 262144 pixels / 16 = 16384 columns and 16400 / 16 = 1025 rows. 16384 x 1024 is the largest
    // grid this case treats as allowed.
    EXPECT_THROW(test::SizedWorld(16 * 1024 * 16, 16 * 1025), std::runtime_error) << "one row over the limit";
}

} // namespace
