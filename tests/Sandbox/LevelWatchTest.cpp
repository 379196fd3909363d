// Live reload (--watch): a headless game on a copy of a level project, driven
// frame by frame, while the test saves changed versions of the file as an
// editor would (in place, or a temporary file renamed over it) and broken
// ones (half written, invalid JSON, a level that breaks the rules).
#include "PlayFixtures.h"
#include "Core/Services.h"
#include "World/World.h"
#include "characters/Player.h"
#include "enemies/EnemyManager.h"
#include "support/GameSession.h"
#include "weapons/RangedWeapons.h"
#include "world/GameWorld.h"
#include "world/LevelWatch.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Returns null when the held entity is not a RangedWeapons, so callers that dereference the result
// count on the player holding a ranged weapon at that moment.
RangedWeapons* HeldWeapon(const Player& player) {
    return dynamic_cast<RangedWeapons*>(grm::GetWorld()->GetEntity(player.GetWeapon()));
}

// Counts live entities by their name in the current world; a rebuild that adds or drops walls or
// weapons shows up here.
size_t Count(const char* name) { return grm::GetWorld()->GetEntitiesByName(name).size(); }

void Write(const fs::path& path, const std::string& text) {
    // Binary and truncating, so the file ends up holding exactly the given text, with no newline
    // conversion and nothing left over from a longer earlier version.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

// Saves like editors that write a temporary file and rename it over the project.
void WriteAndRename(const fs::path& path, const std::string& text) {
    // The temporary file sits beside the project so the rename stays within one folder and
    // replaces the project file in a single step, as such editors do.
    const fs::path temporary = path.string() + ".tmp";
    Write(temporary, text);
    fs::rename(temporary, path);
}

// Throws rather than returning a bad reference when the fixture has no "Yard" level, so a changed
// fixture fails the test with that message.
json& YardLevel(json& project) {
    for (json& level : project["levels"])
        if (level["identifier"] == "Yard") return level;
    throw std::runtime_error("no Yard");
}

json& Layer(json& level, const char* name) {
    for (json& layer : level["layerInstances"])
        if (layer["__identifier"] == name) return layer;
    throw std::runtime_error(name);
}

class LevelWatchTest : public ::testing::Test {
protected:
    // Each test starts from a fresh copy of the "yard" fixture, so saves made by one test never
    // reach another.
    void SetUp() override {
        // A folder per test: ctest runs the tests of this file side by side.
        folder = test::OutputPath(std::string("level_watch_") +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run left; without this, copy_file with default options throws
        // because the target already exists.
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = folder / "Yard.ldtk";
        fs::copy_file(test::LevelFixture("yard"), path);
        std::ifstream in(path);
        // Kept unchanged so each test derives its altered saves from the same starting document.
        original = json::parse(in);
    }

    fs::path folder;
    fs::path path;
    json original;
};

TEST_F(LevelWatchTest, ASavedLevelIsRebuiltAtOnceAndThePlayerKeepsItsState) {
    test::GameSession game(path.string(), 1920, 1080, grm::Platform::Headless, "Yard", true);
    ASSERT_TRUE(game.Frames(2));
    // Walk onto the spread staff, fire one shot and take a hit.
    game.KeyDown(SDLK_d);
    ASSERT_TRUE(game.RunUntil([&] { return HeldWeapon(*game.GetPlayer())->GetKind() == FiringKind::Spread; }, 200));
    game.KeyUp(SDLK_d);
    game.Frame();
    game.MouseButton(SDL_BUTTON_LEFT, true);
    game.Frame();
    game.MouseButton(SDL_BUTTON_LEFT, false);
    game.Frames(2);
    game.GetPlayer()->ChangeHealth(-35.0f);
    const float health = game.GetPlayer()->GetHealth();
    const int magazine = HeldWeapon(*game.GetPlayer())->GetMagazine();
    // One shot was fired with the spread staff, so the magazine is exactly one short of full.
    ASSERT_EQ(magazine, ShotgunStats.magazineSize - 1);
    const grm::Model* staffModel = HeldWeapon(*game.GetPlayer())->GetModel();
    const size_t wallsBefore = Count("Wall");
    const size_t enemiesBefore = game.GetGameWorld()->GetEnemyManager()->GetEnemies().size();
    ASSERT_EQ(enemiesBefore, 1u);

    // The save: a wall cell right of the player's cell, the knight removed,
    // the player entity moved one cell down.
    json changed = original;
    json& level = YardLevel(changed);
    json& walls = Layer(level, "Walls");
    const int width = walls["__cWid"];
    const glm::vec2 at = game.GetPlayer()->GetPosition();
    // Two cells right of the cell holding the player's x; for example, x = 40 gives column 2 + 2 =
    // 4.
    const int cellX = int(at.x) / 16 + 2;
    // Grid rows count from the other end than world y, so the row is flipped: with 20 rows and y =
    // 40, the row is 19 - 2 = 17.
    const int cellY = int(walls["__cHei"]) - 1 - int(at.y) / 16;
    // The grid is stored row by row, so the cell's index is row * width + column; value 1 is the
    // only wall value the layer declares.
    walls["intGridCsv"][size_t(cellY * width + cellX)] = 1;
    json& entities = Layer(level, "Entities")["entityInstances"];
    for (size_t i = 0; i < entities.size(); ++i)
        if (entities[i]["__identifier"] == "EnemyNoWander") entities.erase(i--);
    for (json& entity : entities)
        if (entity["__identifier"] == "Player") entity["__grid"][1] = int(entity["__grid"][1]) + 1;
    // The expected y of the moved player entity, in grid row 3 flipped the same way as cellY and
    // scaled by the 16-pixel cell size.
    const float playerY = 16.0f * float(int(walls["__cHei"]) - 1 - 3);
    Write(path, changed.dump());

    // A single frame must be enough for the watch to notice the save and rebuild the level.
    ASSERT_TRUE(game.Frame());
    EXPECT_EQ(game.GetGame().Watch().GetReloadCount(), 1) << "seen in the first frame after the save";
    EXPECT_EQ(game.App().GetCurrentLevelName(), "Yard");
    EXPECT_EQ(Count("Wall"), wallsBefore + 1);
    EXPECT_EQ(game.GetGameWorld()->GetEnemyManager()->GetEnemies().size(), 0u);
    const Player& player = *game.GetPlayer();
    EXPECT_NEAR(player.GetPosition().y, playerY, 4.0f) << "where the level's player entity now is";
    EXPECT_EQ(player.GetHealth(), health);
    const RangedWeapons& weapon = *HeldWeapon(player);
    EXPECT_EQ(weapon.GetKind(), FiringKind::Spread);
    EXPECT_EQ(weapon.GetMagazine(), magazine);
    EXPECT_EQ(weapon.GetReserve(), ShotgunStats.reserve);
    // The same model pointer shows the carried weapon's state was kept rather than rebuilt from
    // the level.
    EXPECT_EQ(weapon.GetModel(), staffModel);
    EXPECT_EQ(weapon.GetModelAngle(), QuarterTurn);
    EXPECT_EQ(Count("RangedWeapons"), 1u) << "the starting staff gave way to the carried weapon";

    // The same save through a temporary file renamed into place.
    json again = original;
    // Writing the original document back undoes the wall, the removed knight and the moved player,
    // so the counts return to their earlier values while the player's health still carries over.
    WriteAndRename(path, again.dump());
    ASSERT_TRUE(game.Frame());
    EXPECT_EQ(game.GetGame().Watch().GetReloadCount(), 2);
    EXPECT_EQ(Count("Wall"), wallsBefore);
    EXPECT_EQ(game.GetGameWorld()->GetEnemyManager()->GetEnemies().size(), 1u);
    EXPECT_EQ(game.GetPlayer()->GetHealth(), health);
}

TEST_F(LevelWatchTest, ABrokenSaveKeepsTheLevelAndShowsWhyUntilAGoodOne) {
    test::GameSession game(path.string(), 1920, 1080, grm::Platform::Headless, "Yard", true);
    ASSERT_TRUE(game.Frames(2));
    // Kept only as an identity to compare against; a rejected save must leave this same world
    // running, and a good one must replace it.
    const grm::World* running = grm::GetWorld();
    const std::string text = original.dump();
    json rulesBroken = original;
    // Index 1 is the field the expected message reports as next; pointing it at a missing level
    // breaks the project's rules while the JSON itself stays valid.
    YardLevel(rulesBroken)["fieldInstances"][1]["__value"] = "Nowhere";
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"half written", text.substr(0, text.size() / 2), "malformed JSON"},
        {"not JSON", "this is not a level", "malformed JSON"},
        {"breaks the rules", rulesBroken.dump(), "level \"Yard\": next names \"Nowhere\", which is no playable level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each broken version is written in place over the previous one, so every case is a fresh
        // change for the watch to read.
        Write(path, c.text);
        ASSERT_TRUE(game.Frame());
        EXPECT_EQ(grm::GetWorld(), running) << "the running level is kept";
        const std::string& error = game.GetGame().Watch().GetError();
        // The error must name both the project file and the specific problem.
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Shown on screen: a window of the active menu carries the message.
        const grm::Menu* menu = game.App().GetMenus().GetMenu(game.App().GetMenus().GetActiveMenu());
        ASSERT_NE(menu, nullptr);
        bool shown = false;
        // The window counts only if it has the watch's title and exactly one text equal to the
        // whole error.
        for (const grm::MenuWindow& window : menu->windows)
            shown = shown || (window.title == LevelWatch::MessageWindowTitle && window.texts.size() == 1 &&
                              *window.texts[0].text == error);
        EXPECT_TRUE(shown);
        // A broken save must not stop the frame loop; the loop goes on across several frames.
        ASSERT_TRUE(game.Frames(3)) << "the game runs on";
    }
    // A good save after the broken ones must be picked up even when it arrives by rename.
    WriteAndRename(path, text);
    ASSERT_TRUE(game.Frame());
    EXPECT_NE(grm::GetWorld(), running);
    EXPECT_EQ(game.GetGame().Watch().GetError(), "");
    const grm::Menu* menu = game.App().GetMenus().GetMenu(game.App().GetMenus().GetActiveMenu());
    ASSERT_NE(menu, nullptr);
    // Once a good save loads, the message window is gone from the active menu.
    for (const grm::MenuWindow& window : menu->windows) EXPECT_NE(window.title, LevelWatch::MessageWindowTitle);
}

} // namespace
