#pragma once
// The level project built from text maps: definitions (a "Walls" IntGrid
// layer, an "Entities" layer and one entity definition per game object) and
// one level per map, with every field the LDtk editor writes.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace levels {

// The level fields that say how a level is played (see docs/levels.md).
struct LevelFields {
    bool first = false;
    std::string next;                  // "" : the objective ends the game
    bool dark = false;
    std::string reinforcements = "none"; // "none", "near" or "far"
};

// A text map: one string per row of cells, top row first.
struct Map {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::string> rows;
    bool hasFields = false; // write the level fields (and declare them in defs)
    LevelFields fields;
};

// Reads <dir>/<name>.txt; throws std::runtime_error when it is missing or ragged.
Map ReadMap(const std::string& dir, const std::string& name);
// The maps listed in <dir>/levels.txt, in order, with their level fields.
// Each line: NAME [first] [dark] [next=NAME] [reinforcements=none|near|far];
// '#' starts a comment. Throws std::runtime_error on a bad line.
std::vector<Map> ReadLevelList(const std::string& dir);
// An empty map (floor only) of width x height cells.
Map EmptyMap(const std::string& name, int width, int height);
// The complete project for the maps, in order; throws std::runtime_error on
// an unknown map symbol.
nlohmann::ordered_json Project(const std::vector<Map>& maps);

} // namespace levels
