#pragma once
// RunOptions: what the game's command line asks for. main parses it once
// before anything starts; a wrong command line is refused with a message
// (RunOptionsError) and the usage text.
//
//   Sandbox [--seed N] [--record FILE] [--headless]
//   Sandbox --headless --replay FILE
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

struct RunOptions {
    std::optional<uint32_t> seed; // --seed N: the run's random seed (else the clock)
    std::string recordPath;       // --record FILE: write the run there when it ends
    std::string replayPath;       // --replay FILE: play a recording back and compare
    bool headless = false;        // --headless: no window, GL context or sound device
    bool help = false;            // --help
};

class RunOptionsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses argv[1..argc-1]. Throws RunOptionsError for an unknown option, a
// missing or malformed value, or options that do not go together (a replay
// takes its seed from the file and cannot be recorded again).
RunOptions ParseRunOptions(int argc, const char* const* argv);

// The usage text, one option per line.
const char* RunOptionsUsage();
