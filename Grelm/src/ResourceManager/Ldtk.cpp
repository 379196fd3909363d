// LDtk project reader: parses the JSON with nlohmann-json and keeps what the
// game reads (levels, layer sizes and cell sizes, IntGrid values, entity
// instances). Every value is checked for its type and range before it is
// used, so a malformed project ends in ldtk::Error, never in a crash.
#include "ResourceManager/Ldtk.h"

#include "ResourceManager/FileBytes.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <unordered_map>
#include <utility>

namespace ldtk {
namespace {

using Json = nlohmann::json;

// Project files beyond this size are refused rather than read into memory.
constexpr std::uintmax_t MaxFileBytes = std::uintmax_t{256} << 20;

// Every Error message starts with this prefix, then the operation name and "): ".
constexpr const char* ExceptionPrefix = "LDtkLoader exception (in ";

// Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict overlap
// inside the inlined `"\"" + std::string(text)` (a literal prepended to a
// temporary string).
std::string Quote(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

// Builds dotted locations: Member("", "defs") is "defs" and Member("defs", "layers") is
// "defs.layers". Element appends an index, giving for example "defs.layers[3]".
std::string Member(const std::string& where, std::string_view key) {
    return where.empty() ? std::string(key) : where + "." + std::string(key);
}

std::string Element(const std::string& where, size_t index) { return where + "[" + std::to_string(index) + "]"; }

// Data taken per layer uid from the definitions: gridSize becomes each layer's cell size, and
// intGridValues gives the order of IntGrid values.
struct LayerDefinition {
    int gridSize = 0;
    std::vector<int> intGridValues;
};

} // namespace

// "?" is returned only for a value outside the enumerators.
const char* LayerTypeName(LayerType type) {
    switch (type) {
    case LayerType::IntGrid: return "IntGrid";
    case LayerType::Entities: return "Entities";
    case LayerType::Tiles: return "Tiles";
    case LayerType::AutoLayer: return "AutoLayer";
    }
    return "?";
}

// Reads one project. Locations in messages are written like JSON accesses
// ("levels[2].layerInstances[0].__cWid") after the file they are in.
class ProjectReader {
public:
    // operation and source appear in every message. directory is the base for externalRelPath
    // files; an empty one refuses them.
    ProjectReader(std::string operation, std::string source, std::string directory)
        : m_operation(std::move(operation)), m_source(std::move(source)), m_directory(std::move(directory)) {}

    // Definitions are read before any level because ReadLayer looks layers up in m_layerDefs by
    // layerDefUid. A non-empty top-level "levels" array becomes a first world named "World", and
    // each entry of "worlds" follows it, so a project with both yields both.
    std::vector<WorldInfo> ReadProject(std::string_view text, std::vector<std::string>* levelFieldNames = nullptr) {
        Json root = Parse(text);
        ExpectObject(root, "");
        // An absent or null jsonVersion is accepted. A present one must be a string that starts
        // with "1."; "1.5.3" passes and "0.9.3" fails.
        if (const Json* version = Optional(root, "jsonVersion")) {
            if (!version->is_string() || version->get_ref<const std::string&>().rfind("1.", 0) != 0)
                Fail("jsonVersion", "only LDtk 1.x projects are supported");
        }
        ReadDefinitions(Required(root, "defs", ""), "defs");
        // Field names are handed out before the levels are read. If a level then throws, the World
        // methods below skip their assignments, so the caller's World keeps its old contents.
        if (levelFieldNames) *levelFieldNames = m_levelFieldNames;

        std::vector<WorldInfo> worlds;
        // ExpectArray throws for a levels member that is not an array; an empty array adds no
        // world.
        if (const Json* levels = Optional(root, "levels"); levels && !ExpectArray(*levels, "levels").empty()) {
            WorldInfo world{"World", {}};
            ReadLevels(*levels, "levels", world.levels);
            worlds.push_back(std::move(world));
        }
        if (const Json* list = Optional(root, "worlds")) {
            ExpectArray(*list, "worlds");
            for (size_t i = 0; i < list->size(); ++i) {
                const Json& entry = (*list)[i];
                std::string where = Element("worlds", i);
                ExpectObject(entry, where);
                WorldInfo world{String(entry, "identifier", where), {}};
                ReadLevels(Required(entry, "levels", where), Member(where, "levels"), world.levels);
                worlds.push_back(std::move(world));
            }
        }
        return worlds;
    }

    // Refuses files over MaxFileBytes (256 MiB) and puts ReadFileBytes's reason in the message. It
    // is static so World::loadFromFile can read the text before any reader exists.
    static std::string ReadFile(const std::string& path, const std::string& operation) {
        std::string text;
        std::string reason;
        if (!grm::ReadFileBytes(path, MaxFileBytes, text, reason))
            throw Error(ExceptionPrefix + operation + "): " + path + ": " + reason);
        return text;
    }

private:
    // Example message: "LDtkLoader exception (in ldtk::World::loadFromFile): maps/a.ldtk:
    // defs.layers[0].gridSize: missing".
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        std::string message = ExceptionPrefix + m_operation + "): " + m_source + ": ";
        if (!where.empty()) message += where + ": ";
        throw Error(message + what);
    }

    // Parser exceptions become Error with the parser's text. Because Fail never returns, no return
    // statement is needed after the catch.
    Json Parse(std::string_view text) const {
        try {
            return Json::parse(text.begin(), text.end());
        } catch (const Json::exception& error) {
            Fail("", std::string("malformed JSON: ") + error.what());
        }
    }

    void ExpectObject(const Json& value, const std::string& where) const {
        if (!value.is_object()) Fail(where, std::string("expected an object, found ") + value.type_name());
    }

    const Json& ExpectArray(const Json& value, const std::string& where) const {
        if (!value.is_array()) Fail(where, std::string("expected an array, found ") + value.type_name());
        return value;
    }

    // The member, or null when it is absent or JSON null.
    const Json* Optional(const Json& object, std::string_view key) const {
        auto it = object.find(key);
        // JSON null counts as absent, so "levels": null behaves like a project with no top-level
        // levels.
        if (it == object.end() || it->is_null()) return nullptr;
        return &*it;
    }

    const Json& Required(const Json& object, std::string_view key, const std::string& where) const {
        const Json* value = Optional(object, key);
        if (!value) Fail(Member(where, key), "missing");
        return *value;
    }

    // Unsigned and signed numbers are checked separately. An unsigned value is compared with max
    // before the cast, so 2^63 is refused instead of wrapping to a negative number that could
    // pass. Floats such as 3.0, strings and booleans fail, and a number in the message is shown as
    // written.
    int IntValue(const Json& value, const std::string& where, int64_t min, int64_t max) const {
        bool inRange = false;
        int64_t number = 0;
        if (value.is_number_unsigned()) {
            uint64_t u = value.get<uint64_t>();
            inRange = u <= static_cast<uint64_t>(max);
            number = static_cast<int64_t>(u);
            // Covers minimums above zero: a gridSize of 0 is refused because its minimum is 1.
            inRange = inRange && number >= min;
        } else if (value.is_number_integer()) {
            number = value.get<int64_t>();
            inRange = number >= min && number <= max;
        }
        if (!inRange) {
            Fail(where, "expected an integer from " + std::to_string(min) + " to " + std::to_string(max) + ", found " +
                            (value.is_number() ? value.dump() : std::string(value.type_name())));
        }
        return static_cast<int>(number);
    }

    int Int(const Json& object, std::string_view key, const std::string& where, int64_t min, int64_t max) const {
        return IntValue(Required(object, key, where), Member(where, key), min, max);
    }

    std::string String(const Json& object, std::string_view key, const std::string& where) const {
        const Json& value = Required(object, key, where);
        if (!value.is_string()) Fail(Member(where, key), std::string("expected a string, found ") + value.type_name());
        return value.get<std::string>();
    }

    // Reads a two-element integer array such as "__grid" or "px".
    std::pair<int, int> IntPair(const Json& value, const std::string& where) const {
        ExpectArray(value, where);
        if (value.size() != 2) Fail(where, "expected two integers, found " + std::to_string(value.size()) + " values");
        // Each coordinate may lie from -MaxExtent to MaxExtent.
        return {IntValue(value[0], Element(where, 0), -MaxExtent, MaxExtent),
                IntValue(value[1], Element(where, 1), -MaxExtent, MaxExtent)};
    }

    // Fills m_layerDefs. A repeated uid keeps the first definition, because emplace does not
    // replace an existing key.
    void ReadDefinitions(const Json& defs, const std::string& where) {
        ExpectObject(defs, where);
        const Json& layers = ExpectArray(Required(defs, "layers", where), Member(where, "layers"));
        for (size_t i = 0; i < layers.size(); ++i) {
            const Json& def = layers[i];
            std::string at = Element(Member(where, "layers"), i);
            ExpectObject(def, at);
            int uid = Int(def, "uid", at, INT_MIN, INT_MAX);
            LayerDefinition layer;
            // A cell size of at least 1 is guaranteed for every layer that refers to this
            // definition.
            layer.gridSize = Int(def, "gridSize", at, 1, MaxExtent);
            if (const Json* values = Optional(def, "intGridValues")) {
                ExpectArray(*values, Member(at, "intGridValues"));
                for (size_t v = 0; v < values->size(); ++v) {
                    std::string vat = Element(Member(at, "intGridValues"), v);
                    ExpectObject((*values)[v], vat);
                    layer.intGridValues.push_back(Int((*values)[v], "value", vat, INT_MIN, INT_MAX));
                }
            }
            m_layerDefs.emplace(uid, std::move(layer));
        }
        if (const Json* fields = Optional(defs, "levelFields")) {
            ExpectArray(*fields, Member(where, "levelFields"));
            for (size_t i = 0; i < fields->size(); ++i) {
                std::string at = Element(Member(where, "levelFields"), i);
                ExpectObject((*fields)[i], at);
                // Names are kept in definition order.
                m_levelFieldNames.push_back(String((*fields)[i], "identifier", at));
            }
        }
    }

    // Only Bool and String values are stored. Any other type, and an absent or null __value, still
    // adds the field, with its value members left at their defaults.
    std::vector<LevelField> ReadFields(const Json& json, const std::string& where) const {
        std::vector<LevelField> fields;
        const Json* list = Optional(json, "fieldInstances");
        if (!list) return fields;
        std::string at = Member(where, "fieldInstances");
        ExpectArray(*list, at);
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& entry = (*list)[i];
            std::string fieldAt = Element(at, i);
            ExpectObject(entry, fieldAt);
            LevelField field;
            field.identifier = String(entry, "__identifier", fieldAt);
            field.type = String(entry, "__type", fieldAt);
            const Json* value = Optional(entry, "__value");
            if (value && field.type == "Bool") {
                if (!value->is_boolean()) Fail(Member(fieldAt, "__value"), std::string("expected a boolean, found ") + value->type_name());
                field.boolValue = value->get<bool>();
                field.isNull = false;
            } else if (value && field.type == "String") {
                if (!value->is_string()) Fail(Member(fieldAt, "__value"), std::string("expected a string, found ") + value->type_name());
                field.stringValue = value->get<std::string>();
                field.isNull = false;
            }
            fields.push_back(std::move(field));
        }
        return fields;
    }

    void ReadLevels(const Json& levels, const std::string& where, std::vector<Level>& out) {
        ExpectArray(levels, where);
        out.reserve(levels.size());
        // allowExternal is true only here, so a level read from an external file cannot point to
        // another external file.
        for (size_t i = 0; i < levels.size(); ++i) out.push_back(ReadLevel(levels[i], Element(where, i), true));
    }

    // A level without layerInstances is either read from externalRelPath (when allowed) or
    // rejected.
    Level ReadLevel(const Json& json, const std::string& where, bool allowExternal) {
        ExpectObject(json, where);
        const Json* layers = Optional(json, "layerInstances");
        if (!layers) {
            const Json* external = Optional(json, "externalRelPath");
            if (allowExternal && external) return ReadExternalLevel(*external, Member(where, "externalRelPath"));
            // Fail never returns, so layers is non-null after this block.
            Fail(Member(where, "layerInstances"), allowExternal ? "missing (and no externalRelPath)" : "missing");
        }
        Level level;
        level.m_name = String(json, "identifier", where);
        level.m_pxWid = Int(json, "pxWid", where, 0, MaxExtent);
        level.m_pxHei = Int(json, "pxHei", where, 0, MaxExtent);
        level.m_fields = ReadFields(json, where);
        std::string at = Member(where, "layerInstances");
        ExpectArray(*layers, at);
        level.m_layers.reserve(layers->size());
        for (size_t i = 0; i < layers->size(); ++i) level.m_layers.push_back(ReadLayer((*layers)[i], Element(at, i)));
        return level;
    }

    // While the external file is read, m_source is swapped to its path so messages name that file,
    // and it is restored afterwards.
    Level ReadExternalLevel(const Json& relPath, const std::string& where) {
        if (!relPath.is_string()) Fail(where, std::string("expected a string, found ") + relPath.type_name());
        if (m_directory.empty()) Fail(where, "external level files need the project's folder");
        const std::string relative = relPath.get<std::string>();
        std::string path = (std::filesystem::path(m_directory) / relative).string();
        if (!InsideDirectory(relative)) Fail(where, Quote(relative) + " lies outside the project's folder");
        std::string text = ReadFile(path, m_operation);
        std::string saved = std::exchange(m_source, path);
        // Locations inside the external file start empty, so messages read like "pxWid: missing"
        // after that file's path.
        Level level = ReadLevel(Parse(text), "", false);
        m_source = std::move(saved);
        return level;
    }

    // Whether the project folder's relative path stays inside that folder,
    // also after following symbolic links (a link out of the folder is refused).
    bool InsideDirectory(const std::string& relative) const {
        namespace fs = std::filesystem;
        const fs::path rel(relative);
        // Refuses empty, absolute or drive-qualified paths.
        if (relative.empty() || rel.is_absolute() || rel.has_root_name()) return false;
        const fs::path normal = rel.lexically_normal();
        // A lexical test runs first: "a/../../x" normalises to "../x" and is refused without
        // touching the disk.
        if (normal.empty() || *normal.begin() == "..") return false;
        std::error_code error;
        // weakly_canonical resolves symbolic links in the part of the path that exists, so a link
        // inside the folder that points elsewhere resolves to a path outside it.
        const fs::path folder = fs::weakly_canonical(fs::path(m_directory), error);
        if (error) return false;
        const fs::path target = fs::weakly_canonical(fs::path(m_directory) / rel, error);
        if (error) return false;
        const fs::path inside = target.lexically_relative(folder);
        // "." means the target is the folder itself; for example "sub/.." normalises to "." and is
        // refused here.
        return !inside.empty() && *inside.begin() != ".." && inside != ".";
    }

    Layer ReadLayer(const Json& json, const std::string& where) {
        ExpectObject(json, where);
        Layer layer;
        layer.m_name = String(json, "__identifier", where);
        std::string type = String(json, "__type", where);
        if (type == "IntGrid") layer.m_type = LayerType::IntGrid;
        else if (type == "Entities") layer.m_type = LayerType::Entities;
        else if (type == "Tiles") layer.m_type = LayerType::Tiles;
        else if (type == "AutoLayer") layer.m_type = LayerType::AutoLayer;
        else Fail(Member(where, "__type"), "unknown layer type " + Quote(type));
        layer.m_gridWidth = Int(json, "__cWid", where, 0, MaxExtent);
        layer.m_gridHeight = Int(json, "__cHei", where, 0, MaxExtent);

        // The definition must already be in m_layerDefs, so ReadDefinitions has to run first.
        int defUid = Int(json, "layerDefUid", where, INT_MIN, INT_MAX);
        auto def = m_layerDefs.find(defUid);
        if (def == m_layerDefs.end())
            Fail(Member(where, "layerDefUid"), "no layer definition with uid " + std::to_string(defUid));
        // The cell size comes from the definition, not from the layer instance.
        layer.m_cellSize = def->second.gridSize;
        // Pixel extents must stay within range so callers can multiply cells by
        // the cell size in int arithmetic.
        if (int64_t{layer.m_gridWidth} * layer.m_cellSize > MaxExtent ||
            int64_t{layer.m_gridHeight} * layer.m_cellSize > MaxExtent)
            Fail(where, "layer extent (cells x gridSize) exceeds " + std::to_string(MaxExtent) + " pixels");

        if (layer.m_type == LayerType::IntGrid) {
            layer.m_intGridValueOrder = def->second.intGridValues;
            std::string at = Member(where, "intGridCsv");
            const Json& csv = ExpectArray(Required(json, "intGridCsv", where), at);
            // Both factors are at most MaxExtent, and the product is formed in size_t.
            size_t cells = static_cast<size_t>(layer.m_gridWidth) * static_cast<size_t>(layer.m_gridHeight);
            // Example: __cWid 4 and __cHei 3 need exactly 12 values, stored row by row in the
            // order getIntGridValue indexes them.
            if (csv.size() != cells) {
                Fail(at, "holds " + std::to_string(csv.size()) + " values, expected __cWid x __cHei = " +
                             std::to_string(cells));
            }
            layer.m_intGrid.reserve(cells);
            for (size_t i = 0; i < cells; ++i) layer.m_intGrid.push_back(IntValue(csv[i], Element(at, i), INT_MIN, INT_MAX));
        } else if (layer.m_type == LayerType::Entities) {
            std::string at = Member(where, "entityInstances");
            const Json& list = ExpectArray(Required(json, "entityInstances", where), at);
            // The count adds up over every level and world, including external level files,
            // because one reader reads them all. It is checked before reserve, so an oversized
            // list fails before anything is allocated.
            m_entityCount += list.size();
            if (m_entityCount > MaxProjectEntities)
                Fail(at, "brings the project to " + std::to_string(m_entityCount) + " entities, more than the " +
                             std::to_string(MaxProjectEntities) + " a project may hold");
            layer.m_entities.reserve(list.size());
            for (size_t i = 0; i < list.size(); ++i) {
                std::string entityAt = Element(at, i);
                // ReadEntity accepts grid coordinates up to ±MaxExtent. The check below scales
                // them by the cell size and uses the absolute value because coordinates can be
                // negative: gridX -5 with cell size 16 counts as 80 pixels.
                EntityInstance entity = ReadEntity(list[i], entityAt);
                // Grid positions in pixels stay within range, like the layer.
                if (std::abs(int64_t{entity.gridX}) * layer.m_cellSize > MaxExtent ||
                    std::abs(int64_t{entity.gridY}) * layer.m_cellSize > MaxExtent)
                    Fail(Member(entityAt, "__grid"), "lies beyond " + std::to_string(MaxExtent) + " pixels");
                layer.m_entities.push_back(std::move(entity));
            }
        }
        // Tiles and AutoLayer layers keep only the members shared by all layer types.
        return layer;
    }

    EntityInstance ReadEntity(const Json& json, const std::string& where) const {
        ExpectObject(json, where);
        EntityInstance entity;
        entity.identifier = String(json, "__identifier", where);
        // __grid is required, while px is optional; without px, pxX and pxY keep their defaults.
        std::tie(entity.gridX, entity.gridY) = IntPair(Required(json, "__grid", where), Member(where, "__grid"));
        entity.width = Int(json, "width", where, 0, MaxExtent);
        entity.height = Int(json, "height", where, 0, MaxExtent);
        if (const Json* px = Optional(json, "px")) std::tie(entity.pxX, entity.pxY) = IntPair(*px, Member(where, "px"));
        return entity;
    }

    std::string m_operation;
    std::string m_source;
    std::string m_directory;
    std::unordered_map<int, LayerDefinition> m_layerDefs;
    std::vector<std::string> m_levelFieldNames;
    size_t m_entityCount = 0; // entity instances read so far, over every level
};

// Gives the value's position in the definition's intGridValues order, for example value 7 in order
// {3, 1, 7} gives 2. An empty or out-of-range cell (value 0) gives -1, as does a value that is not
// listed.
int Layer::getIntGridValueIndex(int x, int y) const {
    int value = getIntGridValue(x, y);
    if (value == 0) return -1;
    for (size_t i = 0; i < m_intGridValueOrder.size(); ++i) {
        if (m_intGridValueOrder[i] == value) return static_cast<int>(i);
    }
    return -1;
}

int Layer::getIntGridValue(int x, int y) const {
    // Coordinates outside the grid, and layers that are not IntGrid, read as 0.
    if (m_type != LayerType::IntGrid || x < 0 || y < 0 || x >= m_gridWidth || y >= m_gridHeight) return 0;
    // Row-major: x = 2, y = 1 in a grid 4 cells wide is index 6.
    return m_intGrid[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(m_gridWidth)];
}

// The pointers refer to elements of m_entities, so they stay valid only while that vector is
// unchanged.
std::vector<const EntityInstance*> Layer::getEntities(std::string_view identifier) const {
    std::vector<const EntityInstance*> found;
    for (const EntityInstance& entity : m_entities) {
        if (entity.identifier == identifier) found.push_back(&entity);
    }
    return found;
}

// Returns the first layer with that name and throws Error when none matches.
const Layer& Level::getLayer(std::string_view name) const {
    for (const Layer& layer : m_layers) {
        if (layer.getName() == name) return layer;
    }
    throw Error(std::string(ExceptionPrefix) + "ldtk::Level::getLayer): layer " + Quote(name) + " not found in level " +
                Quote(m_name));
}

void World::loadFromFile(const std::string& path) {
    const std::string operation = "ldtk::World::loadFromFile";
    std::string text = ProjectReader::ReadFile(path, operation);
    // A bare file name has an empty parent path; "." keeps external levels resolving against the
    // current directory instead of refusing them.
    std::string directory = std::filesystem::path(path).parent_path().string();
    if (directory.empty()) directory = ".";
    std::vector<std::string> fieldNames;
    // m_worlds is assigned only after ReadProject returns, so a failed load leaves the previous
    // worlds in place.
    m_worlds = ProjectReader(operation, path, directory).ReadProject(text, &fieldNames);
    m_levelFieldNames = std::move(fieldNames);
}

// An empty directory makes every externalRelPath level fail.
void World::loadFromMemory(std::string_view json, const std::string& directory) {
    std::vector<std::string> fieldNames;
    m_worlds = ProjectReader("ldtk::World::loadFromMemory", "<memory>", directory).ReadProject(json, &fieldNames);
    m_levelFieldNames = std::move(fieldNames);
}

// Appends to the last world and creates one named "World" when there is none.
void World::addLevel(Level level) {
    if (m_worlds.empty()) m_worlds.push_back(WorldInfo{"World", {}});
    m_worlds.back().levels.push_back(std::move(level));
}

// Returns the first field with that identifier, or null.
const LevelField* Level::getField(std::string_view identifier) const {
    for (const LevelField& field : m_fields)
        if (field.identifier == identifier) return &field;
    return nullptr;
}

// Searches the worlds in order, so when two worlds hold levels with the same name, the first one
// found wins.
const Level& World::getLevel(std::string_view name) const {
    for (const WorldInfo& world : m_worlds) {
        for (const Level& level : world.levels) {
            if (level.getName() == name) return level;
        }
    }
    throw Error(std::string(ExceptionPrefix) + "ldtk::World::getLevel): level " + Quote(name) + " not found");
}

} // namespace ldtk
