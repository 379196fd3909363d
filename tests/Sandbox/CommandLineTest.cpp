// The game's command line: what each argument list asks for, and the
// engine description it leads to.
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Action = CommandLineOptions::Action;

// Adds a program path as the first argument, then passes a version string and a resource-folder
// list; the version appears in --version and the folder list in --help.
CommandLineOptions Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "/usr/bin/grelm");
    return ParseCommandLine(args, "9.8", "  ./resources\n");
}

// Each case must give Run. Width and height stay empty without --windowed, and both "OPT VALUE"
// and "OPT=VALUE" forms are read. A repeated option keeps its last value. Width 64 and height
// 16384 are accepted, while 63 and 16385 are refused below.
TEST(CommandLine, RunOptions) {
    struct Case {
        std::vector<const char*> args;
        bool fullscreen;
        bool mute;
        std::optional<uint32_t> width, height;
    } cases[] = {
        {{}, false, false, {}, {}},
        {{"--fullscreen"}, true, false, {}, {}},
        {{"--mute"}, false, true, {}, {}},
        {{"--windowed", "1280x720"}, false, false, 1280, 720},
        {{"--windowed=800x600", "--mute"}, false, true, 800, 600},
        {{"--windowed", "64x16384"}, false, false, 64, 16384},       // the limits
        {{"--windowed", "640x480", "--windowed", "1024x768"}, false, false, 1024, 768}, // the last counts
        {{"--mute", "--mute"}, false, true, {}, {}},
    };
    for (const Case& c : cases) {
        std::string line;
        // Only used to label a failing case with its arguments.
        for (const char* arg : c.args) line += std::string(arg) + " ";
        CommandLineOptions options = Parse(c.args);
        ASSERT_EQ(options.action, Action::Run) << line << options.text;
        EXPECT_EQ(options.fullscreen, c.fullscreen) << line;
        EXPECT_EQ(options.mute, c.mute) << line;
        EXPECT_EQ(options.windowWidth, c.width) << line;
        EXPECT_EQ(options.windowHeight, c.height) << line;
    }
}

// Every error gives Action::Error with the message followed by a fixed hint line. A bare word and
// a lone "--" are both unexpected arguments. Flags that take no value refuse "=value".
TEST(CommandLine, ErrorsNameTheProblemAndPointToHelp) {
    struct Case {
        std::vector<const char*> args;
        const char* message;
    } cases[] = {
        {{"--frobnicate"}, "grelm: unknown option '--frobnicate'"},
        {{"--seed", "x4"}, "grelm: invalid seed 'x4': expected a whole number from 0 to 4294967295"},
        {{"-h"}, "grelm: unknown option '-h'"},
        {{"level.ldtk"}, "grelm: unexpected argument 'level.ldtk'"},
        {{"--"}, "grelm: unexpected argument '--'"},
        {{"--windowed"}, "grelm: option '--windowed' needs a value (WxH)"},
        {{"--mute=yes"}, "grelm: option '--mute' takes no value"},
        {{"--help=1"}, "grelm: option '--help' takes no value"},
        {{"--fullscreen", "--windowed", "800x600"}, "grelm: --fullscreen and --windowed cannot be used together"},
    };
    for (const Case& c : cases) {
        CommandLineOptions options = Parse(c.args);
        EXPECT_EQ(options.action, Action::Error) << c.message;
        EXPECT_EQ(options.text, std::string(c.message) + "\nTry 'grelm --help' for more information.\n");
    }
}

// --project is turned into an absolute path that keeps the file name. --replay with --window means
// the replay is shown in a window, so headless stays false.
TEST(CommandLine, LevelOptions) {
    CommandLineOptions options = Parse({"--level", "Level_2", "--project", "my.ldtk", "--watch"});
    ASSERT_EQ(options.action, Action::Run) << options.text;
    EXPECT_EQ(options.startLevel, "Level_2");
    EXPECT_TRUE(std::filesystem::path(options.projectPath).is_absolute());
    EXPECT_EQ(std::filesystem::path(options.projectPath).filename(), "my.ldtk");
    EXPECT_TRUE(options.watch);

    options = Parse({"--replay", "run.rec", "--window", "--windowed", "640x360"});
    ASSERT_EQ(options.action, Action::Run) << options.text;
    EXPECT_TRUE(options.replayWindow);
    EXPECT_FALSE(options.headless) << "watched in the window";

    struct Case {
        std::vector<const char*> args;
        const char* message;
    } cases[] = {
        {{"--level="}, "grelm: option '--level' needs a level name"},
        {{"--project", ""}, "grelm: option '--project' needs a file name"},
        {{"--window"}, "grelm: --window needs --replay FILE"},
        {{"--replay", "r", "--watch"}, "grelm: --replay and --watch cannot be used together"},
        {{"--replay", "r", "--window", "--headless"}, "grelm: --window and --headless cannot be used together"},
    };
    for (const Case& c : cases) {
        options = Parse(c.args);
        EXPECT_EQ(options.action, Action::Error) << c.message;
        EXPECT_EQ(options.text, std::string(c.message) + "\nTry 'grelm --help' for more information.\n");
    }
}

// A size must be two plain decimal numbers joined by a lowercase x. Signs, spaces, exponents, an
// uppercase X, a missing part, zero and out-of-range numbers all give a message that starts the
// same way.
TEST(CommandLine, BadWindowSizesAreRefused) {
    const char* sizes[] = {"", "x", "1280", "1280x", "x720", "1280x720x2", "1280*720", "-1280x720", "+1280x720",
                           "1280 x720", "0x0", "63x480", "640x16385", "99999999999x720", "1e3x720", "1280X720"};
    for (const char* size : sizes) {
        CommandLineOptions options = Parse({"--windowed", size});
        EXPECT_EQ(options.action, Action::Error) << "'" << size << "'";
        const std::string expected = "grelm: invalid size '" + std::string(size) + "' for --windowed: expected WIDTHxHEIGHT";
        // rfind(expected, 0) == 0 holds only when text begins with expected.
        EXPECT_EQ(options.text.rfind(expected, 0), 0u) << options.text;
    }
}

// --help is honoured even after other options. The help text lists each option after two spaces
// and prints the resource folders passed to Parse under a fixed heading.
TEST(CommandLine, HelpAndVersion) {
    CommandLineOptions help = Parse({"--mute", "--help"});
    EXPECT_EQ(help.action, Action::PrintHelp);
    EXPECT_EQ(help.text.rfind("Usage: grelm [OPTION]...\n", 0), 0u);
    for (const char* option : {"--fullscreen", "--windowed WxH", "--mute", "--help", "--version"}) {
        EXPECT_NE(help.text.find(std::string("  ") + option + " "), std::string::npos) << option;
    }
    EXPECT_NE(help.text.find("Resources are read from the first of these folders that holds MainLevel.ldtk:\n"
                             "  ./resources\n"),
              std::string::npos);

    CommandLineOptions version = Parse({"--version"});
    EXPECT_EQ(version.action, Action::PrintVersion);
    EXPECT_EQ(version.text, "Grelm 9.8\n");
}

// With no options, the description reads 1920x1080, windowed and not muted. The same desc is
// reused, so the second call overwrites width and height.
TEST(CommandLine, ApplyFillsTheEngineDescription) {
    grm::ApplicationDesc desc;
    ApplyCommandLine(Parse({}), desc);
    EXPECT_EQ(desc.width, 1920u);
    EXPECT_EQ(desc.height, 1080u);
    EXPECT_FALSE(desc.fullscreen);
    EXPECT_FALSE(desc.mute);

    ApplyCommandLine(Parse({"--windowed", "1280x720", "--mute"}), desc);
    EXPECT_EQ(desc.width, 1280u);
    EXPECT_EQ(desc.height, 720u);
    EXPECT_TRUE(desc.mute);

    grm::ApplicationDesc full;
    // --fullscreen leaves the width at 1920.
    ApplyCommandLine(Parse({"--fullscreen"}), full);
    EXPECT_TRUE(full.fullscreen);
    EXPECT_EQ(full.width, 1920u);
}

// --msaa and --render-scale: accepted values reach the engine description,
// anything else is refused with a message (main exits 2).
TEST(RenderQualityOptions, AcceptedValuesOverrideTheDriverDefaults) {
    // Unset options leave both fields empty. "off" becomes 0, "max" becomes
    // grm::RenderQuality::MsaaLargest, and numbers pass through unchanged.
    struct Case {
        std::vector<const char*> args;
        std::optional<int> msaa;
        std::optional<int> scale;
    } cases[] = {
        {{}, {}, {}}, // unset: the engine chooses from the driver
        {{"--msaa", "off"}, 0, {}},
        {{"--msaa", "2"}, 2, {}},
        {{"--msaa=4"}, 4, {}},
        {{"--msaa", "max"}, grm::RenderQuality::MsaaLargest, {}},
        {{"--render-scale", "50"}, {}, 50},
        {{"--render-scale=100", "--msaa", "off"}, 0, 100},
        {{"--render-scale", "75", "--render-scale", "60"}, {}, 60}, // the last counts
    };
    for (const Case& c : cases) {
        std::string line;
        for (const char* arg : c.args) line += std::string(arg) + " ";
        const CommandLineOptions options = Parse(c.args);
        ASSERT_EQ(options.action, Action::Run) << line << options.text;
        grm::ApplicationDesc desc;
        ApplyCommandLine(options, desc);
        EXPECT_EQ(desc.msaaSamples, c.msaa) << line;
        EXPECT_EQ(desc.renderScalePercent, c.scale) << line;
    }
}

// --msaa takes only off, 2, 4 or max, in lowercase. --render-scale takes a whole number from 50 to
// 100 with nothing after it. An empty "=" value counts as an invalid scale, not as a missing one.
TEST(RenderQualityOptions, BadValuesAreRefused) {
    struct Case {
        std::vector<const char*> args;
        const char* message;
    } cases[] = {
        {{"--msaa", "3"}, "grelm: invalid anti-aliasing '3' for --msaa: expected off, 2, 4 or max"},
        {{"--msaa", "8"}, "grelm: invalid anti-aliasing '8' for --msaa: expected off, 2, 4 or max"},
        {{"--msaa", "-1"}, "grelm: invalid anti-aliasing '-1' for --msaa: expected off, 2, 4 or max"},
        {{"--msaa", "MAX"}, "grelm: invalid anti-aliasing 'MAX' for --msaa: expected off, 2, 4 or max"},
        {{"--msaa"}, "grelm: option '--msaa' needs a value (N|max|off)"},
        {{"--render-scale", "49"}, "grelm: invalid render scale '49' for --render-scale: expected a whole percentage from 50 to 100"},
        {{"--render-scale", "101"}, "grelm: invalid render scale '101' for --render-scale: expected a whole percentage from 50 to 100"},
        {{"--render-scale", "75.5"}, "grelm: invalid render scale '75.5' for --render-scale: expected a whole percentage from 50 to 100"},
        {{"--render-scale", "75%"}, "grelm: invalid render scale '75%' for --render-scale: expected a whole percentage from 50 to 100"},
        {{"--render-scale="}, "grelm: invalid render scale '' for --render-scale: expected a whole percentage from 50 to 100"},
    };
    for (const Case& c : cases) {
        const CommandLineOptions options = Parse(c.args);
        EXPECT_EQ(options.action, Action::Error) << c.message;
        EXPECT_EQ(options.text, std::string(c.message) + "\nTry 'grelm --help' for more information.\n");
    }
}

// Help lists both options with the form of their argument.
TEST(RenderQualityOptions, HelpListsThem) {
    const std::string help = Parse({"--help"}).text;
    EXPECT_NE(help.find("--msaa N|max|off"), std::string::npos) << help;
    EXPECT_NE(help.find("--render-scale P"), std::string::npos) << help;
}

} // namespace
