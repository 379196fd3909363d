#pragma once
// Which levels send reinforcements behind the player, and how: the rules the
// level loader hands to its EnemyManager (ConfigureSpawning). Units: world
// units behind the player, percent per second, radians around straight behind.
#include <cstdint>
#include <string_view>

struct ReinforcementRules {
    const char* level;
    bool enabled;
    float distance;
    float chance;
    int32_t maximum;
    float spread;
};

inline constexpr ReinforcementRules LevelReinforcements[] = {
    {"Level_0", false, 200.0f, 10.0f, 5, 0.1f},
    {"Level_1", true, 100.0f, 30.0f, 5, 0.01f},
    {"Level_2", true, 350.0f, 50.0f, 10, 6.2831855f},
};

// The rules of the level, or nullptr for a level without its own (the
// manager keeps its defaults: spawning off).
inline const ReinforcementRules* ReinforcementRulesFor(std::string_view levelName) {
    for (const ReinforcementRules& rules : LevelReinforcements)
        if (levelName == rules.level) return &rules;
    return nullptr;
}
