/*
 * Writes JSON with tab indentation and keeps keys in their stored order. Objects, and arrays that
 * hold containers, put one entry per line. Arrays of plain values stay on one line, except an
 * intGridCsv array, which is broken into rows as long as its object's __cWid.
 */
#include "JsonText.h"

#include <algorithm>
#include <string>

namespace levels {

namespace {

using json = nlohmann::ordered_json;

void Write(std::ostream& out, const json& value, int depth, int rowLength)
{
    const std::string pad(static_cast<size_t>(depth), '\t');
    if (value.is_object()) {
        if (value.empty()) {
            out << "{}";
            return;
        }
        out << "{\n";
        size_t i = 0;
        // Read from the object that holds intGridCsv, so the rows match that level's grid width.
        // Every other key gets 0 and so no rows.
        const int cWid = value.contains("__cWid") ? value["__cWid"].get<int>() : 0;
        for (auto it = value.begin(); it != value.end(); ++it, ++i) {
            out << pad << '\t' << json(it.key()).dump() << ": ";
            Write(out, it.value(), depth + 1, it.key() == "intGridCsv" ? cWid : 0);
            out << (i + 1 < value.size() ? ",\n" : "\n");
        }
        out << pad << '}';
    } else if (value.is_array()) {
        if (value.empty()) {
            out << "[]";
            return;
        }
        const bool scalars = std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_primitive(); });
        if (scalars && rowLength > 0) {
            out << "[\n";
            for (size_t i = 0; i < value.size(); ++i) {
                // For __cWid 3 and seven values, the lines hold indices 0-2, 3-5 and 6, and every
                // value but the last is followed by a comma.
                if (i % static_cast<size_t>(rowLength) == 0) out << pad << '\t';
                out << value[i].dump() << (i + 1 < value.size() ? "," : "");
                if ((i + 1) % static_cast<size_t>(rowLength) == 0 || i + 1 == value.size()) out << '\n';
            }
            out << pad << ']';
        } else if (scalars) {
            out << '[';
            for (size_t i = 0; i < value.size(); ++i) out << (i ? "," : "") << value[i].dump();
            out << ']';
        } else {
            out << "[\n";
            for (size_t i = 0; i < value.size(); ++i) {
                out << pad << '\t';
                Write(out, value[i], depth + 1, 0);
                out << (i + 1 < value.size() ? ",\n" : "\n");
            }
            out << pad << ']';
        }
    } else {
        // Strings, numbers, booleans and null use the library's own compact dump.
        out << value.dump();
    }
}

} // namespace

void WriteJson(std::ostream& out, const nlohmann::ordered_json& value, int depth)
{
    Write(out, value, depth, 0);
}

} // namespace levels
