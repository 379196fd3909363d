#pragma once
// Paths of the level projects the game's tests play: the generated ones
// (grelm-levelgen from tests/fixtures/levels/<name>/) and the shipped one.
#include "support/TestSupport.h"

#include <string>

namespace test {

// A project written from the maps in tests/fixtures/levels/<name>/.
inline std::string LevelFixture(const std::string& name) {
    return std::string(GRELM_LEVEL_FIXTURES_DIR) + "/" + name + ".ldtk";
}

// The shipped project, as the game loads it (tests run in the game folder).
inline const char* ShippedLevels = "./resources/MainLevel.ldtk";

} // namespace test
