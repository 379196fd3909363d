/*
 * Turns the program's arguments into CommandLineOptions and then writes them onto an
 * ApplicationDesc. One table of OptionSpec entries drives both parsing and the help text, so an
 * option added there is parsed and listed. ParseCommandLine accepts only long options, written
 * "--name", "--name=value" or "--name value". It stops at the first error and returns an Error
 * action carrying the message. Checks between options run only after every argument has been read,
 * and the help or version text is built last. ApplyCommandLine overrides the description only with
 * values that were given, except mute, which it always copies.
 */
#include "CommandLine.h"

#include "Installation.h"

#include <charconv>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace {

using Options = CommandLineOptions;

// One option: its name, the name of its value (empty: takes none), a line of
// help, and what it does to the options (returns an error text or "").
struct OptionSpec {
    std::string_view name;
    std::string_view valueName;
    std::string_view help;
    // This returns "" on success, otherwise the message passed to Fail. Options without a value
    // receive "".
    std::function<std::string(Options&, std::string_view value)> apply;
};

// Parses a window side: a whole decimal number from MinWindowSide to MaxWindowSide.
std::optional<uint32_t> ParseSide(std::string_view text) {
    uint32_t value = 0;
    // from_chars into an unsigned type accepts neither a sign nor spaces. "12a" stops early and
    // fails the end test, and an empty text fails as well.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    if (value < MinWindowSide || value > MaxWindowSide) return std::nullopt;
    return value;
}

std::string ApplyWindowed(Options& options, std::string_view value) {
    // The split is at the first lowercase 'x'. "1280x720" gives "1280" and "720". "1280x720x2"
    // leaves "720x2" as the height, which fails to parse, and "1280X720" finds no 'x'.
    size_t x = value.find('x');
    std::optional<uint32_t> width = x == std::string_view::npos ? std::nullopt : ParseSide(value.substr(0, x));
    std::optional<uint32_t> height = x == std::string_view::npos ? std::nullopt : ParseSide(value.substr(x + 1));
    if (!width || !height) {
        return "invalid size '" + std::string(value) + "' for --windowed: expected WIDTHxHEIGHT in pixels, each from " +
               std::to_string(MinWindowSide) + " to " + std::to_string(MaxWindowSide) + " (e.g. 1280x720)";
    }
    // ParseCommandLine and ApplyCommandLine test windowWidth to see whether --windowed was given.
    options.windowWidth = width;
    options.windowHeight = height;
    return {};
}

std::string ApplySeed(Options& options, std::string_view value) {
    uint32_t seed = 0;
    // The whole uint32_t range is accepted, 0 included. "4294967296" fails with
    // result_out_of_range.
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seed);
    if (error != std::errc() || end != value.data() + value.size() || value.empty())
        return "invalid seed '" + std::string(value) + "': expected a whole number from 0 to 4294967295";
    options.seed = seed;
    return {};
}

std::string ApplyMsaa(Options& options, std::string_view value) {
    // Text matching none of the four names keeps -2. IsValidMsaaSamples decides every value,
    // including the one that max maps to.
    int samples = -2;
    if (value == "off") samples = 0;
    else if (value == "max") samples = grm::RenderQuality::MsaaLargest;
    else if (value == "2") samples = 2;
    else if (value == "4") samples = 4;
    if (!grm::IsValidMsaaSamples(samples))
        return "invalid anti-aliasing '" + std::string(value) + "' for --msaa: expected off, 2, 4 or max";
    options.msaaSamples = samples;
    return {};
}

std::string ApplyRenderScale(Options& options, std::string_view value) {
    int percent = 0;
    // A minus sign is parsed for int, so "-5" is read and then refused by the range check. "75"
    // passes when it lies between the two limits.
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), percent);
    if (error != std::errc() || end != value.data() + value.size() || value.empty() ||
        !grm::IsValidRenderScalePercent(percent)) {
        return "invalid render scale '" + std::string(value) + "' for --render-scale: expected a whole percentage from " +
               std::to_string(grm::RenderQuality::MinRenderScalePercent) + " to " +
               std::to_string(grm::RenderQuality::MaxRenderScalePercent);
    }
    options.renderScalePercent = percent;
    return {};
}

// A file named on the command line, made absolute before the game changes folder.
std::string ApplyPath(std::string& path, std::string_view option, std::string_view value) {
    if (value.empty()) return "option '--" + std::string(option) + "' needs a file name";
    std::error_code error;
    // A relative name is resolved against the current folder now. Started in /tmp, "runs/a.rec"
    // becomes "/tmp/runs/a.rec". If resolution fails, the text is kept as given.
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(value), error);
    path = error ? std::string(value) : absolute.string();
    return {};
}

const std::vector<OptionSpec>& Specs() {
    // The table is built once, on the first call. Its order is the order of the help listing.
    static const std::vector<OptionSpec> specs = {
        {"fullscreen", "", "start in full-screen mode (F11 switches)",
         [](Options& o, std::string_view) {
             o.fullscreen = true;
             return std::string();
         }},
        {"windowed", "WxH", "start in a window whose client area is W x H pixels (default 1920x1080)",
         ApplyWindowed},
        {"mute", "", "play no sound (no sound device is opened)",
         [](Options& o, std::string_view) {
             o.mute = true;
             return std::string();
         }},
        {"msaa", "N|max|off", "anti-aliasing: off, 2 or 4 samples, or the largest the driver offers "
                              "(default: max, off on a software renderer)",
         ApplyMsaa},
        {"render-scale", "P", "draw the scene at P % of the window (50 to 100) and scale it up "
                              "(default: 100, 50 on a software renderer)",
         ApplyRenderScale},
        {"seed", "N", "seed of the run's random numbers (default: the clock)", ApplySeed},
        {"record", "FILE", "write the run (seed, each frame's dt, input and state hash) when it ends",
         [](Options& o, std::string_view value) { return ApplyPath(o.recordPath, "record", value); }},
        {"replay", "FILE", "play a recording back without a window; exit 0 when every frame matches",
         [](Options& o, std::string_view value) { return ApplyPath(o.replayPath, "replay", value); }},
        {"level", "NAME", "start the game in that level of the project (no home screen)",
         [](Options& o, std::string_view value) {
             if (value.empty()) return std::string("option '--level' needs a level name");
             o.startLevel = value;
             return std::string();
         }},
        {"project", "FILE", "play this LDtk level project instead of the shipped one (see docs/levels.md)",
         [](Options& o, std::string_view value) { return ApplyPath(o.projectPath, "project", value); }},
        {"watch", "", "rebuild the current level whenever the level project file is saved",
         [](Options& o, std::string_view) {
             o.watch = true;
             return std::string();
         }},
        {"window", "", "with --replay: watch the recording in the window (space pauses, Escape quits)",
         [](Options& o, std::string_view) {
             o.replayWindow = true;
             return std::string();
         }},
        {"headless", "", "run without a window, GL context or sound device",
         [](Options& o, std::string_view) {
             o.headless = true;
             return std::string();
         }},
        {"help", "", "print this help and exit",
         [](Options& o, std::string_view) {
             o.action = Options::Action::PrintHelp;
             return std::string();
         }},
        {"version", "", "print the version and exit",
         [](Options& o, std::string_view) {
             o.action = Options::Action::PrintVersion;
             return std::string();
         }},
    };
    return specs;
}

std::string ProgramName(std::span<const char* const> args) {
    // With no argv[0], or a null one, the game's name is used. Only '/' separates folders here, so
    // "./bin/game" gives "game".
    std::string_view path = args.empty() || !args[0] ? GameName : args[0];
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string HelpText(const std::string& program, const std::string& resourcePlaces) {
    std::string text = "Usage: " + program + " [OPTION]...\n" +
                       "Grelm: a top-down shooter. A mage fights knights and barbarians.\n\nOptions:\n";
    for (const OptionSpec& spec : Specs()) {
        std::string left = "  --" + std::string(spec.name);
        // Appended piecewise: GCC 12 at -O3 misreads " " + string as an
        // overlapping copy (-Wrestrict).
        if (!spec.valueName.empty()) {
            left += ' ';
            left += spec.valueName;
        }
        // The left column is padded to 20 characters, with at least two spaces before the help. "
        // --mute" (8 characters) is padded to 20, and a left part of 19 characters or more gets
        // exactly two spaces.
        left.resize(std::max<size_t>(left.size() + 2, 20), ' ');
        text += left + std::string(spec.help) + "\n";
    }
    const std::string game = GameName;
    text += "\nControls: W A S D move, the mouse aims, the left button fires, R reloads,\n"
            "space steps between screens, F11 switches full screen, F3 shows the frame time,\n"
            "Escape quits. Keys are bound by their place on the keyboard; \"Options\" on the home\n"
            "and pause screens sets the volumes, the window, the picture and rebinds the keys.\n\n";
    text += "Resources are read from the first of these folders that holds " + std::string(ResourceMarker) + ":\n" +
            resourcePlaces;
    text += "Settings are kept in $XDG_CONFIG_HOME/" + game + "/settings.ini (default ~/.config/" + game +
            "/settings.ini);\nthe options above override it for one run and are not saved. The GUI's settings are\n"
            "kept in the same folder.\n";
    return text;
}

Options Fail(const std::string& program, const std::string& message) {
    // All other fields keep their defaults, so a caller only needs action and text.
    Options failed;
    failed.action = Options::Action::Error;
    failed.text = program + ": " + message + "\nTry '" + program + " --help' for more information.\n";
    return failed;
}

} // namespace

CommandLineOptions ParseCommandLine(std::span<const char* const> args, const std::string& version,
                                    const std::string& resourcePlaces) {
    const std::string program = ProgramName(args);
    Options options;
    // The program's own path is skipped. A null argument is read as "" and fails below as an
    // unexpected argument.
    for (size_t i = 1; i < args.size(); ++i) {
        std::string_view arg = args[i] ? args[i] : "";
        // A single dash, such as "-h" or "-" alone, is reported as an unknown option.
        if (arg.starts_with("-") && !arg.starts_with("--")) {
            return Fail(program, "unknown option '" + std::string(arg) + "'");
        }
        // A bare word, or "--" by itself, is refused.
        if (!arg.starts_with("--") || arg.size() == 2) {
            return Fail(program, "unexpected argument '" + std::string(arg) + "'");
        }
        std::string_view name = arg.substr(2);
        std::optional<std::string_view> value;
        // "--seed=42" gives the name "seed" and the value "42". "--seed=" gives an empty but
        // present value, which ApplySeed refuses, and "--mute=" fails as taking no value.
        if (size_t equals = name.find('='); equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& candidate : Specs()) {
            // The whole table is scanned, and the last entry with the name wins.
            if (candidate.name == name) spec = &candidate;
        }
        if (!spec) return Fail(program, "unknown option '--" + std::string(name) + "'");
        if (spec->valueName.empty() && value) {
            return Fail(program, "option '--" + std::string(name) + "' takes no value");
        }
        if (!spec->valueName.empty() && !value) {
            if (i + 1 >= args.size() || !args[i + 1]) {
                return Fail(program, "option '--" + std::string(name) + "' needs a value (" +
                                         std::string(spec->valueName) + ")");
            }
            // The next argument is taken whatever it looks like: "--level --mute" makes "--mute"
            // the level name.
            value = args[++i];
        }
        std::string error = spec->apply(options, value.value_or(""));
        if (!error.empty()) return Fail(program, error);
    }
    // These checks run after the loop, so the order of the options on the line does not matter.
    if (options.fullscreen && options.windowWidth) {
        return Fail(program, "--fullscreen and --windowed cannot be used together");
    }
    if (!options.replayPath.empty()) {
        if (!options.recordPath.empty()) return Fail(program, "--replay and --record cannot be used together");
        if (options.seed) return Fail(program, "--replay takes its seed from the recording; drop --seed");
        if (options.watch) return Fail(program, "--replay and --watch cannot be used together");
        if (options.replayWindow && options.headless) return Fail(program, "--window and --headless cannot be used together");
        // This sets headless for every replay, so a headless replay needs no separate --headless.
        options.headless = !options.replayWindow; // a replay opens a window only with --window
    } else if (options.replayWindow) {
        return Fail(program, "--window needs --replay FILE");
    }
    // The action is overwritten by each option, so "--help --version" prints the version. A
    // conflict found above still fails even when --help was given.
    if (options.action == Options::Action::PrintHelp) options.text = HelpText(program, resourcePlaces);
    if (options.action == Options::Action::PrintVersion) options.text = "Grelm " + version + "\n";
    return options;
}

void ApplyCommandLine(const CommandLineOptions& options, grm::ApplicationDesc& desc) {
    // Either option decides the mode over the settings file's.
    if (options.fullscreen) desc.fullscreen = true;
    if (options.windowWidth) desc.fullscreen = false;
    // Mute is copied unconditionally, so without --mute the description's mute is set to false.
    desc.mute = options.mute;
    if (options.windowWidth) desc.width = *options.windowWidth;
    if (options.windowHeight) desc.height = *options.windowHeight;
    // --headless, or a replay without --window, selects the headless platform.
    if (options.headless) desc.platform = grm::Platform::Headless;
    // Anti-aliasing and render scale change the description only when their options were given.
    if (options.msaaSamples) desc.msaaSamples = options.msaaSamples;
    if (options.renderScalePercent) desc.renderScalePercent = options.renderScalePercent;
}
