// The settings file: round trip, damaged files (each bad value named in one
// warning, replaced by its default, the file kept byte for byte), unwritable
// places, and the merge that keeps command-line values out of the file.
#include "Core/Log.h"
#include "Core/Settings.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Removes whatever an earlier run or loop pass left, so each case starts in an empty folder; the
// damaged-file test relies on this to get ".damaged" rather than a numbered name.
fs::path FreshFolder(const std::string& name) {
    const fs::path folder = test::OutputPath("settings-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Binary mode writes the bytes exactly, so CR LF endings and garbage bytes reach the loader
// unchanged.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts only warning-level messages; the bool comparison adds 1 or 0 per message.
int Warnings(const test::LogCapture& log) {
    int count = 0;
    for (const auto& message : log.Messages()) count += message.first == grm::LogWarning;
    return count;
}

// A second set of values for the round trip. The key names are dereferenced unchecked, so each
// must be a name that KeyCodeFromId knows.
grm::Settings Changed() {
    grm::Settings s;
    s.musicVolume = 35;
    s.effectsVolume = 0;
    s.fullscreen = true;
    s.windowWidth = 1280;
    s.windowHeight = 720;
    s.msaa = 0;
    s.renderScale = 50;
    s.showFrameTime = true;
    s.keys.Bind(grm::Action::MoveUp, *grm::KeyCodeFromId("Up"));
    s.keys.Bind(grm::Action::Fire, *grm::KeyCodeFromId("Return"));
    return s;
}

} // namespace

TEST(Settings, RoundTripThroughTheFile) {
    // The "grelm" folder does not exist yet, so saving must create it.
    const fs::path path = FreshFolder("roundtrip") / "grelm" / "settings.ini";
    test::LogCapture log;
    EXPECT_EQ(grm::LoadSettings(path).settings, grm::Settings()) << "no file: the defaults";
    for (const grm::Settings& settings : {grm::Settings(), Changed()}) {
        // An empty string from SaveSettings means it succeeded; a non-empty one is the warning.
        EXPECT_EQ(grm::SaveSettings(path, settings), "");
        const grm::LoadedSettings loaded = grm::LoadSettings(path);
        EXPECT_EQ(loaded.settings, settings);
        EXPECT_TRUE(loaded.warning.empty());
    }
    EXPECT_EQ(Warnings(log), 0);
    EXPECT_NE(ReadBytes(path).find("music_volume = 35\n"), std::string::npos);
    EXPECT_NE(ReadBytes(path).find("key_fire = Return\n"), std::string::npos);
    // After two saves the folder holds only settings.ini, so any file written along the way was
    // renamed or removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST(Settings, HandWrittenFileWithCommentsSpacesAndOtherSpellings) {
    // Hand-written text with both comment styles, a blank line, CR LF endings and spaces around
    // names and values. It also uses other spellings ("ON", "800 x 600", "max", a lowercase key
    // name), and all of it must parse without a problem.
    const grm::ParsedSettings parsed = grm::ParseSettings(
        "# mine\n\n; old style comment\r\n  music_volume=7  \r\nfullscreen = ON\nwindow_size = 800 x 600\n"
        "msaa = max\nkey_pause = return\n");
    EXPECT_TRUE(parsed.problems.empty());
    EXPECT_EQ(parsed.settings.musicVolume, 7);
    EXPECT_TRUE(parsed.settings.fullscreen);
    EXPECT_EQ(parsed.settings.windowWidth, 800u);
    EXPECT_EQ(parsed.settings.windowHeight, 600u);
    EXPECT_EQ(parsed.settings.msaa, grm::RenderQuality::MsaaLargest);
    EXPECT_EQ(parsed.settings.keys[grm::Action::Pause], *grm::KeyCodeFromId("Return"));
}

// Each damaged file keeps its good values, names every bad one in one
// warning, and is kept beside the repaired file byte for byte.
TEST(Settings, DamagedFilesKeepGoodValuesWarnOnceAndAreKept) {
    std::string garbage;
    // Deterministic bytes: each step adds 7919 modulo 256, so the same garbage is written on every
    // run.
    for (int i = 0; i < 3000; ++i) garbage += static_cast<char>((i * 7919 + 13) % 256);
    struct Case {
        const char* name;
        std::string bytes;
        int musicVolume;                 // expected after loading
        bool fullscreen;
        std::vector<std::string> named;  // pieces the warning must name
    };
    // Where the expected volume is 100 or fullscreen is false, the file held no valid value for
    // that field, so the default stands; every case still gives exactly one warning.
    const std::vector<Case> cases = {
        {"bad numbers", "music_volume = 300\neffects_volume = -1\nfullscreen = true\nwindow_size = 10x10\n", 100, true,
         {"'300' is not a valid music_volume", "'-1' is not a valid effects_volume", "'10x10' is not a valid window_size"}},
        {"unknown keys", "music_volume = 20\nvolume = 3\nfullscreen = maybe\n", 20, false,
         {"unknown key 'volume'", "'maybe' is not a valid fullscreen"}},
        {"truncated", "music_volume = 40\nfullscreen = true\nkey_mo", 40, true, {"line 3: 'key_mo' is not 'key = value'"}},
        {"binary garbage", garbage, 100, false, {"line 1: "}},
        {"escape bound", "key_pause = Escape\nmusic_volume = 1\n", 1, false, {"'Escape' is not a valid key_pause"}},
        {"render quality", "msaa = 3\nrender_scale = 20\nshow_frame_time = yes\nmusic_volume = 5\n", 5, false,
         {"'3' is not a valid msaa", "'20' is not a valid render_scale"}},
        {"too large", std::string(grm::Settings::MaxFileBytes + 1, '#'), 100, false, {"larger than 65536 bytes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = FreshFolder("damaged") / "settings.ini";
        WriteBytes(path, c.bytes);
        test::LogCapture log;
        const grm::LoadedSettings loaded = grm::LoadSettings(path);
        EXPECT_EQ(loaded.settings.musicVolume, c.musicVolume);
        EXPECT_EQ(loaded.settings.fullscreen, c.fullscreen);
        // No case binds a key validly, so the bindings stay at their defaults; "Escape" is refused
        // for key_pause.
        EXPECT_EQ(loaded.settings.keys, grm::KeyBindings::Defaults());
        ASSERT_EQ(Warnings(log), 1);
        // The warning that was logged is the same text the loader returns.
        EXPECT_EQ(log.Messages().back().second, loaded.warning);
        EXPECT_NE(loaded.warning.find("Settings file " + path.string()), std::string::npos) << loaded.warning;
        for (const std::string& piece : c.named) EXPECT_NE(loaded.warning.find(piece), std::string::npos) << loaded.warning;
        EXPECT_EQ(loaded.keptAs, path.string() + ".damaged");
        EXPECT_EQ(ReadBytes(loaded.keptAs), c.bytes) << "the damaged file is kept byte for byte";
        // The repaired file reads back cleanly, and a second damaged file
        // does not overwrite the first one kept.
        EXPECT_EQ(grm::LoadSettings(path).settings, loaded.settings);
        // Loading the repaired file logs nothing new, so the count stays at one.
        EXPECT_EQ(Warnings(log), 1);
        WriteBytes(path, c.bytes);
        // The first kept copy still exists, so the second damaged file gets the next free name,
        // ending in "-2".
        EXPECT_EQ(grm::LoadSettings(path).keptAs, path.string() + ".damaged-2");
        EXPECT_EQ(ReadBytes(loaded.keptAs), c.bytes);
    }
}

TEST(Settings, FolderInPlaceOfTheFileWarnsUsesDefaultsAndCannotBeSaved) {
    const fs::path path = FreshFolder("folder") / "settings.ini";
    // A folder, with something inside it, sits where the file should be.
    fs::create_directories(path / "inside");
    test::LogCapture log;
    const grm::LoadedSettings loaded = grm::LoadSettings(path);
    EXPECT_EQ(loaded.settings, grm::Settings());
    EXPECT_EQ(Warnings(log), 1);
    EXPECT_NE(loaded.warning.find(path.string()), std::string::npos);
    EXPECT_TRUE(fs::is_directory(path / "inside")) << "the folder is left as it is";
    // Saving over the folder fails with a warning and leaves the folder and its contents as they
    // were.
    EXPECT_NE(grm::SaveSettings(path, Changed()), "");
    EXPECT_EQ(Warnings(log), 2);
    EXPECT_TRUE(fs::is_directory(path / "inside"));
}

TEST(Settings, UnwritableFolderGivesAWarningAndNothingElse) {
    const fs::path folder = FreshFolder("readonly");
    // A regular file stands where a folder is needed, so SaveSettings cannot create the folders
    // below it.
    WriteBytes(folder / "not-a-folder", "x");
    test::LogCapture log;
    const std::string warning = grm::SaveSettings(folder / "not-a-folder" / "grelm" / "settings.ini", Changed());
    EXPECT_NE(warning.find("Cannot save the settings to"), std::string::npos) << warning;
    EXPECT_EQ(Warnings(log), 1);
    // The file in the way still holds its one byte.
    EXPECT_EQ(ReadBytes(folder / "not-a-folder"), "x");
}

// MergeChanges takes three states: what the file held, what this run started with (the file plus
// command-line values), and what the run ended with. Only fields that differ between the last two
// reach the result; the others keep the file's value.
TEST(Settings, OnlyWhatThePlayerChangedIsSaved) {
    grm::Settings file;
    file.musicVolume = 60;
    // This run: the command line asked for full screen and 800x600.
    grm::Settings run = file;
    run.fullscreen = true;
    run.windowWidth = 800;
    run.windowHeight = 600;
    // On the options screen the player turned the effects down and rebound reload.
    grm::Settings after = run;
    after.effectsVolume = 10;
    after.keys.Bind(grm::Action::Reload, *grm::KeyCodeFromId("F"));
    const grm::Settings saved = grm::MergeChanges(file, run, after);
    grm::Settings expected = file;
    expected.effectsVolume = 10;
    expected.keys = after.keys;
    // The command-line fullscreen and 800x600 are dropped, while the changed volume and keys are
    // kept.
    EXPECT_EQ(saved, expected);
    // Turning full screen off is a change the player made: it is saved.
    after.fullscreen = false;
    // Here after differs from run, so the player's value wins over the file's.
    EXPECT_FALSE(grm::MergeChanges(file, run, after).fullscreen);
}

TEST(KeyBindings, DuplicatesSwapAndWindowKeysAreRefused) {
    grm::KeyBindings keys = grm::KeyBindings::Defaults();
    grm::Action other = grm::Action::Fire;
    const int w = keys[grm::Action::MoveUp];
    const int s = keys[grm::Action::MoveDown];
    // Binding a key that another action holds swaps the two keys, and the displaced action is
    // reported through the pointer.
    EXPECT_EQ(keys.Bind(grm::Action::MoveUp, s, &other), grm::KeyBindings::BindResult::Swapped);
    EXPECT_EQ(other, grm::Action::MoveDown);
    EXPECT_EQ(keys[grm::Action::MoveUp], s);
    EXPECT_EQ(keys[grm::Action::MoveDown], w);
    const grm::KeyBindings before = keys;
    // Escape, F11 and no key at all are refused, and a refused bind changes nothing.
    for (const char* refused : {"Escape", "F11"}) {
        EXPECT_EQ(keys.Bind(grm::Action::Pause, *grm::KeyCodeFromId(refused)), grm::KeyBindings::BindResult::Refused);
    }
    EXPECT_EQ(keys.Bind(grm::Action::Pause, grm::KeyCodeNone), grm::KeyBindings::BindResult::Refused);
    EXPECT_EQ(keys, before);
    // File names are the same on every layout and read back.
    for (int code : keys.codes) EXPECT_EQ(grm::KeyCodeFromId(grm::KeyCodeId(code)), code) << grm::KeyCodeId(code);
}
