// grelm-autoplay: plays the game headless from the home screen to the end
// screen through the input a person gives (Autopilot.h) and prints one JSON
// line: seed, frames, levels played, ending ("objective", "death" or
// "limit"), kills, shots, the player's health, and the run's peak entity
// count and non-finite values. Run it from the build's game/ folder, like
// the game. Exit code: 0 when the last objective was reached, 1 otherwise,
// 2 for a wrong command line.
//
//   grelm-autoplay --seed N [--record FILE] [--max-frames M] [--project FILE]
//
// --project plays another level project (see docs/levels.md) from its first
// level to the objective that ends the game.
#include "Autopilot.h"
#include "Core/Log.h"
#include "run/QuitSignals.h"
#include "run/Recorder.h"
#include "run/RecordingIdentity.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define GRELM_AUTOPLAY_SANITIZED 1
#endif

namespace {

constexpr const char* Usage = "usage: grelm-autoplay --seed N [--record FILE] [--max-frames M] [--project FILE]\n";

template <class T>
bool ParseNumber(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && rest == end;
}

// A run that a sanitizer stops still leaves its recording behind.
Recorder* g_recorder = nullptr;
std::string g_recordPath;
void WriteRecordingOnDeath() {
    if (!g_recorder) return;
    Recorder* recorder = g_recorder;
    g_recorder = nullptr;
    try {
        recorder->Finish();
        std::fprintf(stderr, "grelm-autoplay: recording of the failed run written to %s\n", g_recordPath.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "grelm-autoplay: %s\n", error.what());
    }
}

} // namespace

int main(int argc, char** argv) {
    AutoplayOptions options;
    std::optional<uint32_t> seed;
    std::string recordPath;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = value != nullptr;
        if (option == "--seed" && ok) {
            uint32_t parsed = 0;
            ok = ParseNumber(value, parsed);
            seed = parsed;
        } else if (option == "--max-frames" && ok) {
            ok = ParseNumber(value, options.maxFrames) && options.maxFrames > 0;
        } else if (option == "--project" && ok) {
            options.levelProjectPath = value;
            ok = !options.levelProjectPath.empty();
        } else if (option == "--record" && ok) {
            recordPath = value;
            ok = !recordPath.empty();
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "grelm-autoplay: bad option \"%s\"\n%s", argv[i], Usage);
            return 2;
        }
        ++i;
    }
    if (!seed) {
        std::fprintf(stderr, "grelm-autoplay: --seed is required\n%s", Usage);
        return 2;
    }
    options.seed = *seed;

    InstallQuitSignals();
    std::optional<Recorder> recorder;
    if (!recordPath.empty()) {
        try {
            recorder.emplace(recordPath, RecordingIdentity(options.seed, options.levelProjectPath));
        } catch (const grm::RecordingError& error) {
            std::fprintf(stderr, "grelm-autoplay: %s\n", error.what());
            return 1;
        }
        g_recorder = &*recorder;
        g_recordPath = recordPath;
#ifdef GRELM_AUTOPLAY_SANITIZED
        __sanitizer_set_death_callback(WriteRecordingOnDeath);
#endif
    }
    try {
        const AutoplayResult result = RunAutoplay(options, recorder ? &*recorder : nullptr);
        grm::Log_Flush();
        g_recorder = nullptr;
        if (recorder) recorder->Finish();
        std::printf("%s\n", result.Json().c_str());
        return result.Finished() ? 0 : 1;
    } catch (const std::exception& error) {
        grm::Log_Flush();
        WriteRecordingOnDeath();
        std::fprintf(stderr, "grelm-autoplay: seed %u stopped: %s\n", options.seed, error.what());
        return 3;
    }
}
