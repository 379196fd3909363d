/*
 * Reads, writes and merges the settings file through one table of keys, each pairing a name with a
 * formatter and a parser. FormatSettings writes every key in table order, and ParseSettings
 * applies each "key = value" line's parser to a default Settings, collecting a problem for each
 * bad line. LoadSettings reads the file up to the size cap and parses it; if there are problems,
 * it copies the file aside and then rewrites it through SaveSettings, which writes a temporary
 * file and renames it into place. MergeChanges compares formatted values through the same table to
 * decide which keys the player changed.
 */
#include "Core/Settings.h"

#include "Core/Log.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>

namespace grm {
namespace {

namespace fs = std::filesystem;

// At most this many problems are listed in the warning; the rest are counted.
constexpr size_t kListedProblems = 8;
// A quoted piece of a bad line is cut to this many characters.
constexpr size_t kQuotedChars = 40;

// Carriage returns are stripped only at the end, so a CRLF file parses like an LF one.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// A piece of outside text fit for a message: printable ASCII, cut short.
std::string Quote(std::string_view text) {
    // Bytes outside 0x20..0x7E become '?', so control or UTF-8 bytes from the file never reach the
    // log raw; a 50-character value shows its first 40 characters then "...".
    std::string quoted = "'";
    for (size_t i = 0; i < text.size() && i < kQuotedChars; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        quoted += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    if (text.size() > kQuotedChars) quoted += "...";
    return quoted + "'";
}

// Succeeds only when from_chars consumes all of the text: "12abc" stops at 'a' and fails, "+5"
// fails because from_chars takes no plus sign, and an out-of-range number fails with
// result_out_of_range.
std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Case-insensitive, so "ON" and "Yes" are accepted.
std::optional<bool> ParseBool(std::string_view text) {
    const std::string lower = Lower(text);
    if (lower == "true" || lower == "on" || lower == "yes" || lower == "1") return true;
    if (lower == "false" || lower == "off" || lower == "no" || lower == "0") return false;
    return std::nullopt;
}

std::string FormatBool(bool value) { return value ? "true" : "false"; }

// One key of the file: its name, its value as text, and how a text sets it
// (false: not a valid value; the setting is left alone).
struct Key {
    std::string name;
    // MergeChanges feeds this text back into parse, so each key's format output must be text its
    // parse accepts.
    std::function<std::string(const Settings&)> format;
    std::function<bool(Settings&, std::string_view)> parse;
};

// The member pointer lets one factory serve both volumes; 0 and 100 are accepted, while -1 and 101
// are refused and leave the field unchanged.
Key Percent(std::string name, int Settings::*field) {
    return {std::move(name), [field](const Settings& s) { return std::to_string(s.*field); },
            [field](Settings& s, std::string_view v) {
                const std::optional<int> value = ParseInt(v);
                if (!value || *value < 0 || *value > 100) return false;
                s.*field = *value;
                return true;
            }};
}

Key Flag(std::string name, bool Settings::*field) {
    return {std::move(name), [field](const Settings& s) { return FormatBool(s.*field); },
            [field](Settings& s, std::string_view v) {
                const std::optional<bool> value = ParseBool(v);
                if (!value) return false;
                s.*field = *value;
                return true;
            }};
}

Key Binding(Action action) {
    return {"key_" + std::string(ActionId(action)), [action](const Settings& s) { return KeyCodeId(s.keys[action]); },
            [action](Settings& s, std::string_view v) {
                const std::optional<int> code = KeyCodeFromId(v);
                // Unknown key names and codes that IsBindable refuses both count as invalid
                // values.
                if (!code || !IsBindable(*code)) return false;
                // A key another action holds is swapped, so no key drives two actions.
                s.keys.Bind(action, *code);
                return true;
            }};
}

const std::vector<Key>& Keys() {
    // Built once on first use; this order is the order FormatSettings writes and the order FindKey
    // searches.
    static const std::vector<Key> keys = [] {
        std::vector<Key> list;
        list.push_back(Percent("music_volume", &Settings::musicVolume));
        list.push_back(Percent("effects_volume", &Settings::effectsVolume));
        list.push_back(Flag("fullscreen", &Settings::fullscreen));
        list.push_back({"window_size",
                        [](const Settings& s) {
                            return std::to_string(s.windowWidth) + "x" + std::to_string(s.windowHeight);
                        },
                        [](Settings& s, std::string_view v) {
                            // Searching a lowered copy accepts "1920X1080" as well; the index fits
                            // v because Lower keeps the length, and "1280 x 720" gives 1280 and
                            // 720 after trimming.
                            const size_t x = Lower(v).find('x');
                            if (x == std::string::npos) return false;
                            const std::optional<int> w = ParseInt(Trim(v.substr(0, x)));
                            const std::optional<int> h = ParseInt(Trim(v.substr(x + 1)));
                            auto fits = [](std::optional<int> side) {
                                // Each side must lie in 64..16384, so "32x32" is refused; the
                                // int() casts keep the comparison between signed values.
                                return side && *side >= int(Settings::MinWindowSide) && *side <= int(Settings::MaxWindowSide);
                            };
                            if (!fits(w) || !fits(h)) return false;
                            s.windowWidth = static_cast<uint32_t>(*w);
                            s.windowHeight = static_cast<uint32_t>(*h);
                            return true;
                        }});
        list.push_back({"msaa",
                        [](const Settings& s) {
                            // An unset value is written as "auto", which the parser below turns
                            // back into an unset value.
                            return s.msaa ? MsaaSamplesName(*s.msaa) : std::string("auto");
                        },
                        [](Settings& s, std::string_view v) {
                            const std::string lower = Lower(v);
                            if (lower == "auto") {
                                s.msaa.reset();
                                return true;
                            }
                            std::optional<int> samples;
                            // Every spelling ends up as a sample count checked by
                            // IsValidMsaaSamples, so "off" stands for 0 and "max" or "largest" for
                            // RenderQuality::MsaaLargest.
                            if (lower == "max" || lower == "largest") samples = RenderQuality::MsaaLargest;
                            else if (lower == "off") samples = 0;
                            else samples = ParseInt(lower);
                            if (!samples || !IsValidMsaaSamples(*samples)) return false;
                            s.msaa = samples;
                            return true;
                        }});
        list.push_back({"render_scale",
                        [](const Settings& s) { return s.renderScale ? std::to_string(*s.renderScale) : std::string("auto"); },
                        [](Settings& s, std::string_view v) {
                            if (Lower(v) == "auto") {
                                s.renderScale.reset();
                                return true;
                            }
                            const std::optional<int> value = ParseInt(v);
                            if (!value || !IsValidRenderScalePercent(*value)) return false;
                            s.renderScale = value;
                            return true;
                        }});
        list.push_back(Flag("show_frame_time", &Settings::showFrameTime));
        // One binding key per action, in action order, after all the other keys.
        for (int a = 0; a < ActionCount; ++a) list.push_back(Binding(static_cast<Action>(a)));
        return list;
    }();
    return keys;
}

const Key* FindKey(std::string_view name) {
    // The match is exact and case-sensitive, so "Music_Volume" is reported as an unknown key.
    for (const Key& key : Keys())
        if (key.name == name) return &key;
    return nullptr;
}

// The first free name beside path for keeping a damaged file.
fs::path KeepName(const fs::path& path) {
    std::error_code error;
    fs::path name = path;
    name += ".damaged";
    // Tries "<path>.damaged", then "-2", "-3" and so on up to "-999"; symlink_status also counts a
    // dangling link as taken. After that the name may already exist, and copy_file with
    // copy_options::none then reports an error instead of overwriting it.
    for (int n = 2; fs::exists(fs::symlink_status(name, error)) && n < 1000; ++n) {
        name = path;
        name += ".damaged-" + std::to_string(n);
    }
    return name;
}

std::string JoinProblems(const std::vector<std::string>& problems) {
    std::string joined;
    // With 10 problems, the first 8 are joined by "; " and "; and 2 more" follows.
    for (size_t i = 0; i < problems.size() && i < kListedProblems; ++i) joined += (i ? "; " : "") + problems[i];
    if (problems.size() > kListedProblems)
        joined += "; and " + std::to_string(problems.size() - kListedProblems) + " more";
    return joined;
}

} // namespace

std::string FormatSettings(const Settings& settings) {
    std::string text = "# Grelm settings: key = value. The options screen writes this file.\n";
    for (const Key& key : Keys()) text += key.name + " = " + key.format(settings) + "\n";
    return text;
}

ParsedSettings ParseSettings(std::string_view text) {
    ParsedSettings parsed;
    size_t lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // A final line with no newline still counts, and a trailing newline adds no empty line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        const std::string_view line = Trim(raw);
        // Comment markers count only at the start of the trimmed line; a '#' later in the line is
        // part of the value.
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        // The split is at the first '=', so a value may itself contain '='.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            parsed.problems.push_back(where + Quote(line) + " is not 'key = value'");
            continue;
        }
        const std::string_view name = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        const Key* key = FindKey(name);
        if (!key) {
            parsed.problems.push_back(where + "unknown key " + Quote(name));
            continue;
        }
        // Lines apply in order, so a repeated key keeps its last valid value, and a bad value
        // leaves the default or the earlier line's value.
        if (!key->parse(parsed.settings, value))
            parsed.problems.push_back(where + Quote(value) + " is not a valid " + key->name);
    }
    return parsed;
}

LoadedSettings LoadSettings(const fs::path& path) {
    LoadedSettings loaded;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // A failed status query leaves the type unknown, which also counts as no file: the defaults
    // come back with no warning.
    if (!fs::exists(status)) return loaded;
    const std::string file = "Settings file " + path.string();
    // A directory or other non-regular path is neither copied nor replaced.
    if (!fs::is_regular_file(status)) {
        loaded.warning = file + " is not a file; using the default settings (it is left as it is)";
        Log(LogWarning, loaded.warning);
        return loaded;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in) {
        // Reading one byte past the cap detects an oversized file without reading all of it;
        // gcount then trims the buffer to what was actually read.
        text.resize(Settings::MaxFileBytes + 1);
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
    }
    // A short read sets eofbit along with failbit, which is the normal end of the file; only a
    // failure without eof means the file could not be read.
    if (!in && !in.eof()) {
        loaded.warning = file + " cannot be read; using the default settings";
        Log(LogWarning, loaded.warning);
        return loaded;
    }
    std::vector<std::string> problems;
    // An oversized file is not parsed: every setting stays at its default, and the file is still
    // kept aside and rewritten as one problem.
    if (text.size() > Settings::MaxFileBytes) {
        problems.push_back("larger than " + std::to_string(Settings::MaxFileBytes) + " bytes, not read");
    } else {
        ParsedSettings parsed = ParseSettings(text);
        loaded.settings = parsed.settings;
        problems = std::move(parsed.problems);
    }
    if (problems.empty()) return loaded;

    // Nothing the player wrote is lost: the file as it was stays beside the
    // repaired one.
    const fs::path keep = KeepName(path);
    // The copy comes before the rewrite so the original bytes survive; if the copy fails, the file
    // is not overwritten.
    fs::copy_file(path, keep, fs::copy_options::none, error);
    std::string kept;
    if (error) {
        kept = "; the file could not be kept aside (" + error.message() + ") and is left as it is";
    } else {
        loaded.keptAs = keep;
        kept = "; the file as it was is kept as " + keep.string();
    }
    loaded.warning = file + ": " + JoinProblems(problems) + "; these use their defaults" + kept;
    Log(LogWarning, loaded.warning);
    // SaveSettings logs its own warning, so its result is not added to this one.
    if (!error) SaveSettings(path, loaded.settings);
    return loaded;
}

std::string SaveSettings(const fs::path& path, const Settings& settings) {
    std::error_code error;
    const std::string text = FormatSettings(settings);
    fs::path temporary = path;
    // The process id in the temporary name keeps two running games from writing the same temporary
    // file.
    temporary += ".tmp-" + std::to_string(::getpid());
    auto fail = [&](const std::string& reason) {
        fs::remove(temporary, error);
        const std::string warning = "Cannot save the settings to " + path.string() + " (" + reason +
                                    "); the game goes on with the settings in memory";
        Log(LogWarning, warning);
        return warning;
    };
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), error);
        if (error) return fail(error.message());
    }
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return fail("cannot create " + temporary.filename().string());
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) return fail("cannot write " + temporary.filename().string());
    }
    // The rename replaces the old file in one step, so a reader sees either the old text or the
    // new one.
    fs::rename(temporary, path, error);
    if (error) return fail(error.message());
    return {};
}

Settings MergeChanges(const Settings& file, const Settings& before, const Settings& after) {
    // Starting from the file's values keeps keys the player left alone, including values that came
    // from the command line, as the file had them.
    Settings merged = file;
    for (const Key& key : Keys()) {
        const std::string changed = key.format(after);
        // A key is taken from after only when its formatted text differs; for example, if
        // music_volume goes from 100 to 80 while the file says 70, merged gets 80.
        if (changed != key.format(before)) key.parse(merged, changed);
    }
    // Bindings are swapped one key at a time above; the player's set wins whole.
    if (after.keys != before.keys) merged.keys = after.keys;
    return merged;
}

} // namespace grm
