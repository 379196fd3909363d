/*
 * Builds the play order of a level project in one of two ways. When the project declares any of
 * the four level fields, ReadFields walks every world's levels and keeps those with both play
 * layers, leaving out the menu level. It reads each kept level's fields and then checks that every
 * next names a kept level. Otherwise ReadNames takes the fixed three-level table and only requires
 * each named level and its two layers to exist. Read picks the way, RulesOf applies the same
 * choice to one level without the cross-level checks, and every rule break throws ldtk::Error
 * through Fail.
 */
#include "world/LevelSequence.h"

#include "ResourceManager/Ldtk.h"
#include "world/GameWorld.h"

#include <algorithm>

namespace {

// The levels played by name when the project has no level fields.
struct NamedLevel {
    const char* name;
    const char* next;
    bool dark;
    const char* reinforcements;
};
// ReadNames keeps this order and makes the first entry the first level; the last entry's empty
// next ends the game.
constexpr NamedLevel NamedLevels[] = {
    {"Level_0", "Level_1", false, "none"},
    {"Level_1", "Level_2", true, "near"},
    {"Level_2", "", false, "far"},
};

// The only reinforcements strings ReadFields accepts, compared exactly, so "Near" or "near " fail.
constexpr const char* ReinforcementValues[] = {"none", "near", "far"};

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

// The message is source, then the level when it is not empty, then the problem, e.g. file.ldtk:
// level "Level_1": two levels have this name; an empty level drops the middle part.
[[noreturn]] void Fail(const std::string& source, const std::string& level, const std::string& problem) {
    std::string message = source + ": ";
    if (!level.empty()) message += "level " + Quote(level) + ": ";
    throw ldtk::Error(message + problem);
}

// Scans every layer without stopping early; true only when both names occur, whatever their order
// or repeats.
bool HasPlayLayers(const ldtk::Level& level) {
    bool walls = false;
    bool entities = false;
    for (const ldtk::Layer& layer : level.allLayers()) {
        walls = walls || layer.getName() == GameWorld::WallsLayer;
        entities = entities || layer.getName() == GameWorld::EntitiesLayer;
    }
    return walls && entities;
}

// One declared field among the four switches the whole project to field reading, even when no
// level sets a value.
bool UsesFields(const ldtk::World& project) {
    for (const std::string& name : project.levelFieldNames()) {
        if (name == LevelSequence::FirstField || name == LevelSequence::NextField || name == LevelSequence::DarkField ||
            name == LevelSequence::ReinforcementsField)
            return true;
    }
    return false;
}

// A field of the expected type, or nullptr when absent or null; a field of
// another type is an error.
const ldtk::LevelField* Field(const ldtk::Level& level, const char* name, const char* type, const std::string& source) {
    const ldtk::LevelField* field = level.getField(name);
    // Absent and null both give nullptr, so callers keep the LevelRules defaults.
    if (!field) return nullptr;
    if (field->type != type)
        Fail(source, level.getName(), "field " + Quote(name) + " is " + field->type + ", expected " + type);
    return field->isNull ? nullptr : field;
}

} // namespace

LevelSequence LevelSequence::Read(const ldtk::World& project, const std::string& source) {
    // Both readers return a sequence with at least one level and m_first set, or throw.
    return UsesFields(project) ? ReadFields(project, source) : ReadNames(project, source);
}

LevelSequence LevelSequence::ReadNames(const ldtk::World& project, const std::string&) {
    LevelSequence sequence;
    for (const NamedLevel& named : NamedLevels) {
        // The reader's own messages name a missing level or layer.
        const ldtk::Level& level = project.getLevel(named.name);
        level.getLayer(GameWorld::WallsLayer);
        level.getLayer(GameWorld::EntitiesLayer);
        sequence.m_levels.push_back({named.name, named.next, named.dark, named.reinforcements});
    }
    // The table is never empty, so front() is valid.
    sequence.m_first = sequence.m_levels.front().name;
    return sequence;
}

LevelSequence LevelSequence::ReadFields(const ldtk::World& project, const std::string& source) {
    LevelSequence sequence;
    // Name of the level marked first; empty means none yet, used both to reject a second mark and
    // to pick the first level.
    std::string firstMarkedBy;
    for (const ldtk::WorldInfo& world : project.worlds()) {
        for (const ldtk::Level& level : world.levels) {
            // Levels that are not playable are skipped silently, so they can neither clash by name
            // nor be targets of next.
            if (level.getName() == MenuLevel || !HasPlayLayers(level)) continue;
            // Find looks only at levels already kept, so the second of two playable levels with
            // one name is the one reported.
            if (sequence.Find(level.getName())) Fail(source, level.getName(), "two levels have this name");
            LevelRules rules;
            rules.name = level.getName();
            if (const ldtk::LevelField* next = Field(level, NextField, "String", source)) rules.next = next->stringValue;
            if (const ldtk::LevelField* dark = Field(level, DarkField, "Bool", source)) rules.dark = dark->boolValue;
            if (const ldtk::LevelField* more = Field(level, ReinforcementsField, "String", source)) {
                if (std::find(std::begin(ReinforcementValues), std::end(ReinforcementValues), more->stringValue) ==
                    std::end(ReinforcementValues))
                    Fail(source, rules.name, "reinforcements " + Quote(more->stringValue) +
                                                 " is not one of \"none\", \"near\", \"far\"");
                rules.reinforcements = more->stringValue;
            }
            // A first that is false or null counts as not marked.
            const ldtk::LevelField* first = Field(level, FirstField, "Bool", source);
            if (first && first->boolValue) {
                if (!firstMarkedBy.empty())
                    Fail(source, rules.name, "marked first, but level " + Quote(firstMarkedBy) + " is marked first too");
                firstMarkedBy = rules.name;
            }
            sequence.m_levels.push_back(std::move(rules));
        }
    }
    if (sequence.m_levels.empty())
        Fail(source, "", "no playable level (a level other than \"Level_UI\" with the layers \"Walls\" and \"Entities\")");
    // Checked after every level is read, so next may name a level that comes later in the project.
    for (const LevelRules& rules : sequence.m_levels) {
        if (!rules.next.empty() && !sequence.Find(rules.next))
            Fail(source, rules.name, "next names " + Quote(rules.next) + ", which is no playable level");
    }
    // With no level marked, e.g. playable levels A then B, A is first.
    sequence.m_first = firstMarkedBy.empty() ? sequence.m_levels.front().name : firstMarkedBy;
    return sequence;
}

// Starts from the name and the defaults; in name mode a name missing from the table keeps those
// defaults.
LevelRules LevelSequence::RulesOf(const ldtk::World& project, const std::string& levelName) {
    LevelRules rules;
    rules.name = levelName;
    if (!UsesFields(project)) {
        for (const NamedLevel& named : NamedLevels)
            if (levelName == named.name) rules = {named.name, named.next, named.dark, named.reinforcements};
        return rules;
    }
    const ldtk::Level& level = project.getLevel(levelName);
    // No file path is passed here, so this fixed text stands as the source in Field's type errors.
    const std::string source = "level project";
    if (const ldtk::LevelField* next = Field(level, NextField, "String", source)) rules.next = next->stringValue;
    if (const ldtk::LevelField* dark = Field(level, DarkField, "Bool", source)) rules.dark = dark->boolValue;
    if (const ldtk::LevelField* more = Field(level, ReinforcementsField, "String", source))
        rules.reinforcements = more->stringValue;
    return rules;
}

// Linear search returning the first match; ReadFields keeps names unique.
const LevelRules* LevelSequence::Find(const std::string& name) const {
    for (const LevelRules& rules : m_levels)
        if (rules.name == name) return &rules;
    return nullptr;
}

// For two levels A and B this gives "A", "B"; with no levels, an empty string.
std::string LevelSequence::ListNames() const {
    std::string list;
    for (const LevelRules& rules : m_levels) {
        if (!list.empty()) list += ", ";
        list += Quote(rules.name);
    }
    return list;
}
