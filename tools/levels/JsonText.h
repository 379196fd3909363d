#pragma once
// JSON text laid out like the LDtk editor's (tabs, short number arrays on one
// line), except that an IntGrid's cells are written one map row per line, so
// the walls of a level can be read (and diffed) in the file itself.
#include <nlohmann/json.hpp>

#include <ostream>

namespace levels {

// Writes `value` at nesting depth `depth` (tabs).
void WriteJson(std::ostream& out, const nlohmann::ordered_json& value, int depth = 0);

} // namespace levels
