// --msaa and --render-scale: accepted values reach the engine description,
// anything else is refused with a message (main exits 2).
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Action = CommandLineOptions::Action;

// Puts a program path first, where argv holds it, so each case lists only its options; args is
// taken by value, so the insert leaves the caller's vector unchanged.
CommandLineOptions Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "/usr/bin/grelm");
    return ParseCommandLine(args, "9.8", "  ./resources\n");
}

TEST(RenderQualityOptions, AcceptedValuesOverrideTheDriverDefaults) {
    // Each expected field is optional so a case can demand that the description field stay empty
    // as well as hold a number; with a repeated option only the last value is expected, as 75 then
    // 60 gives 60.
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
        // Joins the args for failure messages, so {"--msaa", "2"} prints as "--msaa 2 ".
        for (const char* arg : c.args) line += std::string(arg) + " ";
        const CommandLineOptions options = Parse(c.args);
        // ASSERT ends the test at the first case that fails to parse and prints the parser's text,
        // since the description checks after it would mean nothing for an error result.
        ASSERT_EQ(options.action, Action::Run) << line << options.text;
        grm::ApplicationDesc desc;
        // Comparing optional to optional means an option left out must leave desc's field empty,
        // not set to some default.
        ApplyCommandLine(options, desc);
        EXPECT_EQ(desc.msaaSamples, c.msaa) << line;
        EXPECT_EQ(desc.renderScalePercent, c.scale) << line;
    }
}

TEST(RenderQualityOptions, BadValuesAreRefused) {
    struct Case {
        std::vector<const char*> args;
        // The message alone; the expected text adds the fixed help hint after it.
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
        // The whole text must match exactly: the message, a newline, then the hint line with its
        // own newline.
        EXPECT_EQ(options.text, std::string(c.message) + "\nTry 'grelm --help' for more information.\n");
    }
}

TEST(RenderQualityOptions, HelpListsThem) {
    const std::string help = Parse({"--help"}).text;
    // Only checks that each usage form appears somewhere in the help text, printing the whole text
    // on failure.
    EXPECT_NE(help.find("--msaa N|max|off"), std::string::npos) << help;
    EXPECT_NE(help.find("--render-scale P"), std::string::npos) << help;
}

} // namespace
