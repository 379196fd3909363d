// Crowds of enemies through the whole game, headless at a fixed 16 ms frame:
// thousands of enemies on one spot play their frames, and groups stay small.
#include "PlayFixtures.h"
#include "enemies/EnemyManager.h"
#include "world/GameWorld.h"

#include "support/GameSession.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using nlohmann::json;

// The arena fixture with `count` more knights stacked on one cell of
// Level_0, 10 cells left of and 7 above the player: near enough to wake and
// see the player at once. Written next to the fixture; returns its path.
std::string ArenaWithStack(int count) {
  json project;
  std::ifstream(test::LevelFixture("arena")) >> project;
  for (json &level : project["levels"]) {
    if (level["identifier"] != "Level_0")
      continue;
    for (json &layer : level["layerInstances"]) {
      if (layer["__type"] != "Entities")
        continue;
      json knight;
      for (const json &entity : layer["entityInstances"])
        if (entity["__identifier"] == "Player")
          knight = entity;
      const int cell = layer["__gridSize"].get<int>();
      knight["__identifier"] = "Enemy";
      knight["__grid"] = {knight["__grid"][0].get<int>() - 10,
                          knight["__grid"][1].get<int>() - 7};
      knight["px"] = {knight["__grid"][0].get<int>() * cell,
                      knight["__grid"][1].get<int>() * cell};
      for (int i = 0; i < count; ++i)
        layer["entityInstances"].push_back(knight);
    }
  }
  const std::string path =
      (std::filesystem::path(test::LevelFixture("arena")).parent_path() /
       ("arena_stack_" + std::to_string(count) + ".ldtk"))
          .string();
  std::ofstream(path) << project.dump();
  return path;
}

// Before cell membership took constant time the first frame of this level
// never ended (each move searched a cell of 5,000 handles, and each step
// listed contacts through a linear search).
TEST(EnemyCrowd, FiveThousandKnightsOnOneSpotPlayTheirFramesInSmallGroups) {
  constexpr int kStack = 5000;
  test::GameSession game(ArenaWithStack(kStack));
  game.StartGame();
  ASSERT_NE(game.GetPlayer(), nullptr);
  const EnemyManager *manager = game.GetGameWorld()->GetEnemyManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->GetEnemies().size(), size_t(kStack));

  EXPECT_TRUE(game.Frames(3));
  EXPECT_NE(game.GetPlayer(), nullptr);
  size_t grouped = 0;
  for (const auto &group : manager->GetGroups()) {
    EXPECT_LE(group.size(), EnemyManager::MaxGroupSize);
    grouped += group.size();
  }
  EXPECT_EQ(grouped, size_t(kStack))
      << "every knight is in reach of the others, so each has a group";
}

} // namespace
