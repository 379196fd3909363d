/*
 * Parses the command line into RunOptions in one pass, then checks the combinations: a replay
 * rules out --record and --seed, and it forces headless.
 */
#include "run/RunOptions.h"

#include <charconv>
#include <string_view>

namespace {

uint32_t ParseSeed(std::string_view text) {
    uint32_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars rejects a sign, leading spaces and values out of range such as 4294967296;
    // trailing text such as "12x" stops at x, so rest differs from end.
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || rest != end)
        throw RunOptionsError("--seed wants a whole number from 0 to 4294967295, not \"" + std::string(text) + "\"");
    return value;
}

} // namespace

RunOptions ParseRunOptions(int argc, const char* const* argv) {
    RunOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        auto value = [&]() -> std::string {
            // A value must follow and must not be empty. The next argument is taken as it stands,
            // so "--record --headless" records into a file named "--headless".
            if (i + 1 >= argc || argv[i + 1][0] == '\0') throw RunOptionsError(std::string(option) + " wants a value");
            return argv[++i];
        };
        // A repeated option keeps its last value.
        if (option == "--seed") options.seed = ParseSeed(value());
        else if (option == "--record") options.recordPath = value();
        else if (option == "--replay") options.replayPath = value();
        else if (option == "--headless") options.headless = true;
        else if (option == "--help" || option == "-h") options.help = true;
        else throw RunOptionsError("unknown option \"" + std::string(option) + "\"");
    }
    // Checked after the loop, so the order of the options does not matter.
    if (!options.replayPath.empty()) {
        if (!options.recordPath.empty()) throw RunOptionsError("--replay and --record do not go together");
        // Any given seed counts, 0 included, because seed is an optional.
        if (options.seed) throw RunOptionsError("--replay takes its seed from the recording; drop --seed");
        options.headless = true; // a replay never opens a window
    }
    return options;
}

const char* RunOptionsUsage() {
    return "usage: Sandbox [--seed N] [--record FILE] [--headless]\n"
           "       Sandbox --headless --replay FILE\n"
           "  --seed N       seed of the run's random numbers (default: the clock)\n"
           "  --record FILE  write the run (seed, every frame's dt, input and state hash) when it ends\n"
           "  --replay FILE  play a recording back without a window; exit 0 when every frame\n"
           "                 matches, 1 naming the first frame that differs\n"
           "  --headless     no window, GL context or sound device\n";
}
