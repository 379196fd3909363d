// The level project as the game reads it (the engine's LDtk reader): the
// four levels exist with their two layers, and each played level is a
// closed arena with one player who can reach the objective and everything
// placed in it. The checks are also run on copies of the project broken in
// one place, to show they catch what they are meant to.
#include "ResourceManager/Ldtk.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <queue>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A relative path, resolved from the working directory the tests run in.
const char* const kProject = "resources/MainLevel.ldtk";
const char* const kPlayedLevels[] = {"Level_0", "Level_1", "Level_2"};
const char* const kPickUps[] = {"ArPickUp", "ShotgunPickUp", "PistolPickUp", "RiflePickUp", "SniperPickUp", "RpgPickUp"};
const char* const kEnemies[] = {"Enemy", "RangedEnemy", "EnemyNoWander"};

std::string ReadText(const std::string& path)
{
    // The file is read as raw bytes. A file that cannot be opened gives an empty string, which the
    // JSON parse that follows rejects.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool Known(const std::string& identifier)
{
    // Only these identifiers, plus the pick-up and enemy lists, count as known; any other
    // identifier is reported as unknown.
    if (identifier == "Player" || identifier == "Objective") return true;
    for (const char* id : kPickUps) if (identifier == id) return true;
    for (const char* id : kEnemies) if (identifier == id) return true;
    return false;
}

// What is wrong with a played level, as readable lines (empty when nothing).
// A 16-unit character fits a cell exactly, so reachability is a 4-neighbour
// search over the cells that are not walls (value index 0 of "Walls").
std::vector<std::string> LevelProblems(const ldtk::Level& level)
{
    // One level can produce several problems, and one entity can produce two: a placement problem
    // and a size problem.
    std::vector<std::string> problems;
    const ldtk::Layer& walls = level.getLayer("Walls");
    const ldtk::Layer& entities = level.getLayer("Entities");
    const int w = walls.getGridWidth();
    const int h = walls.getGridHeight();
    // A cell is a wall when its value index is 0, the first IntGrid value.
    auto wall = [&](int x, int y) { return walls.getIntGridValueIndex(x, y) == 0; };

    const auto players = entities.getEntities("Player");
    // The search needs exactly one start, so with zero or several players the count is the only
    // problem reported.
    if (players.size() != 1) {
        problems.push_back(std::to_string(players.size()) + " players");
        return problems;
    }
    // Cells are stored row by row at index y * w + x; for example, with w = 32, cell (3, 2) is at
    // 67.
    std::vector<char> reached(static_cast<size_t>(w * h), 0);
    std::queue<std::pair<int, int>> open;
    auto visit = [&](int x, int y) {
        // A neighbour is enqueued only if it is inside the grid, not a wall and not yet reached.
        // Marking it here, before it is popped, keeps each cell from being queued twice.
        if (x < 0 || y < 0 || x >= w || y >= h || wall(x, y) || reached[static_cast<size_t>(y * w + x)]) return;
        reached[static_cast<size_t>(y * w + x)] = 1;
        open.push({x, y});
    };
    // If the player's own cell is a wall, nothing is reached, and every other entity is then
    // reported as unreachable.
    visit(players[0]->gridX, players[0]->gridY);
    bool leaks = false;
    while (!open.empty()) {
        const auto [x, y] = open.front();
        open.pop();
        // Reaching any border cell means an open path runs to the edge, so the walls do not
        // enclose the player.
        leaks = leaks || x == 0 || y == 0 || x == w - 1 || y == h - 1;
        visit(x + 1, y);
        visit(x - 1, y);
        visit(x, y + 1);
        visit(x, y - 1);
    }
    if (leaks) {
        problems.push_back("the walls do not enclose the player");
    }
    if (entities.getEntities("Objective").empty()) {
        problems.push_back("no objective");
    }
    for (const ldtk::EntityInstance& e : entities.allEntities()) {
        const std::string where = e.identifier + " at " + std::to_string(e.gridX) + "," + std::to_string(e.gridY);
        if (!Known(e.identifier)) {
            problems.push_back("unknown entity " + where);
        } else if (e.gridX < 0 || e.gridY < 0 || e.gridX >= w || e.gridY >= h || wall(e.gridX, e.gridY)) {
            problems.push_back(where + " is inside a wall or outside the grid");
        } else if (!reached[static_cast<size_t>(e.gridY * w + e.gridX)]) {
            problems.push_back(where + " cannot be reached from the player");
        }
        // The size check stands apart from the placement chain, so it is reported even for an
        // entity already listed above.
        if (e.width != 16 || e.height != 16) {
            problems.push_back(where + " is not one cell in size");
        }
    }
    return problems;
}

TEST(LevelProject, HoldsTheMenuLevelAndThreePlayedLevelsWithWallsAndEntities)
{
    ldtk::World project;
    project.loadFromFile(kProject);
    // Level_UI is checked with the same layer rules as the played levels.
    for (const char* name : {"Level_UI", "Level_0", "Level_1", "Level_2"}) {
        SCOPED_TRACE(name);
        const ldtk::Level& level = project.getLevel(name);
        const ldtk::Layer& walls = level.getLayer("Walls");
        const ldtk::Layer& entities = level.getLayer("Entities");
        EXPECT_EQ(walls.getType(), ldtk::LayerType::IntGrid);
        EXPECT_EQ(entities.getType(), ldtk::LayerType::Entities);
        EXPECT_EQ(walls.getCellSize(), 16);
        EXPECT_EQ(entities.getCellSize(), 16);
        ASSERT_FALSE(walls.intGridValues().empty());
        // The first IntGrid value is 1, which is the value index 0 that LevelProblems treats as a
        // wall.
        EXPECT_EQ(walls.intGridValues().front(), 1) << "the first IntGrid value is the wall";
        // The physics grid is sized from pxWid/pxHei, the walls from the layer.
        EXPECT_EQ(level.pxWid(), walls.getGridWidth() * 16);
        EXPECT_EQ(level.pxHei(), walls.getGridHeight() * 16);
    }
    const ldtk::Level& menu = project.getLevel("Level_UI");
    EXPECT_TRUE(menu.getLayer("Entities").allEntities().empty());
    const ldtk::Layer& menuWalls = menu.getLayer("Walls");
    for (int y = 0; y < menuWalls.getGridHeight(); ++y) {
        for (int x = 0; x < menuWalls.getGridWidth(); ++x) {
            // In the menu level every cell must read 0, meaning no wall.
            EXPECT_EQ(menuWalls.getIntGridValue(x, y), 0);
        }
    }
}

TEST(LevelProject, EachPlayedLevelIsAClosedArenaWhereEverythingIsReachable)
{
    ldtk::World project;
    project.loadFromFile(kProject);
    for (const char* name : kPlayedLevels) {
        // An empty list means no problems; any failure prints the problem lines together with the
        // level's name.
        EXPECT_EQ(LevelProblems(project.getLevel(name)), std::vector<std::string>{}) << name;
    }
}

TEST(LevelProject, UsesEveryPickUpAndEnemyKindWithMoreEnemiesLevelByLevel)
{
    ldtk::World project;
    project.loadFromFile(kProject);
    std::set<std::string> used;
    std::vector<size_t> enemyCounts;
    for (const char* name : kPlayedLevels) {
        size_t enemies = 0;
        for (const ldtk::EntityInstance& e : project.getLevel(name).getLayer("Entities").allEntities()) {
            used.insert(e.identifier);
            // Each entity adds one to the count if its identifier is one of the three enemy kinds.
            for (const char* kind : kEnemies) enemies += e.identifier == kind ? 1 : 0;
        }
        enemyCounts.push_back(enemies);
    }
    for (const char* id : kPickUps) EXPECT_TRUE(used.count(id)) << id << " is in no level";
    for (const char* id : kEnemies) EXPECT_TRUE(used.count(id)) << id << " is in no level";
    // The enemy count must strictly increase from Level_0 to Level_1 and from Level_1 to Level_2.
    EXPECT_LT(enemyCounts[0], enemyCounts[1]);
    EXPECT_LT(enemyCounts[1], enemyCounts[2]);
}

// What the LDtk editor relies on when it opens the file: unique iids and
// uids, references that resolve, and the derived "__" fields agreeing with
// the data they are derived from.
TEST(LevelProject, IsConsistentForTheLdtkEditor)
{
    const nlohmann::json p = nlohmann::json::parse(ReadText(kProject));
    // The project's own iid is seeded first, so a level, layer or entity reusing it is reported as
    // a duplicate.
    std::set<std::string> iids{p["iid"].get<std::string>()};
    std::set<int> uids;
    int maxUid = 0;
    // Records each uid, fails on a repeat, and tracks the highest one for the nextUid check at the
    // end.
    auto uid = [&](const nlohmann::json& object) {
        const int u = object["uid"];
        EXPECT_TRUE(uids.insert(u).second) << "uid " << u << " is used twice";
        maxUid = std::max(maxUid, u);
    };
    auto iid = [&](const nlohmann::json& object) {
        EXPECT_TRUE(iids.insert(object["iid"].get<std::string>()).second) << "iid " << object["iid"] << " is used twice";
    };
    std::map<int, nlohmann::json> layerDefs;
    std::map<int, std::string> entityDefs;
    for (const nlohmann::json& def : p["defs"]["layers"]) {
        uid(def);
        // Definitions are indexed by uid so layer and entity instances can be matched to them
        // below.
        layerDefs[def["uid"]] = def;
    }
    for (const nlohmann::json& def : p["defs"]["entities"]) {
        uid(def);
        entityDefs[def["uid"]] = def["identifier"];
    }
    for (const nlohmann::json& level : p["levels"]) {
        SCOPED_TRACE(level["identifier"].get<std::string>());
        uid(level);
        iid(level);
        EXPECT_FALSE(level["useAutoIdentifier"].get<bool>()) << "the editor would rename the level";
        // Every level must hold exactly one instance of each layer definition, no more and no
        // fewer.
        ASSERT_EQ(level["layerInstances"].size(), layerDefs.size()) << "every level holds one instance of each layer";
        for (const nlohmann::json& layer : level["layerInstances"]) {
            iid(layer);
            EXPECT_EQ(layer["levelId"], level["uid"]);
            ASSERT_TRUE(layerDefs.count(layer["layerDefUid"]));
            const nlohmann::json& def = layerDefs[layer["layerDefUid"]];
            EXPECT_EQ(layer["__identifier"], def["identifier"]);
            EXPECT_EQ(layer["__type"], def["type"]);
            EXPECT_EQ(layer["__gridSize"], def["gridSize"]);
            const int g = def["gridSize"];
            const int cWid = layer["__cWid"];
            const int cHei = layer["__cHei"];
            // A layer's cell count times the grid size must give the level's pixel size; for
            // example, 32 cells * 16 = 512.
            EXPECT_EQ(cWid * g, level["pxWid"].get<int>());
            EXPECT_EQ(cHei * g, level["pxHei"].get<int>());
            if (def["type"] == "IntGrid") {
                EXPECT_EQ(layer["intGridCsv"].size(), static_cast<size_t>(cWid * cHei));
            }
            for (const nlohmann::json& e : layer["entityInstances"]) {
                iid(e);
                ASSERT_TRUE(entityDefs.count(e["defUid"]));
                EXPECT_EQ(e["__identifier"], entityDefs[e["defUid"]]);
                const int px = e["px"][0];
                const int py = e["px"][1];
                // __grid is the pixel position divided by the grid size with integer division; for
                // example, px 40 with g 16 gives 2.
                EXPECT_EQ(e["__grid"][0].get<int>(), px / g);
                EXPECT_EQ(e["__grid"][1].get<int>(), py / g);
                // The world position is the level's world offset plus the entity's pixel position
                // within the level.
                EXPECT_EQ(e["__worldX"].get<int>(), level["worldX"].get<int>() + px);
                EXPECT_EQ(e["__worldY"].get<int>(), level["worldY"].get<int>() + py);
            }
        }
    }
    EXPECT_GT(p["nextUid"].get<int>(), maxUid) << "new definitions would reuse a uid";
}

// The project with one change made to the JSON of "Level_0".
std::vector<std::string> ProblemsAfter(const std::function<void(nlohmann::json& level)>& change)
{
    // The file is parsed again on each call, so every change starts from an unmodified project.
    nlohmann::json project = nlohmann::json::parse(ReadText(kProject));
    for (nlohmann::json& level : project["levels"]) {
        if (level["identifier"] == "Level_0") change(level);
    }
    ldtk::World broken;
    // The changed JSON goes through the same LDtk reader as the real file, so the checks see the
    // level as the game would.
    broken.loadFromMemory(project.dump());
    return LevelProblems(broken.getLevel("Level_0"));
}

nlohmann::json& Layer(nlohmann::json& level, const std::string& name)
{
    for (nlohmann::json& layer : level["layerInstances"]) {
        if (layer["__identifier"] == name) return layer;
    }
    // A missing layer throws, so the test fails instead of changing nothing.
    throw std::runtime_error("no layer " + name);
}

nlohmann::json& FirstEntity(nlohmann::json& level, const std::string& id)
{
    for (nlohmann::json& e : Layer(level, "Entities")["entityInstances"]) {
        if (e["__identifier"] == id) return e;
    }
    throw std::runtime_error("no entity " + id);
}

TEST(LevelChecks, ReportAGapInTheOuterWall)
{
    const auto problems = ProblemsAfter([](nlohmann::json& level) {
        nlohmann::json& walls = Layer(level, "Walls");
        const int w = walls["__cWid"];
        // Open the left border wall on the player's row.
        const int row = FirstEntity(level, "Player")["__grid"][1];
        // row * w is column 0 of the player's row, on the left border. Setting it to 0 removes the
        // wall there, so the search reaches x = 0.
        walls["intGridCsv"][static_cast<size_t>(row * w)] = 0;
    });
    EXPECT_EQ(problems, std::vector<std::string>{"the walls do not enclose the player"});
}

TEST(LevelChecks, ReportAnObjectiveWalledIn)
{
    const auto problems = ProblemsAfter([](nlohmann::json& level) {
        nlohmann::json& walls = Layer(level, "Walls");
        const int w = walls["__cWid"];
        const int x = FirstEntity(level, "Objective")["__grid"][0];
        const int y = FirstEntity(level, "Objective")["__grid"][1];
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                // The eight cells around the objective are set to 1, the wall value. The objective
                // must not sit on the grid border, or these indices fall outside its row or the
                // grid.
                if (dx != 0 || dy != 0) walls["intGridCsv"][static_cast<size_t>((y + dy) * w + x + dx)] = 1;
            }
        }
    });
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Objective at"), std::string::npos);
    EXPECT_NE(problems[0].find("cannot be reached"), std::string::npos);
}

TEST(LevelChecks, ReportASecondPlayerAndAnEnemyInAWall)
{
    EXPECT_EQ(ProblemsAfter([](nlohmann::json& level) {
                  // With a copied Player appended, LevelProblems stops at the player count, so "2
                  // players" is the only line.
                  Layer(level, "Entities")["entityInstances"].push_back(FirstEntity(level, "Player"));
              }),
              std::vector<std::string>{"2 players"});
    const auto problems = ProblemsAfter([](nlohmann::json& level) {
        nlohmann::json& enemy = FirstEntity(level, "Enemy");
        // __grid and px are both set so that whichever field the reader uses places the enemy at
        // cell 0,0, which lies in the outer wall.
        enemy["__grid"] = {0, 0};
        enemy["px"] = {0, 0};
    });
    EXPECT_EQ(problems, std::vector<std::string>{"Enemy at 0,0 is inside a wall or outside the grid"});
}

} // namespace
