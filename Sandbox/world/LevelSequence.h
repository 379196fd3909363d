#pragma once
// LevelSequence: how the levels of a level project are played, read from the
// project once it is loaded.
//
// A project that declares any of the level fields "first", "next", "dark" or
// "reinforcements" (in "defs.levelFields", as the LDtk editor writes them)
// is played by those fields. Its playable levels are its levels other than
// "Level_UI" that have both a "Walls" and an "Entities" layer, in the
// project's order:
//   first           Bool    the level a new game starts in (default: the
//                           first playable level)
//   next            String  the level the objective leads to (empty: the
//                           objective ends the game)
//   dark            Bool    no scene lights; the player carries a light
//   reinforcements  String  "none", "near" or "far"
// A project without these fields is played by the level names: "Level_0",
// "Level_1" (dark) and "Level_2", in that order, each with its own
// reinforcements.
#include <string>
#include <vector>

namespace ldtk {
class World;
}

struct LevelRules {
    std::string name;
    std::string next; // empty: the objective ends the game
    bool dark = false;
    // "none", "near" or "far".
    std::string reinforcements = "none";
};

class LevelSequence {
public:
    static constexpr const char* MenuLevel = "Level_UI";
    static constexpr const char* FirstField = "first";
    static constexpr const char* NextField = "next";
    static constexpr const char* DarkField = "dark";
    static constexpr const char* ReinforcementsField = "reinforcements";

    // Reads the sequence; throws ldtk::Error naming `source` (the project's
    // file), the level and the problem when the levels break the rules: no
    // playable level, a missing layer of a named level, two levels marked
    // first, a next naming no playable level, an unknown reinforcements value.
    static LevelSequence Read(const ldtk::World& project, const std::string& source);

    // The rules of one level without checking the rest of the project (the
    // level loader's view): by its fields, or by its name; a level the names
    // do not list is lit, has no reinforcements and ends the game.
    static LevelRules RulesOf(const ldtk::World& project, const std::string& levelName);

    const std::vector<LevelRules>& Levels() const { return m_levels; }
    const std::string& FirstLevel() const { return m_first; }
    // The rules of a playable level, or nullptr.
    const LevelRules* Find(const std::string& name) const;
    // The playable levels' names, quoted and separated by commas.
    std::string ListNames() const;

private:
    static LevelSequence ReadFields(const ldtk::World& project, const std::string& source);
    static LevelSequence ReadNames(const ldtk::World& project, const std::string& source);

    std::vector<LevelRules> m_levels;
    std::string m_first;
};
