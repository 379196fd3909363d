// The level loader through the real game: a level project is loaded by the
// headless Application and a level installed the way the screens and the
// objective install it (SetWorld<GameWorld>); the tests look at what spawned.
#include "PlayFixtures.h"
#include "Core/Services.h"
#include "support/GameSession.h"

#include "Core/Services.h"

#include "Core/Log.h"
#include "Graphics/RenderFrontEnd.h"
#include "World/Camera.h"
#include "World/PhysicsWorld.h"
#include "characters/Player.h"
#include "world/GameWorld.h"
#include "world/Objective.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct Box {
    std::string name;
    glm::vec2 position;
    glm::vec2 size;
    bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << box.name << " at (" << box.position.x << ", " << box.position.y << ") size (" << box.size.x << ", "
               << box.size.y << ")";
}

// Every entity of the current world with one of the names, in spawn order.
std::vector<Box> Boxes(std::initializer_list<const char*> names) {
    std::vector<Box> boxes;
    grm::World& world = *grm::GetWorld();
    for (grm::Handle handle : world.GetAllEntities()) {
        const grm::Entity& entity = *world.GetEntity(handle);
        for (const char* name : names)
            if (entity.GetName() == name) boxes.push_back({name, entity.GetPosition(), entity.GetSize()});
    }
    return boxes;
}

TEST(GameWorld, WallRunsComeOutRowByRowFromTheTop) {
    test::GameSession game(test::FixturePath("levels/placement.ldtk"));
    game.App().SetWorld<GameWorld>("Level_0");
    // 8 x 4 cells of 16 pixels: the top row holds the second IntGrid value at
    // cell 0 (not a wall) and walls at 2, 3, 4 and 7; row 2 is one full run.
    EXPECT_EQ(Boxes({"Wall"}), (std::vector<Box>{
                                   {"Wall", {32, 48}, {48, 16}},
                                   {"Wall", {112, 48}, {16, 16}},
                                   {"Wall", {0, 16}, {128, 16}},
                               }));
    grm::World& world = *grm::GetWorld();
    for (grm::Handle handle : world.GetEntitiesByName("Wall")) {
        const grm::Entity& wall = *world.GetEntity(handle);
        EXPECT_EQ(wall.GetType(), 8);
        EXPECT_TRUE(world.GetPhysicsWorld().GetPhysicsObject(wall.GetPhysicsHandle())->BlocksCollision());
        EXPECT_EQ(wall.GetTransform()[0][0], 0.25f * wall.GetSize().x) << "the model is stretched along the run";
    }
}

TEST(GameWorld, EntitiesHangDownFromTheTopLeftOfTheirCell) {
    test::GameSession game(test::FixturePath("levels/placement.ldtk"));
    test::LogCapture log;
    game.App().SetWorld<GameWorld>("Level_1");
    // 20 cells high: a 16 x 16 player at grid (3, 0), a 16 x 32 objective at
    // (5, 0) whose top edge meets the top of the grid (320).
    EXPECT_EQ(Boxes({"Player", "Objective", "Enemy", "Torch"}), (std::vector<Box>{
                                                                      {"Player", {48, 304}, {16, 16}},
                                                                      {"Objective", {80, 288}, {16, 32}},
                                                                      {"Enemy", {160, 0}, {16, 16}},
                                                                      {"Enemy", {176, 0}, {16, 16}},
                                                                  }))
        << "unknown identifiers are ignored";
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_THAT(log.Messages().front().second, testing::MatchesRegex("Level \"Level_1\" loaded in [0-9.]+ ms \\(7 entities\\)"))
        << "the player, its staff, the objective and two knights with their axes";
    EXPECT_EQ(grm::GetCamera().GetTarget(), game.GetPlayer()->GetHandle());
    EXPECT_FLOAT_EQ(grm::GetCamera().GetDistance(), 300.0f);
    EXPECT_FLOAT_EQ(grm::GetCamera().GetPitch(), glm::radians(10.0f));
}

TEST(GameWorld, ALevelNeedsExactlyOnePlayer) {
    test::GameSession game(test::LevelFixture("two_players"));
    test::LogCapture log;
    game.App().SetWorld<GameWorld>("Level_0");
    EXPECT_EQ(log.Count(grm::LogError, "Either to many or not enough players loaded in"), 1);
    EXPECT_EQ(grm::GetWorld()->GetEntitiesByName("Player").size(), 2u) << "the players that were created stay";
    EXPECT_TRUE(Boxes({"ArPickUp", "Objective"}).empty()) << "loading stops after the players";
    EXPECT_FALSE(Boxes({"Wall"}).empty());
    for (grm::Handle player : grm::GetWorld()->GetEntitiesByName("Player"))
        EXPECT_NE(grm::GetCamera().GetTarget(), player) << "the camera is not re-targeted";
}

TEST(GameWorld, ObjectivesLeadThroughTheLevelsAndTheLastOneEndsTheGame) {
    test::GameSession game(test::ShippedLevels);
    const std::pair<const char*, const char*> levels[] = {
        {"Level_0", "Level_1"}, {"Level_1", "Level_2"}, {"Level_2", "None"}};
    for (const auto& [level, next] : levels) {
        game.App().SetWorld<GameWorld>(level);
        std::vector<grm::Handle> objectives = grm::GetWorld()->GetEntitiesByName("Objective");
        ASSERT_FALSE(objectives.empty()) << level;
        for (grm::Handle handle : objectives)
            EXPECT_EQ(static_cast<Objective*>(grm::GetWorld()->GetEntity(handle))->GetNextLevel(), next) << level;
    }
}

TEST(GameWorld, OnlyTheDarkLevelGoesWithoutSceneLights) {
    test::GameSession game(test::ShippedLevels);
    const std::pair<const char*, bool> levels[] = {{"Level_0", false}, {"Level_1", true}, {"Level_2", false}};
    for (const auto& [level, dark] : levels) {
        game.App().SetWorld<GameWorld>(level);
        game.Frame();
        const grm::RenderCommandList& list = grm::GetRenderCommandList();
        EXPECT_EQ(list.directionalLightCount, dark ? 0u : 2u) << level;
        EXPECT_EQ(game.GetPlayer()->HasLight(), dark) << level;
        // The player and its staff each carry a spot light in the dark.
        EXPECT_EQ(list.spotLightCount, dark ? 2u : 0u) << level;
        EXPECT_EQ(game.GetGameWorld()->IsDarkLevel(), dark);
    }
}

} // namespace
