#pragma once
// Settings: what a player chooses on the options screen, kept between runs in
// one small human-readable file of "key = value" lines:
//
//   # Grelm settings
//   music_volume = 80
//   effects_volume = 100
//   fullscreen = false
//   window_size = 1920x1080
//   msaa = auto          (off, 2, 4, max)
//   render_scale = auto  (50 to 100)
//   show_frame_time = false
//   key_move_up = W
//   key_fire = Mouse Left
//   ...
//
// Blank lines and lines starting with '#' or ';' are ignored; keys missing
// from the file keep their defaults. Reading never fails: a bad line or value
// is named in one warning and replaced by its default, and the damaged file is
// kept beside the repaired one, byte for byte. Writing is atomic (a temporary
// file renamed over the old one); when it fails the game goes on with the
// settings in memory.
#include "Core/KeyBindings.h"
#include "Graphics/RenderQuality.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grm {

struct Settings {
    static constexpr uint32_t MinWindowSide = 64;
    static constexpr uint32_t MaxWindowSide = 16384;
    // A settings file larger than this is not read (bytes).
    static constexpr size_t MaxFileBytes = 64 * 1024;

    int musicVolume = 100;   // percent
    int effectsVolume = 100; // percent
    bool fullscreen = false;
    uint32_t windowWidth = 1920; // client area, pixels
    uint32_t windowHeight = 1080;
    // Anti-aliasing samples (0 off, 2, 4, RenderQuality::MsaaLargest) and
    // the 3D scene's resolution in percent of the window (50..100); none: the
    // engine chooses from the driver.
    std::optional<int> msaa;
    std::optional<int> renderScale;
    bool showFrameTime = false;
    KeyBindings keys = KeyBindings::Defaults();

    friend bool operator==(const Settings&, const Settings&) = default;
};

// The file's text for these settings (every key, in a fixed order).
std::string FormatSettings(const Settings& settings);

struct ParsedSettings {
    Settings settings;
    // One entry per bad line or value ("line 3: unknown key 'foo'").
    std::vector<std::string> problems;
};
// Reads the text of a settings file; bad lines and values keep their defaults.
ParsedSettings ParseSettings(std::string_view text);

struct LoadedSettings {
    Settings settings;
    std::string warning;            // the one warning logged, or empty
    std::filesystem::path keptAs;   // where the damaged file was kept, or empty
};
// Reads the settings file at path. No file: the defaults, silently. A file
// with problems: one warning naming the file and each problem, the file
// copied byte for byte to "<path>.damaged" (or "<path>.damaged-2", ...) and
// the repaired settings written in its place. A folder or an unreadable file
// in its place: a warning and the defaults. The warning is also logged.
LoadedSettings LoadSettings(const std::filesystem::path& path);

// Writes the settings atomically (creating the folder). Returns "" or the
// warning it logged; the settings in memory stay as they are either way.
std::string SaveSettings(const std::filesystem::path& path, const Settings& settings);

// What to save after the player changed `before` into `after`: the file's
// own values, with only the keys the player changed taken from `after`
// (values that came from the command line for this run are not saved).
Settings MergeChanges(const Settings& file, const Settings& before, const Settings& after);

} // namespace grm
