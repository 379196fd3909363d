#pragma once
// ldtk: a reader of LDtk 1.x level projects (JSON).
//
// It reads real projects as the LDtk editor writes them: levels kept in the
// project file or in external level files ("externalRelPath", resolved next
// to the project), projects with one or several worlds, layers of every type
// (IntGrid, Entities, Tiles, AutoLayer; only IntGrid values and entity
// instances are kept), and the levels' Bool and String fields. External level
// files must lie inside the project's folder. Malformed JSON, wrong types, missing fields, sizes out
// of range and lookups of absent levels or layers throw ldtk::Error with a
// message that names the problem and where it is:
//   "LDtkLoader exception (in ldtk::World::getLevel): level \"Level_9\" not found"
//   "LDtkLoader exception (in ldtk::Level::getLayer): layer \"Walls\" not found in level \"Level_0\""
//   "LDtkLoader exception (in ldtk::World::loadFromFile): a.ldtk: levels[0].pxWid: expected an integer from 0 to 1048576"
//
// Usage:
//   ldtk::World project;
//   project.loadFromFile("./resources/MainLevel.ldtk");
//   const ldtk::Level& level = project.getLevel("Level_0");
//   const ldtk::Layer& walls = level.getLayer("Walls");
//   int v = walls.getIntGridValueIndex(x, y);   // -1 for an empty cell
//   for (const ldtk::EntityInstance* e : level.getLayer("Entities").getEntities("Player")) ...
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ldtk {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Largest level, layer or entity extent accepted, in pixels (and in cells).
inline constexpr int MaxExtent = 1 << 20;
// Most entity instances a project may hold, over all its levels: the game
// spawns every one, and far beyond this a level stops being playable.
inline constexpr size_t MaxProjectEntities = 20000;

enum class LayerType { IntGrid, Entities, Tiles, AutoLayer };

// "IntGrid", "Entities", "Tiles" or "AutoLayer".
const char* LayerTypeName(LayerType type);

struct EntityInstance {
    std::string identifier; // "__identifier"
    int gridX = 0;          // "__grid"[0], cells from the layer's left edge
    int gridY = 0;          // "__grid"[1], cells from the layer's top edge
    int width = 0;          // "width", pixels
    int height = 0;         // "height", pixels
    int pxX = 0;            // "px"[0], pixels (informational; 0 when absent)
    int pxY = 0;            // "px"[1]
};

class Layer {
public:
    const std::string& getName() const { return m_name; }      // "__identifier"
    LayerType getType() const { return m_type; }
    int getCellSize() const { return m_cellSize; }               // "gridSize" of the layer definition, pixels
    int getGridWidth() const { return m_gridWidth; }             // "__cWid", cells
    int getGridHeight() const { return m_gridHeight; }           // "__cHei", cells

    // Position of the cell's value in the layer definition's "intGridValues"
    // (0 for the first entry), or -1 for an empty cell, a value the
    // definition does not list, a cell outside the grid or a non-IntGrid layer.
    // x and y are cells from the top-left.
    int getIntGridValueIndex(int x, int y) const;
    // The raw "intGridCsv" value (0 = empty, also outside the grid).
    int getIntGridValue(int x, int y) const;
    // The definition's values in order ("intGridValues"[i]."value").
    const std::vector<int>& intGridValues() const { return m_intGridValueOrder; }

    // Entity instances with exactly this identifier, in file order.
    std::vector<const EntityInstance*> getEntities(std::string_view identifier) const;
    const std::vector<EntityInstance>& allEntities() const { return m_entities; }

private:
    friend class ProjectReader;
    std::string m_name;
    LayerType m_type = LayerType::Tiles;
    int m_cellSize = 0;
    int m_gridWidth = 0;
    int m_gridHeight = 0;
    std::vector<int> m_intGrid;            // cWid x cHei raw values, row by row from the top-left
    std::vector<int> m_intGridValueOrder;  // definition's values in order (value at position i)
    std::vector<EntityInstance> m_entities;
};

// One of a level's custom fields ("fieldInstances", declared in the
// project's "defs.levelFields"). Bool and String values are kept; fields of
// other types keep their type only (isNull).
struct LevelField {
    std::string identifier; // "__identifier"
    std::string type;       // "__type": "Bool", "String", ...
    bool isNull = true;     // no value, or a type whose value is not kept
    bool boolValue = false;
    std::string stringValue;
};

class Level {
public:
    const std::string& getName() const { return m_name; } // "identifier"
    int pxWid() const { return m_pxWid; }                   // pixels
    int pxHei() const { return m_pxHei; }                   // pixels
    const std::vector<Layer>& allLayers() const { return m_layers; }
    const std::vector<LevelField>& fields() const { return m_fields; }
    // The field with this identifier, or nullptr.
    const LevelField* getField(std::string_view identifier) const;
    // The first layer instance with this "__identifier"; throws Error when absent.
    const Layer& getLayer(std::string_view name) const;

private:
    friend class ProjectReader;
    std::string m_name;
    int m_pxWid = 0;
    int m_pxHei = 0;
    std::vector<Layer> m_layers;
    std::vector<LevelField> m_fields;
};

// One world of the project. A project that keeps its levels in the classic
// top-level "levels" array has one world, with the identifier "World".
struct WorldInfo {
    std::string identifier;
    std::vector<Level> levels;
};

// A loaded project. (Named World after the reader API the game was written
// against; it holds every world of the file.)
class World {
public:
    // Reads and parses the project and its external level files; throws Error.
    // On failure the project keeps what it held before the call.
    void loadFromFile(const std::string& path);
    // Parses a project from memory; external levels are resolved against
    // `directory` (empty: external levels are an error). Throws Error.
    void loadFromMemory(std::string_view json, const std::string& directory = {});

    // The first level with this "identifier", searching the worlds in order;
    // throws Error when absent.
    const Level& getLevel(std::string_view name) const;
    const std::vector<WorldInfo>& worlds() const { return m_worlds; }
    // Identifiers of the level fields the project declares ("defs.levelFields").
    const std::vector<std::string>& levelFieldNames() const { return m_levelFieldNames; }
    // Appends a level to the last world (a new "World" when there is none).
    void addLevel(Level level);

private:
    std::vector<WorldInfo> m_worlds;
    std::vector<std::string> m_levelFieldNames;
};

} // namespace ldtk
