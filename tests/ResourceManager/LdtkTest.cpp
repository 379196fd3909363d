/*
 * Tests the ldtk::World loader through its two entry points, loadFromFile and loadFromMemory, then
 * reads results back through getLevel, getLayer and each layer's grid and entity queries. Fixtures
 * come from test::FixturePath. Cases that need a broken project start from ValidProject's JSON,
 * change one field and pass its dump to loadFromMemory. Each failure is compared as the full
 * ldtk::Error message. That message carries the throwing method, the source (a path or "<memory>")
 * and a JSON path to the offending field. Tests that write files put them under test::OutputPath,
 * so loads from disk read what the test has just written.
 */
#include "ResourceManager/Ldtk.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

using nlohmann::json;

// Loads a project from the ldtk fixture folder; an ldtk::Error from loadFromFile leaves the helper
// and fails the calling test.
ldtk::World LoadFixture(const std::string& name) {
    ldtk::World project;
    project.loadFromFile(test::FixturePath("ldtk/" + name));
    return project;
}

// Binary mode keeps the bytes unchanged; a path that cannot be opened gives an empty string,
// because the iterator over a failed stream is already at its end.
std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The temporary stream is flushed and closed at the end of the statement, so a load that follows
// reads the whole text.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The message of the ldtk::Error that `action` throws ("" when none).
std::string ErrorOf(const std::function<void()>& action) {
    // Only ldtk::Error is caught; any other exception leaves this helper and reaches the test.
    try {
        action();
    } catch (const ldtk::Error& error) {
        return error.what();
    }
    return "";
}

// The editor's sample: one world with three levels. Level_0 is 512x256 px, which with 16 px cells
// gives the 32x16 Collisions grid checked below.
TEST(Ldtk, ReadsTheEditorSample) {
    ldtk::World project = LoadFixture("Typical_TopDown_example.ldtk");
    ASSERT_EQ(project.worlds().size(), 1u);
    EXPECT_EQ(project.worlds()[0].levels.size(), 3u);

    const ldtk::Level& level = project.getLevel("World_Level_0");
    EXPECT_EQ(level.pxWid(), 512);
    EXPECT_EQ(level.pxHei(), 256);
    // Layers keep their file order, so indices 1 and 3 always pick the same layers.
    ASSERT_EQ(level.allLayers().size(), 5u);
    EXPECT_EQ(level.allLayers()[1].getType(), ldtk::LayerType::AutoLayer);
    EXPECT_EQ(level.allLayers()[3].getType(), ldtk::LayerType::Tiles);

    const ldtk::Layer& collisions = level.getLayer("Collisions");
    EXPECT_EQ(collisions.getType(), ldtk::LayerType::IntGrid);
    EXPECT_EQ(collisions.getCellSize(), 16);
    EXPECT_EQ(collisions.getGridWidth(), 32);
    EXPECT_EQ(collisions.getGridHeight(), 16);
    // Row 5 starts 1, 1, 0 and cell 15 holds a wall; row 0 is open.
    EXPECT_EQ(collisions.getIntGridValueIndex(0, 5), 0);
    EXPECT_EQ(collisions.getIntGridValueIndex(1, 5), 0);
    EXPECT_EQ(collisions.getIntGridValueIndex(2, 5), -1);
    EXPECT_EQ(collisions.getIntGridValueIndex(15, 5), 0);
    // Index 0 is the first value the layer definition lists and -1 an empty cell; (x, y) picks
    // column x of row y in the layer's CSV.
    EXPECT_EQ(collisions.getIntGridValueIndex(0, 0), -1);
    // Walks all 32 x 16 = 512 cells; 200 of them hold the first listed value.
    int walls = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) walls += collisions.getIntGridValueIndex(x, y) == 0;
    EXPECT_EQ(walls, 200);

    const ldtk::Layer& entities = level.getLayer("Entities");
    EXPECT_EQ(entities.allEntities().size(), 8u);
    auto players = entities.getEntities("Player");
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->gridX, 10);
    EXPECT_EQ(players[0]->gridY, 10);
    EXPECT_EQ(players[0]->width, 16);
    EXPECT_EQ(players[0]->height, 16);
    auto doors = entities.getEntities("Door");
    ASSERT_EQ(doors.size(), 4u);
    // doors[3] is the fourth Door in the file; its height of 32 spans two 16 px cells.
    EXPECT_EQ(doors[3]->gridX, 8); // file order is kept
    EXPECT_EQ(doors[3]->gridY, 4);
    EXPECT_EQ(doors[3]->height, 32);
    // An unknown entity name gives an empty list, not an error, unlike getLevel and getLayer.
    EXPECT_TRUE(entities.getEntities("Nobody").empty());
    // Entity layers have no IntGrid values.
    EXPECT_EQ(entities.getIntGridValueIndex(0, 0), -1);
}

// Level_0's Walls is an 8x4 grid whose cells use at least two definition values; Level_1's entity
// layer is 20 cells high with 16 px cells.
TEST(Ldtk, PlacementExamples) {
    ldtk::World project = LoadFixture("placement.ldtk");
    const ldtk::Layer& walls = project.getLevel("Level_0").getLayer("Walls");
    EXPECT_EQ(walls.getGridWidth(), 8);
    EXPECT_EQ(walls.getGridHeight(), 4);
    const int topRow[8] = {1, -1, 0, 0, 0, -1, -1, 0}; // cell 0 holds the second value (2)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(walls.getIntGridValueIndex(x, 0), topRow[x]) << "cell " << x;
    // getIntGridValue returns the stored value, 2, where getIntGridValueIndex gave its list
    // position, 1.
    EXPECT_EQ(walls.getIntGridValue(0, 0), 2);
    EXPECT_EQ(walls.getIntGridValueIndex(5, 2), 0);
    // One past the last column reads as empty on every row: not as the next
    // row's first cell (row 2 starts with a wall), nor past the end of the
    // values on the last row.
    for (int y = 0; y < 4; ++y) EXPECT_EQ(walls.getIntGridValue(8, y), 0) << "row " << y;
    // Outside the grid reads as empty.
    for (auto [x, y] : {std::pair{-1, 0}, {8, 0}, {0, -1}, {0, 4}}) {
        // Each point lies one step past a different edge (x = -1, x = 8, y = -1, y = 4); the index
        // reads -1 and the value reads 0.
        EXPECT_EQ(walls.getIntGridValueIndex(x, y), -1);
        EXPECT_EQ(walls.getIntGridValue(x, y), 0);
    }

    const ldtk::Layer& entities = project.getLevel("Level_1").getLayer("Entities");
    EXPECT_EQ(entities.getGridHeight(), 20);
    EXPECT_EQ(entities.getCellSize(), 16);
    auto player = entities.getEntities("Player");
    ASSERT_EQ(player.size(), 1u);
    // gridX and gridY count cells, while width and height count pixels: the Player stands at cell
    // (3, 0) and is one 16 px cell square.
    EXPECT_EQ(std::tie(player[0]->gridX, player[0]->gridY, player[0]->width, player[0]->height),
              std::make_tuple(3, 0, 16, 16));
    auto objective = entities.getEntities("Objective");
    ASSERT_EQ(objective.size(), 1u);
    EXPECT_EQ(objective[0]->gridY, 0);
    // A height of 32 spans two cells.
    EXPECT_EQ(objective[0]->height, 32);
    EXPECT_EQ(entities.getEntities("Enemy").size(), 2u);
}

TEST(Ldtk, ValueIndexFollowsTheDefinitionOrder) {
    // Definition lists the values 3, 1, 2; cells hold 0 1 2 3 / 7 0 0 1.
    ldtk::World project = LoadFixture("value_order.ldtk");
    const ldtk::Layer& walls = project.getLevel("Level_0").getLayer("Walls");
    EXPECT_EQ(walls.intGridValues(), (std::vector<int>{3, 1, 2}));
    // Each cell maps to the position of its value in the definition list {3, 1, 2}. Cell (3,0)
    // holds 3 and gives 0; cell (3,1) holds 1 and gives 1. Both 0 and the unlisted 7 give -1.
    const int expected[2][4] = {{-1, 1, 2, 0}, {-1, -1, -1, 1}}; // 7 is not listed
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(walls.getIntGridValueIndex(x, y), expected[y][x]) << x << "," << y;
}

// Both worlds are kept with their identifiers, and getLevel finds levels by name alone, without
// naming the world that holds them.
TEST(Ldtk, SeveralWorldsAreSearchedInOrder) {
    ldtk::World project = LoadFixture("multi_world.ldtk");
    ASSERT_EQ(project.worlds().size(), 2u);
    EXPECT_EQ(project.worlds()[0].identifier, "Overworld");
    EXPECT_EQ(project.worlds()[1].identifier, "Caves");
    EXPECT_EQ(project.getLevel("Level_1").pxWid(), 48);
    EXPECT_EQ(project.getLevel("Level_1").getLayer("Walls").getIntGridValueIndex(2, 1), 1);
    EXPECT_EQ(project.getLevel("Level_2").getLayer("Entities").getEntities("Player").size(), 1u);
}

// loadFromFile resolves the external .ldtkl files against the folder of the project path it was
// given.
TEST(Ldtk, ExternalLevelFilesAreReadNextToTheProject) {
    ldtk::World project = LoadFixture("external/Project.ldtk");
    const ldtk::Layer& walls = project.getLevel("Level_0").getLayer("Walls");
    EXPECT_EQ(walls.getIntGridValueIndex(1, 0), 0);
    EXPECT_EQ(walls.getIntGridValueIndex(0, 1), -1);
    auto player = project.getLevel("Level_1").getLayer("Entities").getEntities("Player");
    ASSERT_EQ(player.size(), 1u);
    EXPECT_EQ(player[0]->gridX, 1);

    // From memory, external levels need a folder to resolve against.
    std::string text = ReadText(test::FixturePath("ldtk/external/Project.ldtk"));
    // With no folder, the load fails at the first level's externalRelPath; find is used because
    // the message also carries the loader's prefix and source.
    EXPECT_NE(ErrorOf([&] { ldtk::World().loadFromMemory(text); })
                  .find("levels[0].externalRelPath: external level files need the project's folder"),
              std::string::npos);
    ldtk::World fromMemory;
    // The second argument supplies the folder that loadFromFile would otherwise take from the
    // path.
    fromMemory.loadFromMemory(text, test::FixturePath("ldtk/external"));
    EXPECT_EQ(fromMemory.getLevel("Level_0").getLayer("Walls").getIntGridValueIndex(0, 0), 0);
}

// Lookups by name throw instead of returning null. The message quotes the missing name and, for a
// layer, the level that was searched.
TEST(Ldtk, MissingLevelsAndLayersNameTheirName) {
    ldtk::World project = LoadFixture("placement.ldtk");
    EXPECT_EQ(ErrorOf([&] { project.getLevel("Level_9"); }),
              "LDtkLoader exception (in ldtk::World::getLevel): level \"Level_9\" not found");
    EXPECT_EQ(ErrorOf([&] { project.getLevel("Level_0").getLayer("Floor"); }),
              "LDtkLoader exception (in ldtk::Level::getLayer): layer \"Floor\" not found in level \"Level_0\"");
}

// A small valid project that each case below breaks in one place.
json ValidProject() {
    // Two layer definitions: uid 1 is Entities, and uid 2 is Walls with the single value 1. One
    // 32x32 px level has two 2x2 layers that refer to them by layerDefUid. Walls holds [1, 0, 0,
    // 1], and one 16 px Player sits in cell (1, 1). The worlds array is empty.
    return json::parse(R"({
      "jsonVersion": "1.5.3",
      "defs": {"layers": [
        {"uid": 1, "identifier": "Entities", "type": "Entities", "gridSize": 16, "intGridValues": []},
        {"uid": 2, "identifier": "Walls", "type": "IntGrid", "gridSize": 16, "intGridValues": [{"value": 1}]}]},
      "levels": [{"identifier": "Level_0", "pxWid": 32, "pxHei": 32, "layerInstances": [
        {"__identifier": "Walls", "__type": "IntGrid", "__cWid": 2, "__cHei": 2, "layerDefUid": 2,
         "intGridCsv": [1, 0, 0, 1], "entityInstances": []},
        {"__identifier": "Entities", "__type": "Entities", "__cWid": 2, "__cHei": 2, "layerDefUid": 1,
         "intGridCsv": [], "entityInstances": [{"__identifier": "Player", "__grid": [1, 1], "width": 16, "height": 16}]}]}],
      "worlds": []})");
}

// One broken project: breakIt edits ValidProject's JSON in place, and name labels a failing case.
struct MalformedCase {
    const char* name;
    std::function<void(json&)> breakIt;
    const char* message; // expected after "LDtkLoader exception (in ldtk::World::loadFromMemory): <memory>: "
};

TEST(Ldtk, MalformedProjectsGiveAClearError) {
    // Returns a reference into the JSON so a case edits layer i of the first level in place; index
    // 0 is Walls and 1 is Entities.
    auto layer = [](json& p, int i) -> json& { return p["levels"][0]["layerInstances"][i]; };
    // Traces of the range cases: 4000000000 does not fit an int, yet the message shows it as
    // found. __cWid 1048576 passes the per-field range, but at gridSize 16 the layer spans
    // 16777216 px, which exceeds the extent. __grid {1, -65537} at 16 px puts the entity at
    // -1048592 px, beyond 1048576.
    const MalformedCase cases[] = {
        {"csv shorter than the grid", [&](json& p) { layer(p, 0)["intGridCsv"] = {1, 0, 0}; },
         "levels[0].layerInstances[0].intGridCsv: holds 3 values, expected __cWid x __cHei = 4"},
        {"csv longer than the grid", [&](json& p) { layer(p, 0)["intGridCsv"] = {1, 0, 0, 1, 1}; },
         "levels[0].layerInstances[0].intGridCsv: holds 5 values, expected __cWid x __cHei = 4"},
        {"csv value not a number", [&](json& p) { layer(p, 0)["intGridCsv"][2] = "1"; },
         "levels[0].layerInstances[0].intGridCsv[2]: expected an integer from -2147483648 to 2147483647, found string"},
        {"negative width", [&](json& p) { layer(p, 0)["__cWid"] = -2; },
         "levels[0].layerInstances[0].__cWid: expected an integer from 0 to 1048576, found -2"},
        {"absurd height", [&](json& p) { layer(p, 1)["__cHei"] = 4000000000u; },
         "levels[0].layerInstances[1].__cHei: expected an integer from 0 to 1048576, found 4000000000"},
        {"cells times cell size too large", [&](json& p) { layer(p, 1)["__cWid"] = 1048576; },
         "levels[0].layerInstances[1]: layer extent (cells x gridSize) exceeds 1048576 pixels"},
        {"fractional size", [&](json& p) { p["levels"][0]["pxWid"] = 32.5; },
         "levels[0].pxWid: expected an integer from 0 to 1048576, found 32.5"},
        {"size as text", [&](json& p) { p["levels"][0]["pxHei"] = "32"; },
         "levels[0].pxHei: expected an integer from 0 to 1048576, found string"},
        {"zero cell size", [&](json& p) { p["defs"]["layers"][1]["gridSize"] = 0; },
         "defs.layers[1].gridSize: expected an integer from 1 to 1048576, found 0"},
        {"missing identifier", [&](json& p) { p["levels"][0].erase("identifier"); }, "levels[0].identifier: missing"},
        {"missing defs", [&](json& p) { p.erase("defs"); }, "defs: missing"},
        {"levels not an array", [&](json& p) { p["levels"] = 3; }, "levels: expected an array, found number"},
        {"level not an object", [&](json& p) { p["levels"][0] = "Level_0"; }, "levels[0]: expected an object, found string"},
        {"no layers and no external file", [&](json& p) { p["levels"][0]["layerInstances"] = nullptr; },
         "levels[0].layerInstances: missing (and no externalRelPath)"},
        {"unknown layer definition", [&](json& p) { layer(p, 0)["layerDefUid"] = 99; },
         "levels[0].layerInstances[0].layerDefUid: no layer definition with uid 99"},
        {"unknown layer type", [&](json& p) { layer(p, 0)["__type"] = "Voxels"; },
         "levels[0].layerInstances[0].__type: unknown layer type \"Voxels\""},
        {"grid with one coordinate", [&](json& p) { layer(p, 1)["entityInstances"][0]["__grid"] = {1}; },
         "levels[0].layerInstances[1].entityInstances[0].__grid: expected two integers, found 1 values"},
        {"entity far outside the grid", [&](json& p) { layer(p, 1)["entityInstances"][0]["__grid"] = {1, -65537}; },
         "levels[0].layerInstances[1].entityInstances[0].__grid: lies beyond 1048576 pixels"},
        {"negative entity size", [&](json& p) { layer(p, 1)["entityInstances"][0]["height"] = -16; },
         "levels[0].layerInstances[1].entityInstances[0].height: expected an integer from 0 to 1048576, found -16"},
        {"old format", [&](json& p) { p["jsonVersion"] = "0.9.3"; }, "jsonVersion: only LDtk 1.x projects are supported"},
        {"world without levels", [&](json& p) { p["worlds"] = {{{"identifier", "W"}}}; }, "worlds[0].levels: missing"},
        {"more entities over two levels than a project may hold",
         [&](json& p) {
             // Grows level 0's entity list by copies of its single Player until it holds
             // MaxProjectEntities / 2 + 1 entries; with the limit of 20000 that the message
             // states, that is 10001.
             json& entities = layer(p, 1)["entityInstances"];
             const json one = entities[0];
             while (entities.size() < ldtk::MaxProjectEntities / 2 + 1) entities.push_back(one);
             // The copied level carries its own 10001 entities, so the total reaches 20002 only
             // while reading levels[1], and the error points there.
             p["levels"].push_back(p["levels"][0]);
             p["levels"][1]["identifier"] = "Level_1";
         },
         "levels[1].layerInstances[1].entityInstances: brings the project to 20002 entities, more than the 20000 a "
         "project may hold"},
    };
    // Each case starts from a fresh ValidProject, so exactly one break is in effect; loading from
    // memory makes the source "<memory>".
    for (const MalformedCase& c : cases) {
        json project = ValidProject();
        c.breakIt(project);
        std::string text = project.dump();
        EXPECT_EQ(ErrorOf([&] { ldtk::World().loadFromMemory(text); }),
                  std::string("LDtkLoader exception (in ldtk::World::loadFromMemory): <memory>: ") + c.message)
            << c.name;
    }

    // The unbroken project loads.
    ldtk::World project;
    // In the unbroken project, Walls cell (1, 1) is the fourth CSV entry, value 1, which is index
    // 0 of the one-entry value list.
    project.loadFromMemory(ValidProject().dump());
    EXPECT_EQ(project.getLevel("Level_0").getLayer("Walls").getIntGridValueIndex(1, 1), 0);
}

// Empty text, truncated JSON, a top-level array and bytes that are not valid text all fail inside
// loadFromMemory; only the shared prefix is checked.
TEST(Ldtk, UnreadableInputGivesAClearError) {
    for (const char* text : {"", "{", "[1, 2]", "{\"defs\": {\"layers\": []}, \"levels\": [", "\xff\xfe"}) {
        std::string message = ErrorOf([&] { ldtk::World().loadFromMemory(text); });
        EXPECT_EQ(message.rfind("LDtkLoader exception (in ldtk::World::loadFromMemory): <memory>: ", 0), 0u)
            << "input: " << text << " gave: " << message;
    }
    EXPECT_EQ(ErrorOf([] { ldtk::World().loadFromFile("no/such/project.ldtk"); }),
              "LDtkLoader exception (in ldtk::World::loadFromFile): no/such/project.ldtk: cannot open the file");
    std::string folder = test::FixturePath("ldtk/external");
    // A directory path gets its own reason, added after "cannot open the file".
    EXPECT_EQ(ErrorOf([&] { ldtk::World().loadFromFile(folder); }),
              "LDtkLoader exception (in ldtk::World::loadFromFile): " + folder + ": cannot open the file: it is a directory");
}

// With layerInstances null, the loader follows externalRelPath. The error names the project's
// folder joined with the relative path, which is built here the same way with std::filesystem.
TEST(Ldtk, AMissingExternalLevelNamesTheFile) {
    json project = ValidProject();
    project["levels"][0]["layerInstances"] = nullptr;
    project["levels"][0]["externalRelPath"] = "Gone/Level_0.ldtkl";
    std::string path = test::OutputPath("ldtk_missing_external.ldtk");
    WriteText(path, project.dump());
    std::string expected = "LDtkLoader exception (in ldtk::World::loadFromFile): " +
                           (std::filesystem::path(path).parent_path() / "Gone/Level_0.ldtkl").string() +
                           ": cannot open the file";
    EXPECT_EQ(ErrorOf([&] { ldtk::World().loadFromFile(path); }), expected);
}

// After the throw, the project loaded earlier is still there: Level_0 still reads 128 px wide.
TEST(Ldtk, AFailedLoadKeepsThePreviousProject) {
    ldtk::World project = LoadFixture("placement.ldtk");
    EXPECT_THROW(project.loadFromMemory("{\"defs\": 1}"), ldtk::Error);
    EXPECT_EQ(project.getLevel("Level_0").pxWid(), 128);
}

} // namespace

namespace {
// Sets up a file outside the project folder, a file under project/levels and a symlink inside the
// project pointing outward. It then rewrites Project.ldtk with each externalRelPath in turn.
TEST(Ldtk, ExternalLevelFilesMustLieInsideTheProjectFolder) {
    namespace fs = std::filesystem;
    const fs::path root = test::OutputPath("ldtk_external_inside");
    // remove_all clears what an earlier run left, so create_symlink does not fail on an existing
    // link.
    fs::remove_all(root);
    fs::create_directories(root / "project" / "levels");
    json level = ValidProject()["levels"][0];
    WriteText((root / "outside.ldtkl").string(), level.dump());
    WriteText((root / "project" / "levels" / "inside.ldtkl").string(), level.dump());
    fs::create_symlink(root / "outside.ldtkl", root / "project" / "link.ldtkl");

    // A path is accepted only if it ends up inside the project folder. levels/../levels stays
    // inside. A "../" escape, a symlink out, an absolute path and an empty path all give the same
    // refusal naming the relPath.
    struct Case {
        const char* relPath;
        bool accepted;
    } cases[] = {
        {"levels/inside.ldtkl", true},
        {"levels/../levels/inside.ldtkl", true},
        {"../outside.ldtkl", false},
        {"levels/../../outside.ldtkl", false},
        {"link.ldtkl", false}, // a link out of the folder
        {"/etc/passwd", false},
        {"", false},
    };
    for (const Case& c : cases) {
        json project = ValidProject();
        project["levels"][0]["layerInstances"] = nullptr;
        project["levels"][0]["externalRelPath"] = c.relPath;
        const std::string path = (root / "project" / "Project.ldtk").string();
        WriteText(path, project.dump());
        // Each case overwrites the same Project.ldtk and then loads it from disk.
        const std::string error = ErrorOf([&] { ldtk::World().loadFromFile(path); });
        if (c.accepted) {
            EXPECT_EQ(error, "") << c.relPath;
        } else {
            EXPECT_EQ(error, "LDtkLoader exception (in ldtk::World::loadFromFile): " + path +
                                 ": levels[0].externalRelPath: \"" + c.relPath + "\" lies outside the project's folder")
                << c.relPath;
        }
    }
}

// defs.levelFields gives the field names in order. From fieldInstances, a Bool keeps its value, a
// null String is kept as isNull, and an Int is kept by type with isNull set.
TEST(Ldtk, LevelFieldsKeepBoolAndStringValues) {
    json project = ValidProject();
    project["defs"]["levelFields"] = json::array({{{"identifier", "first"}}, {{"identifier", "next"}}, {{"identifier", "size"}}});
    project["levels"][0]["fieldInstances"] = json::parse(R"([
        {"__identifier": "first", "__type": "Bool", "__value": true},
        {"__identifier": "next", "__type": "String", "__value": null},
        {"__identifier": "size", "__type": "Int", "__value": 3}])");
    ldtk::World world;
    world.loadFromMemory(project.dump());
    EXPECT_EQ(world.levelFieldNames(), (std::vector<std::string>{"first", "next", "size"}));
    const ldtk::Level& level = world.getLevel("Level_0");
    ASSERT_NE(level.getField("first"), nullptr);
    EXPECT_FALSE(level.getField("first")->isNull);
    EXPECT_TRUE(level.getField("first")->boolValue);
    EXPECT_TRUE(level.getField("next")->isNull);
    EXPECT_TRUE(level.getField("size")->isNull); // kept by type only
    // A name outside the defined fields gives nullptr, not an error.
    EXPECT_EQ(level.getField("dark"), nullptr);

    // Giving the Bool field a string value makes the whole load fail.
    project["levels"][0]["fieldInstances"][0]["__value"] = "yes";
    EXPECT_EQ(ErrorOf([&] { ldtk::World().loadFromMemory(project.dump()); }),
              "LDtkLoader exception (in ldtk::World::loadFromMemory): <memory>: "
              "levels[0].fieldInstances[0].__value: expected a boolean, found string");
}
} // namespace
