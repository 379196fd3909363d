/*
 * Turns text maps into an LDtk project as an ordered JSON tree. ReadMap and ReadLevelList load
 * maps (the latter adding level fields), EmptyMap makes a blank one, and Project assembles the
 * header, the fixed layer, entity and level-field definitions, and one level per map through Level
 * and LayerInstance. Definitions and instances are tied together by fixed uids (layers 1 and 2,
 * entities from 10 in kEntities order, fields from 50, levels from 100), so the tables and
 * constants must change together. Identifiers and seeds are hashed from level names and positions,
 * so the same maps always give the same output.
 */
#include "Project.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace levels {

namespace {

using json = nlohmann::ordered_json;

// Cell size in pixels; it sets the grid sizes, the entity sizes and every pixel position written
// below.
constexpr int kGrid = 16;

// One placeable game object: the map character that stands for it, and the editor definition's
// name, colour, shape and doc text.
struct EntityKind {
    char symbol;
    const char* identifier;
    const char* colour;
    const char* renderMode;
    const char* doc;
};

// Order matters: an entity's definition uid is kFirstEntityUid plus its index here, computed the
// same way in EntityDefinitions and Level, so inserting a row renumbers every later kind. Symbols
// must be unique and differ from '#' and '.', because Level skips those two and then takes the
// first match.
const EntityKind kEntities[] = {
    {'P', "Player", "#3BE36A", "Ellipse", "Where the player starts. Exactly one per level."},
    {'E', "Enemy", "#F03A3A", "Ellipse", "Knight with an axe; wanders until it sees the player."},
    {'R', "RangedEnemy", "#FF8C1A", "Ellipse", "Barbarian with a staff; keeps its distance and shoots."},
    {'W', "EnemyNoWander", "#CC44DD", "Ellipse", "Knight with an axe; waits in place until it sees the player."},
    {'O', "Objective", "#33E6F2", "Rectangle", "The artifact: touching it ends the level."},
    {'a', "ArPickUp", "#FFE033", "Cross", "Assault staff: fast single shots."},
    {'s', "ShotgunPickUp", "#FFE033", "Cross", "Spread staff: three shots at once."},
    {'p', "PistolPickUp", "#FFE033", "Cross", "Pistol staff: the starting weapon, full ammunition."},
    {'r', "RiflePickUp", "#FFE033", "Cross", "Rifle staff: short-lived shots."},
    {'n', "SniperPickUp", "#FFE033", "Cross", "Sniper staff: shots pierce characters."},
    {'b', "RpgPickUp", "#FFE033", "Cross", "Spell book: explosive shots."},
};

// Uids shared between definitions and instances; LayerInstance and Level write them as layerDefUid
// and defUid, so they must match the definitions. The ranges must not overlap: with 11 kinds,
// entity uids run 10 to 20, field uids 50 to 53, and level uids start at 100.
constexpr int kEntitiesLayerUid = 1;
constexpr int kWallsLayerUid = 2;
constexpr int kFirstEntityUid = 10;
constexpr int kFirstLevelUid = 100;
constexpr int kFirstFieldUid = 50;

// The definitions of the four level fields, as the editor writes them.
json LevelFieldDefinitions()
{
    // Builds one field definition: Bool fields become F_Bool and cannot be null, any other type
    // becomes F_String and may be null, and the default goes into defaultOverride as V_Bool or
    // V_String.
    auto def = [](const char* identifier, const char* type, int uid, json defaultValue, const char* doc) {
        const bool isBool = std::string(type) == "Bool";
        return json{{"identifier", identifier}, {"doc", doc}, {"__type", type}, {"uid", uid},
                    {"type", isBool ? "F_Bool" : "F_String"}, {"isArray", false}, {"canBeNull", !isBool},
                    {"arrayMinLength", nullptr}, {"arrayMaxLength", nullptr}, {"editorDisplayMode", "Hidden"},
                    {"editorDisplayScale", 1}, {"editorDisplayPos", "Above"}, {"editorLinkStyle", "StraightArrow"},
                    {"editorDisplayColor", nullptr}, {"editorAlwaysShow", false}, {"editorShowInWorld", true},
                    {"editorCutLongValues", true}, {"editorTextSuffix", nullptr}, {"editorTextPrefix", nullptr},
                    {"useForSmartColor", false}, {"exportToToc", false}, {"searchable", false}, {"min", nullptr},
                    {"max", nullptr}, {"regex", nullptr}, {"acceptFileTypes", nullptr},
                    {"defaultOverride", json{{"id", "V_" + std::string(isBool ? "Bool" : "String")}, {"params", json::array({defaultValue})}}},
                    {"textLanguageMode", nullptr}, {"symmetricalRef", false}, {"autoChainRef", true},
                    {"allowOutOfLevelRef", true}, {"allowedRefs", "OnlySame"}, {"allowedRefsEntityUid", nullptr},
                    {"allowedRefTags", json::array()}, {"tilesetUid", nullptr}};
    };
    // The uids 50 to 53 given here must match the ones Level gives each field instance.
    return json::array({
        def("first", "Bool", kFirstFieldUid, false, "A new game starts in this level."),
        def("next", "String", kFirstFieldUid + 1, "", "The level the objective leads to; empty: the objective ends the game."),
        def("dark", "Bool", kFirstFieldUid + 2, false, "Lit only by the player's light."),
        def("reinforcements", "String", kFirstFieldUid + 3, "none", "Reinforcements behind the player: none, near or far."),
    });
}

// 64-bit FNV-1a over the key's bytes; each char is cast to unsigned char so bytes above 127 hash
// the same where char is signed.
uint64_t Fnv1a(const std::string& key)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (char c : key) {
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    }
    return h;
}

// A deterministic identifier in the UUID text form the editor uses.
std::string Iid(const std::string& key)
{
    // The hash is scrambled with xor-shift-multiply steps, and a second word b is derived from a,
    // so the key alone decides the result.
    const uint64_t h1 = Fnv1a(key);
    auto mix = [](uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    const uint64_t a = mix(h1);
    const uint64_t b = mix(a + 0x9E3779B97F4A7C15ull);
    // 36 characters plus the terminator. The groups are a's top 32 bits, a's bits 16 to 31, the
    // fixed group 11ee, 8000 ORed with a's low 14 bits (so that group starts with 8, 9, a or b),
    // and the low 48 bits of b.
    char text[37];
    std::snprintf(text, sizeof(text), "%08x-%04x-11ee-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(0x8000 | (a & 0x3FFF)),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return text;
}

// Two layer definitions, entities first and walls second; the walls' only IntGrid value is 1, the
// value Level writes for '#' cells.
json LayerDefinitions()
{
    // Fills every key the two layer kinds share; the type string is used for both __type and type.
    auto common = [](const char* type, const char* identifier, int uid, const char* colour, const char* doc) {
        json def;
        def["__type"] = type;
        def["identifier"] = identifier;
        def["type"] = type;
        def["uid"] = uid;
        def["doc"] = doc;
        def["uiColor"] = colour;
        def["gridSize"] = kGrid;
        def["guideGridWid"] = 0;
        def["guideGridHei"] = 0;
        def["displayOpacity"] = 1;
        def["inactiveOpacity"] = 1;
        def["hideInList"] = false;
        def["hideFieldsWhenInactive"] = false;
        def["canSelectWhenInactive"] = true;
        def["renderInWorldView"] = true;
        def["pxOffsetX"] = 0;
        def["pxOffsetY"] = 0;
        def["parallaxFactorX"] = 0;
        def["parallaxFactorY"] = 0;
        def["parallaxScaling"] = true;
        def["requiredTags"] = json::array();
        def["excludedTags"] = json::array();
        def["autoTilesKilledByOtherLayerUid"] = nullptr;
        def["uiFilterTags"] = json::array();
        def["useAsyncRender"] = false;
        def["intGridValues"] = json::array();
        def["intGridValuesGroups"] = json::array();
        def["autoRuleGroups"] = json::array();
        def["autoSourceLayerDefUid"] = nullptr;
        def["tilesetDefUid"] = nullptr;
        def["tilePivotX"] = 0;
        def["tilePivotY"] = 0;
        def["biomeFieldUid"] = nullptr;
        return def;
    };
    json entities = common("Entities", "Entities", kEntitiesLayerUid, "#0099DB",
                           "The player, enemies, pick-ups and the objective; each sits on the top-left of its cell.");
    json walls = common("IntGrid", "Walls", kWallsLayerUid, "#8C7F6E",
                        "Wall cells (value 1). Each horizontal run of wall cells becomes one wall.");
    walls["intGridValues"] = json::array({{{"value", 1}, {"identifier", "wall"}, {"color", "#A89A86"}, {"tile", nullptr}, {"groupUid", 0}}});
    return json::array({entities, walls});
}

// One entity definition per kEntities row, with uids counting up from kFirstEntityUid in table
// order; each entity is one cell in size.
json EntityDefinitions()
{
    json defs = json::array();
    int uid = kFirstEntityUid;
    for (const EntityKind& kind : kEntities) {
        json def;
        def["identifier"] = kind.identifier;
        def["uid"] = uid++;
        def["tags"] = json::array();
        def["exportToToc"] = false;
        def["allowOutOfBounds"] = false;
        def["doc"] = kind.doc;
        def["width"] = kGrid;
        def["height"] = kGrid;
        def["resizableX"] = false;
        def["resizableY"] = false;
        def["minWidth"] = nullptr;
        def["maxWidth"] = nullptr;
        def["minHeight"] = nullptr;
        def["maxHeight"] = nullptr;
        def["keepAspectRatio"] = false;
        def["tileOpacity"] = 1;
        def["fillOpacity"] = 0.5;
        def["lineOpacity"] = 1;
        def["hollow"] = false;
        def["color"] = kind.colour;
        def["renderMode"] = kind.renderMode;
        def["showName"] = true;
        def["tilesetId"] = nullptr;
        def["tileRenderMode"] = "FitInside";
        def["tileRect"] = nullptr;
        def["uiTileRect"] = nullptr;
        def["nineSliceBorders"] = json::array();
        const bool player = kind.symbol == 'P';
        // Only the player kind is capped at one per level; every other kind gets 0.
        def["maxCount"] = player ? 1 : 0;
        def["limitScope"] = "PerLevel";
        def["limitBehavior"] = "MoveLastOne";
        def["pivotX"] = 0;
        def["pivotY"] = 0;
        def["fieldDefs"] = json::array();
        defs.push_back(def);
    }
    return defs;
}

// An empty layer instance of the given kind and cell size for level levelUid; Level fills in its
// cells or entities afterwards.
json LayerInstance(const char* identifier, const char* type, int layerUid, const std::string& levelName, int levelUid,
                   int cWid, int cHei)
{
    json layer;
    layer["__identifier"] = identifier;
    layer["__type"] = type;
    layer["__cWid"] = cWid;
    layer["__cHei"] = cHei;
    layer["__gridSize"] = kGrid;
    layer["__opacity"] = 1;
    layer["__pxTotalOffsetX"] = 0;
    layer["__pxTotalOffsetY"] = 0;
    layer["__tilesetDefUid"] = nullptr;
    layer["__tilesetRelPath"] = nullptr;
    // Keyed by level name and layer name, so two levels with the same name would get the same
    // layer iids.
    layer["iid"] = Iid(levelName + "/" + identifier);
    layer["levelId"] = levelUid;
    layer["layerDefUid"] = layerUid;
    layer["pxOffsetX"] = 0;
    layer["pxOffsetY"] = 0;
    layer["visible"] = true;
    layer["optionalRules"] = json::array();
    layer["intGridCsv"] = json::array();
    layer["autoLayerTiles"] = json::array();
    // Seed in 1000000..9999999: a hash remainder of 5 gives 1000005. Unlike the iid's key, this
    // key has no '/' between the names.
    layer["seed"] = static_cast<int>(Fnv1a(levelName + identifier) % 9000000) + 1000000;
    layer["overrideTilesetUid"] = nullptr;
    layer["gridTiles"] = json::array();
    layer["entityInstances"] = json::array();
    return layer;
}

// Builds one level placed at worldX. A single pass over the cells writes the wall grid and
// collects the entities; map.rows must hold height strings of width characters each, as ReadMap
// and EmptyMap make them.
json Level(const Map& map, int uid, int worldX)
{
    json level;
    level["identifier"] = map.name;
    // The level iid depends on the name alone, so renaming a map changes it.
    level["iid"] = Iid(map.name);
    level["uid"] = uid;
    level["worldX"] = worldX;
    level["worldY"] = 0;
    level["worldDepth"] = 0;
    level["pxWid"] = map.width * kGrid;
    level["pxHei"] = map.height * kGrid;
    level["__bgColor"] = "#33405C";
    level["bgColor"] = nullptr;
    level["useAutoIdentifier"] = false;
    level["bgRelPath"] = nullptr;
    level["bgPos"] = nullptr;
    level["bgPivotX"] = 0.5;
    level["bgPivotY"] = 0.5;
    level["__smartColor"] = "#ADB3C2";
    level["__bgPos"] = nullptr;
    level["externalRelPath"] = nullptr;
    level["fieldInstances"] = json::array();
    // Field instances are written only for maps that come from a level list; other maps get an
    // empty array.
    if (map.hasFields) {
        auto field = [](const char* identifier, const char* type, int defUid, json value) {
            return json{{"__identifier", identifier}, {"__type", type}, {"__value", value}, {"__tile", nullptr},
                        {"defUid", defUid}, {"realEditorValues", json::array()}};
        };
        level["fieldInstances"] = json::array({
            field("first", "Bool", kFirstFieldUid, map.fields.first),
            field("next", "String", kFirstFieldUid + 1, map.fields.next.empty() ? json(nullptr) : json(map.fields.next)),
            field("dark", "Bool", kFirstFieldUid + 2, map.fields.dark),
            field("reinforcements", "String", kFirstFieldUid + 3, map.fields.reinforcements),
        });
    }

    json entities = LayerInstance("Entities", "Entities", kEntitiesLayerUid, map.name, uid, map.width, map.height);
    json walls = LayerInstance("Walls", "IntGrid", kWallsLayerUid, map.name, uid, map.width, map.height);
    // Row-major, one value per cell: 1 for '#' and 0 for everything else, entity cells included,
    // so a 16 x 16 map gives 256 values.
    json csv = json::array();
    int count = 0;
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            const char c = map.rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
            csv.push_back(c == '#' ? 1 : 0);
            if (c == '#' || c == '.') continue;
            // Linear search of kEntities that counts uids in step; for 'R', the third row, defUid
            // ends at 12.
            int defUid = kFirstEntityUid;
            const EntityKind* kind = nullptr;
            for (const EntityKind& k : kEntities) {
                if (k.symbol == c) {
                    kind = &k;
                    break;
                }
                ++defUid;
            }
            // Any character other than '#', '.' or a table symbol stops the build, naming the map
            // and the cell's x,y.
            if (kind == nullptr) {
                throw std::runtime_error(map.name + ": unknown map symbol '" + std::string(1, c) + "' at " +
                                         std::to_string(x) + "," + std::to_string(y));
            }
            json e;
            e["__identifier"] = kind->identifier;
            e["__grid"] = json::array({x, y});
            e["__pivot"] = json::array({0, 0});
            e["__tags"] = json::array();
            e["__tile"] = nullptr;
            e["__smartColor"] = kind->colour;
            // Entities are numbered in reading order across the whole level, so adding one shifts
            // the iids of every later entity.
            e["iid"] = Iid(map.name + "/" + kind->identifier + "/" + std::to_string(count++));
            e["width"] = kGrid;
            e["height"] = kGrid;
            e["defUid"] = defUid;
            // Pixel position of the cell's top-left corner, which the 0,0 pivot matches. __worldX
            // adds the level's worldX; __worldY needs no offset because every level sits at worldY
            // 0.
            e["px"] = json::array({x * kGrid, y * kGrid});
            e["fieldInstances"] = json::array();
            e["__worldX"] = worldX + x * kGrid;
            e["__worldY"] = y * kGrid;
            entities["entityInstances"].push_back(e);
        }
    }
    walls["intGridCsv"] = csv;
    level["layerInstances"] = json::array({entities, walls});
    level["__neighbours"] = json::array();
    return level;
}

} // namespace

// Reads the map file line by line. Blank lines are skipped wherever they are, the first non-blank
// line fixes the width, and each later line must have that length. A file with no non-blank lines
// gives a 0 x 0 map.
Map ReadMap(const std::string& dir, const std::string& name)
{
    std::ifstream file(dir + "/" + name + ".txt");
    if (!file) {
        throw std::runtime_error("cannot read " + dir + "/" + name + ".txt");
    }
    Map map;
    map.name = name;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty()) continue;
        if (map.width != 0 && static_cast<int>(line.size()) != map.width) {
            // The row number is the count of rows kept so far, starting at 0, so blank lines are
            // not counted.
            throw std::runtime_error(name + ": row " + std::to_string(map.rows.size()) + " has a different length");
        }
        map.width = static_cast<int>(line.size());
        map.rows.push_back(line);
    }
    map.height = static_cast<int>(map.rows.size());
    return map;
}

// Each kept line of levels.txt loads <dir>/<name>.txt and sets that map's fields from the
// remaining words; maps come out in file order.
std::vector<Map> ReadLevelList(const std::string& dir)
{
    const std::string path = dir + "/levels.txt";
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    std::vector<Map> maps;
    std::string line;
    // number counts every line from 1, comments and blank lines included, so error messages match
    // the file.
    for (int number = 1; std::getline(file, line); ++number) {
        // Everything from the first '#' on is dropped; a line left with no word is skipped.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string name;
        if (!(words >> name)) continue;
        Map map = ReadMap(dir, name);
        // Set even when no words follow, so every listed map writes its four fields, defaults
        // included.
        map.hasFields = true;
        // Words may come in any order, and a repeated next= or reinforcements= keeps the last
        // value. Values after '=' are not checked; a word that fits none of the forms throws with
        // the path and line number.
        for (std::string word; words >> word;) {
            if (word == "first") map.fields.first = true;
            else if (word == "dark") map.fields.dark = true;
            else if (word.rfind("next=", 0) == 0) map.fields.next = word.substr(5);
            else if (word.rfind("reinforcements=", 0) == 0) map.fields.reinforcements = word.substr(15);
            else throw std::runtime_error(path + ":" + std::to_string(number) + ": unknown word '" + word + "'");
        }
        maps.push_back(std::move(map));
    }
    return maps;
}

// All floor, with no walls or entities; width and height are used as given.
Map EmptyMap(const std::string& name, int width, int height)
{
    Map map;
    map.name = name;
    map.width = width;
    map.height = height;
    map.rows.assign(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
    return map;
}

// Assembles the whole project from the maps in order; an unknown map symbol throws from Level and
// the error passes through unchanged.
nlohmann::ordered_json Project(const std::vector<Map>& maps)
{
    json p;
    p["__header__"] = {{"fileType", "LDtk Project JSON"}, {"app", "LDtk"}, {"doc", "https://ldtk.io/json"},
                       {"schema", "https://ldtk.io/files/JSON_SCHEMA.json"}, {"appAuthor", "Sebastien 'deepnight' Benard"},
                       {"appVersion", "1.5.3"}, {"url", "https://ldtk.io"}};
    p["iid"] = Iid("MainLevel");
    p["jsonVersion"] = "1.5.3";
    p["appBuildId"] = 473703;
    // One past the highest level uid: 4 maps take uids 100 to 103, which gives 104.
    p["nextUid"] = kFirstLevelUid + static_cast<int>(maps.size());
    p["identifierStyle"] = "Capitalize";
    p["toc"] = json::array();
    p["worldLayout"] = "Free";
    p["worldGridWidth"] = 256;
    p["worldGridHeight"] = 256;
    p["defaultLevelWidth"] = 512;
    p["defaultLevelHeight"] = 512;
    p["defaultPivotX"] = 0;
    p["defaultPivotY"] = 0;
    p["defaultGridSize"] = kGrid;
    p["defaultEntityWidth"] = kGrid;
    p["defaultEntityHeight"] = kGrid;
    p["bgColor"] = "#1C1F26";
    p["defaultLevelBgColor"] = "#33405C";
    p["minifyJson"] = false;
    p["externalLevels"] = false;
    p["exportTiled"] = false;
    p["simplifiedExport"] = false;
    p["imageExportMode"] = "None";
    p["exportLevelBg"] = true;
    p["pngFilePattern"] = nullptr;
    p["backupOnSave"] = false;
    p["backupLimit"] = 10;
    p["backupRelPath"] = nullptr;
    p["levelNamePattern"] = "Level_%idx";
    p["tutorialDesc"] = nullptr;
    p["customCommands"] = json::array();
    p["flags"] = json::array({"UseMultilinesType"});
    p["defs"] = {{"layers", LayerDefinitions()}, {"entities", EntityDefinitions()}, {"tilesets", json::array()},
                 {"enums", json::array()}, {"externalEnums", json::array()}, {"levelFields", json::array()}};
    // The field definitions are declared if any map carries fields; maps without them then just
    // have empty fieldInstances.
    for (const Map& map : maps)
        if (map.hasFields) p["defs"]["levelFields"] = LevelFieldDefinitions();
    json levels = json::array();
    int worldX = 0;
    // Level i gets uid 100 + i. Levels sit side by side in one row with 256 px between them: a
    // first map 16 cells wide spans 256 px, so the second starts at worldX 512.
    for (size_t i = 0; i < maps.size(); ++i) {
        levels.push_back(Level(maps[i], kFirstLevelUid + static_cast<int>(i), worldX));
        worldX += maps[i].width * kGrid + 256;
    }
    p["levels"] = levels;
    p["worlds"] = json::array();
    p["dummyWorldIid"] = Iid("MainLevel/world");
    return p;
}

} // namespace levels
