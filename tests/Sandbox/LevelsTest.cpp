// Levels for designers and players: the level sequence a project's level
// fields describe (or, without fields, the level names), the rules a project
// must keep, starting in any level (--level), and other projects played to
// their end by the autopilot (--project).
#include "Autopilot.h"
#include "PlayFixtures.h"
#include "ResourceManager/Ldtk.h"
#include "enemies/EnemyManager.h"
#include "screens/GameLoopState.h"
#include "support/GameSession.h"
#include "world/GameWorld.h"
#include "world/LevelCheck.h"
#include "world/LevelSequence.h"
#include "world/UnknownLevelError.h"

#include "Core/Random.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// A level with both play layers, a 4 x 2 grid of 16-pixel cells and the
// player at cell (playerX, 0); fields as given.
json PlayLevel(const std::string& name, json fields = json::array(), int playerX = 1) {
    // A 64 x 32 pixel level is 4 x 2 cells of 16 pixels, hence eight zeros in intGridCsv, meaning
    // no walls; the layer uids match the definitions Project declares (1 for entities, 2 for
    // walls).
    return {{"identifier", name},
            {"pxWid", 64},
            {"pxHei", 32},
            {"fieldInstances", fields},
            {"layerInstances",
             {{{"__identifier", "Walls"}, {"__type", "IntGrid"}, {"__cWid", 4}, {"__cHei", 2}, {"layerDefUid", 2},
               {"intGridCsv", {0, 0, 0, 0, 0, 0, 0, 0}}},
              {{"__identifier", "Entities"}, {"__type", "Entities"}, {"__cWid", 4}, {"__cHei", 2}, {"layerDefUid", 1},
               {"entityInstances", {{{"__identifier", "Player"}, {"__grid", {playerX, 0}}, {"width", 16}, {"height", 16}}}}}}}};
}

json Bool(const char* name, bool value) { return {{"__identifier", name}, {"__type", "Bool"}, {"__value", value}}; }
// The value is JSON so a test can pass null, which a "next" field reads as no next level.
json String(const char* name, json value) { return {{"__identifier", name}, {"__type", "String"}, {"__value", value}}; }

// Builds a minimal project in memory; without declareFields no level fields are defined, so the
// level names decide the sequence.
ldtk::World Project(std::vector<json> levels, bool declareFields = true) {
    json project = {{"jsonVersion", "1.5.3"},
                    {"defs",
                     {{"layers",
                       {{{"uid", 1}, {"gridSize", 16}}, {{"uid", 2}, {"gridSize", 16}, {"intGridValues", {{{"value", 1}}}}}}},
                      {"levelFields", json::array()}}},
                    {"levels", levels}};
    if (declareFields)
        for (const char* name : {"first", "next", "dark", "reinforcements"})
            project["defs"]["levelFields"].push_back({{"identifier", name}});
    ldtk::World world;
    world.loadFromMemory(project.dump());
    return world;
}

// An empty result means the action threw nothing, so tests can expect "" for an accepted project.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

std::vector<std::string> Names(const LevelSequence& sequence) {
    std::vector<std::string> names;
    for (const LevelRules& rules : sequence.Levels()) names.push_back(rules.name);
    return names;
}

TEST(LevelSequence, FieldsSayHowFreelyNamedLevelsArePlayed) {
    json notPlayable = PlayLevel("Notes");
    // Removing the second layer leaves "Notes" without the "Entities" layer, so it is not
    // playable.
    notPlayable["layerInstances"].erase(1); // no "Entities" layer
    const ldtk::World project = Project({
        PlayLevel("Level_UI"),
        notPlayable,
        PlayLevel("Crypt", {Bool("dark", true), String("next", nullptr), String("reinforcements", "far")}),
        PlayLevel("Gate", {Bool("first", true), String("next", "Crypt"), String("reinforcements", "near")}),
    });
    const LevelSequence sequence = LevelSequence::Read(project, "p.ldtk");
    // Level_UI and Notes are left out, and the others keep the project's order.
    EXPECT_EQ(Names(sequence), (std::vector<std::string>{"Crypt", "Gate"}));
    EXPECT_EQ(sequence.FirstLevel(), "Gate");
    EXPECT_EQ(sequence.ListNames(), "\"Crypt\", \"Gate\"");
    const LevelRules* crypt = sequence.Find("Crypt");
    ASSERT_NE(crypt, nullptr);
    EXPECT_TRUE(crypt->dark);
    // A null "next" reads as an empty name, meaning no next level.
    EXPECT_EQ(crypt->next, "");
    EXPECT_EQ(crypt->reinforcements, "far");
    EXPECT_EQ(sequence.Find("Gate")->next, "Crypt");
    EXPECT_FALSE(sequence.Find("Gate")->dark);
    // RulesOf reads a single level's fields straight from the project, without building the
    // sequence.
    EXPECT_EQ(LevelSequence::RulesOf(project, "Gate").next, "Crypt");

    // Without a level marked first, the first playable level in the project's order.
    EXPECT_EQ(LevelSequence::Read(Project({PlayLevel("B"), PlayLevel("A")}), "p.ldtk").FirstLevel(), "B");
}

TEST(LevelSequence, WithoutFieldsTheLevelNamesDecide) {
    const ldtk::World project =
        Project({PlayLevel("Level_UI"), PlayLevel("Level_0"), PlayLevel("Level_1"), PlayLevel("Level_2")}, false);
    const LevelSequence sequence = LevelSequence::Read(project, "p.ldtk");
    // Without fields each Level_N leads to Level_N+1 and the last has no next; Level_1 is dark
    // with near reinforcements and Level_2 has far ones.
    EXPECT_EQ(Names(sequence), (std::vector<std::string>{"Level_0", "Level_1", "Level_2"}));
    EXPECT_EQ(sequence.FirstLevel(), "Level_0");
    EXPECT_EQ(sequence.Find("Level_0")->next, "Level_1");
    EXPECT_TRUE(sequence.Find("Level_1")->dark);
    EXPECT_EQ(sequence.Find("Level_1")->reinforcements, "near");
    EXPECT_EQ(sequence.Find("Level_2")->next, "");
    EXPECT_EQ(sequence.Find("Level_2")->reinforcements, "far");

    // From Level_0 the next level is taken to be Level_1; looking it up fails in the loader, and
    // that message comes through unchanged.
    EXPECT_EQ(ErrorOf([] { LevelSequence::Read(Project({PlayLevel("Level_0"), PlayLevel("Level_2")}, false), "p"); }),
              "LDtkLoader exception (in ldtk::World::getLevel): level \"Level_1\" not found");
}

TEST(LevelSequence, BrokenRulesNameTheFileTheLevelAndTheProblem) {
    struct Case {
        const char* what;
        std::vector<json> levels;
        const char* message;
    } cases[] = {
        {"no playable level", {PlayLevel("Level_UI")},
         "p.ldtk: no playable level (a level other than \"Level_UI\" with the layers \"Walls\" and \"Entities\")"},
        {"two first", {PlayLevel("A", {Bool("first", true)}), PlayLevel("B", {Bool("first", true)})},
         "p.ldtk: level \"B\": marked first, but level \"A\" is marked first too"},
        {"next names no level", {PlayLevel("A", {String("next", "Nowhere")})},
         "p.ldtk: level \"A\": next names \"Nowhere\", which is no playable level"},
        {"next names the menu level", {PlayLevel("A", {String("next", "Level_UI")}), PlayLevel("Level_UI")},
         "p.ldtk: level \"A\": next names \"Level_UI\", which is no playable level"},
        {"unknown reinforcements", {PlayLevel("A", {String("reinforcements", "many")})},
         "p.ldtk: level \"A\": reinforcements \"many\" is not one of \"none\", \"near\", \"far\""},
        {"field of another type", {PlayLevel("A", {String("dark", "yes")})},
         "p.ldtk: level \"A\": field \"dark\" is String, expected Bool"},
    };
    for (const Case& c : cases) {
        const ldtk::World project = Project(c.levels);
        // Each message starts with the file name given to Read, then the level and the broken
        // rule.
        EXPECT_EQ(ErrorOf([&] { LevelSequence::Read(project, "p.ldtk"); }), c.message) << c.what;
    }
}

TEST(LevelCheck, APlayerOutsideItsLevelIsRefused) {
    json zeroWidth = PlayLevel("Flat");
    zeroWidth["pxWid"] = 0;
    struct Case {
        json level;
        const char* message;
    } cases[] = {
        {PlayLevel("Edge", json::array(), 4),
         "p.ldtk: level \"Edge\": the player at (64, 0) lies outside the level (64 x 32 pixels)"},
        {PlayLevel("Before", json::array(), -1),
         "p.ldtk: level \"Before\": the player at (-16, 0) lies outside the level (64 x 32 pixels)"},
        {zeroWidth, "p.ldtk: level \"Flat\": has no area (0 x 32 pixels)"},
    };
    for (const Case& c : cases) {
        const ldtk::World project = Project({PlayLevel("Level_UI"), c.level});
        EXPECT_EQ(ErrorOf([&] { CheckLevelProject(project, "p.ldtk"); }), c.message);
    }
    // The last cell still lies inside.
    EXPECT_EQ(ErrorOf([] { CheckLevelProject(Project({PlayLevel("Level_UI"), PlayLevel("In", json::array(), 3)}), "p"); }),
              "");
}

TEST(StartLevel, LevelTwoStartsAtOnceWithTheHomeScreenSkipped) {
    test::GameSession game(test::ShippedLevels, 1920, 1080, grm::Platform::Headless, "Level_2");
    ASSERT_TRUE(game.Frame());
    EXPECT_EQ(game.CurrentState(), GameLoopState::Name);
    EXPECT_EQ(game.App().GetCurrentLevelName(), "Level_2");
    ASSERT_NE(game.GetPlayer(), nullptr);
    // The level's own rules hold: Level_2's far reinforcements, lit.
    ASSERT_NE(game.GetGameWorld(), nullptr);
    EXPECT_FALSE(game.GetGameWorld()->IsDarkLevel());
    // Far reinforcements give 10 here, as they do for Cellar below.
    EXPECT_EQ(game.GetGameWorld()->GetEnemyManager()->GetMaxReinforcements(), 10);
    // The pause screen works as usual.
    game.Tap(SDLK_SPACE);
    EXPECT_EQ(game.CurrentState(), "PausedState");
}

TEST(StartLevel, AnUnknownLevelListsThePlayableOnes) {
    try {
        test::GameSession game(test::ShippedLevels, 1920, 1080, grm::Platform::Headless, "NoSuchLevel");
        // Constructing the session must throw; reaching this line means the unknown level was
        // accepted.
        FAIL() << "the game started";
    } catch (const UnknownLevelError& error) {
        // Lists the playable levels in order, leaving out Level_UI.
        EXPECT_EQ(std::string(error.what()), "no level \"NoSuchLevel\" in ./resources/MainLevel.ldtk; its playable "
                                             "levels are \"Level_0\", \"Level_1\", \"Level_2\"");
    }
}

TEST(StartLevel, FreelyNamedLevelsFollowTheirFields) {
    // Cellar: dark, far reinforcements; the shipped "Level_UI" stands in for the missing one.
    test::GameSession game(test::LevelFixture("moors"), 1920, 1080, grm::Platform::Headless, "Cellar");
    ASSERT_TRUE(game.Frame());
    EXPECT_EQ(game.App().GetCurrentLevelName(), "Cellar");
    ASSERT_NE(game.GetGameWorld(), nullptr);
    EXPECT_TRUE(game.GetGameWorld()->IsDarkLevel());
    EXPECT_EQ(game.GetGameWorld()->GetEnemyManager()->GetMaxReinforcements(), 10);
    EXPECT_TRUE(game.GetGameWorld()->GetEnemyManager()->IsSpawningEnabled());
}

struct ProjectRun {
    const char* name;
    std::string path;
    // The levels the autopilot is expected to pass through, in order.
    std::vector<std::string> levels;
};

TEST(OtherProject, TheAutopilotPlaysItToItsEnd) {
    const ProjectRun runs[] = {
        {"example", std::string(GRELM_SOURCE_DIR) + "/examples/Catacombs.ldtk", {"Gatehouse", "Catacomb"}},
        {"held out", test::LevelFixture("moors"), {"Bridge", "Cellar", "Tower"}},
    };
    for (const ProjectRun& run : runs) {
        SCOPED_TRACE(run.name);
        AutoplayOptions options;
        options.seed = 7;
        options.levelProjectPath = run.path;
        const AutoplayResult result = RunAutoplay(options, nullptr);
        // Cleared after each run so the next run and later tests do not start from this run's
        // seed.
        grm::ClearRunSeed();
        EXPECT_EQ(result.levels, run.levels);
        // On failure the whole result is printed as JSON.
        EXPECT_EQ(result.ending, "objective") << result.Json();
    }
}

TEST(OtherProject, ABrokenProjectStopsTheStartNamingTheLevel) {
    std::ifstream in(test::LevelFixture("moors"));
    json project = json::parse(in);
    for (json& level : project["levels"])
        if (level["identifier"] == "Bridge") level["fieldInstances"][1]["__value"] = "Attic";
    const std::string path = test::OutputPath("levels_broken_next.ldtk");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // session reads it.
    std::ofstream(path) << project.dump();
    // Constructing the session should throw; its message must begin with the path of the broken
    // project.
    const std::string message = ErrorOf([&] { test::GameSession game(path); });
    EXPECT_EQ(message, path + ": level \"Bridge\": next names \"Attic\", which is no playable level");
}

} // namespace
