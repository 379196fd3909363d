// grelm-frame-cost: what a frame costs on this machine.
//   grelm-frame-cost floor [--frames N] [--size WxH]
//       a window that only clears and swaps: median ms per frame
//   grelm-frame-cost dt FILE [--last-ms T]
//       median dt (ms) of a recording's frames in its last T ms (default 5000)
//   grelm-frame-cost passes [--frames N] [--size WxH] [--msaa N|max|off] [--render-scale P]
//       the game started in its first level, drawn with per-pass timing
//       (glFinish after each pass): median ms per pass as a Markdown table
// Needs a display (DISPLAY) for floor and passes. Exit code 2 for a wrong
// command line, 1 when the measurement cannot be made.
#include "Core/Application.h"
#include "Core/Recording.h"
#include "Core/Window.h"
#include "Core/WindowNative.h"
#include "Game.h"
#include "Graphics/Gfx/Device.h"
#include "Graphics/RenderBackend.h"
#include "Installation.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace {

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes the vector by value, so sorting leaves the caller's data untouched. An even count averages
// the two middle values, so {1,2,3,4} gives 2.5, and an empty vector gives 0.
double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) * 0.5;
}

// Settings from the command line, shared by every mode. msaa and scale stay empty unless given and
// are passed to the game as they are.
struct Options {
    int frames = 120;
    uint32_t width = 1920;
    uint32_t height = 1080;
    double lastMs = 5000.0;
    std::string file;
    std::optional<int> msaa;
    std::optional<int> scale;
};

[[noreturn]] void Usage() {
    std::fprintf(stderr, "usage: grelm-frame-cost floor [--frames N] [--size WxH]\n"
                         "       grelm-frame-cost dt FILE [--last-ms T]\n"
                         "       grelm-frame-cost passes [--frames N] [--size WxH] [--msaa N|max|off] "
                         "[--render-scale P]\n");
    std::exit(2);
}

int Floor(const Options& options) {
    grm::Window window(options.width, options.height);
    grm::gfx::Device device(grm::NativeWindow(window));
    // Swap interval 1 asks for vsync, so the measured time includes waiting for the display as
    // well as the clear and swap.
    SDL_GL_SetSwapInterval(1);
    std::vector<double> times;
    double previous = NowMs();
    // Ten extra frames are run and their times dropped, so the median covers exactly
    // options.frames intervals.
    for (int i = 0; i < options.frames + 10; ++i) {
        SDL_PumpEvents();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, static_cast<GLsizei>(options.width), static_cast<GLsizei>(options.height));
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(grm::NativeWindow(window));
        // Each sample is the time between successive swaps, including event pumping, not only the
        // GPU work.
        double now = NowMs();
        if (i >= 10) times.push_back(now - previous); // the first frames warm up
        previous = now;
    }
    std::printf("floor_ms %.3f\n", Median(times));
    return 0;
}

// Walks frames from the newest backwards until their dt adds up to lastMs, and still counts the
// frame that crosses the limit. With lastMs 5000 and every dt 16, 312 frames reach 4992, so 313
// are taken.
int Dt(const Options& options) {
    grm::Recording recording = grm::ReadRecording(options.file);
    std::vector<double> times;
    double total = 0.0;
    for (auto it = recording.frames.rbegin(); it != recording.frames.rend() && total < options.lastMs; ++it) {
        total += it->dt;
        times.push_back(it->dt);
    }
    // Only an empty recording ends here, because lastMs is always positive and so the first frame
    // is always taken.
    if (times.empty()) {
        std::fprintf(stderr, "grelm-frame-cost: %s holds no frames\n", options.file.c_str());
        return 1;
    }
    std::printf("frames %zu\nmedian_dt_ms %.3f\n", times.size(), Median(times));
    return 0;
}

int Passes(const Options& options) {
    // A non-empty result is the error message; it is printed as it is, without an added newline.
    if (std::string missing = EnterResourceFolder(); !missing.empty()) {
        std::fprintf(stderr, "grelm-frame-cost: %s", missing.c_str());
        return 1;
    }
    Game game;
    grm::ApplicationDesc desc = Game::Describe();
    desc.width = options.width;
    desc.height = options.height;
    desc.mute = true;
    // Each Frame call below also passes 16 ms, so the game advances by the same step on every run
    // of the tool.
    desc.fixedDt = 16.0f;
    desc.msaaSamples = options.msaa;
    desc.renderScalePercent = options.scale;
    grm::Application application(desc, game.States(), grm::Application::Driven{});
    // Space on the home screen starts the first level.
    grm::InputFrame start;
    start.screenKey = 2 | 4; // pressed this frame, down
    // One frame with the key held starts the level. The ten idle frames that follow give the
    // switch time to happen before the level name is checked.
    application.Frame(16.0f, &start);
    grm::InputFrame idle;
    for (int i = 0; i < 10; ++i) application.Frame(16.0f, &idle);
    if (application.GetCurrentLevelName() != "Level_0") {
        std::fprintf(stderr, "grelm-frame-cost: the game did not reach Level_0\n");
        return 1;
    }
    // Pass timing is on only for the measured frames, so the start-up frames add no glFinish
    // waits.
    grm::RenderBackend::SetPassTiming(true);
    std::vector<grm::RenderBackend::PassTimes> samples;
    std::vector<double> frameTimes;
    for (int i = 0; i < options.frames; ++i) {
        double before = NowMs();
        application.Frame(16.0f, &idle);
        // Wall-clock time around Frame, so it includes game logic and the per-pass glFinish waits.
        frameTimes.push_back(NowMs() - before);
        samples.push_back(grm::RenderBackend::LastPassTimes());
    }
    grm::RenderBackend::SetPassTiming(false);
    // Takes a pointer to one PassTimes field, so a single lambda gives the median of any column
    // over the sampled frames.
    auto median = [&](double grm::RenderBackend::PassTimes::*slot) {
        std::vector<double> values;
        for (const auto& sample : samples) values.push_back(sample.*slot);
        return Median(values);
    };
    // The target size and the draw and light counts describe the last measured frame only.
    const auto target = grm::RenderBackend::GetTargetInfo();
    const auto& frame = grm::RenderBackend::LastFrame();
    std::printf("Scene target %u x %u, %u sample(s); %zu draws; lights: %u point, %u directional, %u spot\n\n",
                target.width, target.height, target.samples, frame.draws.size(), frame.pointLights,
                frame.directionalLights, frame.spotLights);
    std::printf("| pass | ms (median of %d frames) |\n|---|---|\n", options.frames);
    // Pairs each table label with its PassTimes field; the rows print in this order.
    struct Row {
        const char* name;
        double grm::RenderBackend::PassTimes::*slot;
    };
    const Row rows[] = {{"upload (lights, per-draw data)", &grm::RenderBackend::PassTimes::upload},
                        {"clear", &grm::RenderBackend::PassTimes::clear},
                        {"meshes (lighting included)", &grm::RenderBackend::PassTimes::meshes},
                        {"resolve + tone map + vignette + dither", &grm::RenderBackend::PassTimes::present},
                        {"GUI", &grm::RenderBackend::PassTimes::gui},
                        {"present (swap)", &grm::RenderBackend::PassTimes::swap}};
    for (const Row& row : rows) std::printf("| %s | %.2f |\n", row.name, median(row.slot));
    std::printf("| whole frame (CPU, game included) | %.2f |\n", Median(frameTimes));
    return 0;
}

// Parses "WxH". atoi gives 0 for missing digits, which the 16..16384 check then rejects: "800x"
// fails and "1280x720" passes.
bool ParseSize(const std::string& text, Options& options) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    options.width = static_cast<uint32_t>(std::atoi(text.substr(0, x).c_str()));
    options.height = static_cast<uint32_t>(std::atoi(text.substr(x + 1).c_str()));
    return options.width >= 16 && options.height >= 16 && options.width <= 16384 && options.height <= 16384;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) Usage();
    const std::string mode = argv[1];
    Options options;
    // Options start after the mode, or after the file for dt. Every option takes exactly one
    // value, and options are not checked against the mode, so floor accepts --last-ms and ignores
    // it.
    int i = 2;
    if (mode == "dt") {
        if (argc < 3) Usage();
        options.file = argv[i++];
    }
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        // A flag without a following value is a usage error rather than being skipped.
        if (i + 1 >= argc) Usage();
        const std::string value = argv[++i];
        if (arg == "--frames") {
            options.frames = std::atoi(value.c_str());
            if (options.frames < 1) Usage();
        } else if (arg == "--size") {
            if (!ParseSize(value, options)) Usage();
        } else if (arg == "--msaa") {
            // "off" maps to 0 and "max" to the renderer's largest sample count. Any other text is
            // read as a number and must pass the renderer's own check.
            options.msaa = value == "off" ? 0 : value == "max" ? grm::RenderQuality::MsaaLargest : std::atoi(value.c_str());
            if (!grm::IsValidMsaaSamples(*options.msaa)) Usage();
        } else if (arg == "--render-scale") {
            options.scale = std::atoi(value.c_str());
            if (!grm::IsValidRenderScalePercent(*options.scale)) Usage();
        } else if (arg == "--last-ms") {
            options.lastMs = std::atof(value.c_str());
            // Written as !(x > 0) so that a NaN read from the text is rejected too.
            if (!(options.lastMs > 0.0)) Usage();
        } else {
            Usage();
        }
    }
    // Engine and file code may throw in any mode; the message goes to standard error with exit
    // code 1.
    try {
        if (mode == "floor") return Floor(options);
        if (mode == "dt") return Dt(options);
        if (mode == "passes") return Passes(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "grelm-frame-cost: %s\n", error.what());
        return 1;
    }
    // Reached only for an unknown mode, after the options have been parsed; Usage ends the process
    // with exit code 2.
    Usage();
}
