// The cost of one frame of the headless Application at a fixed dt: the whole
// frame order (input, GUI frame, screen, world, camera, menus, render walk,
// sound) on an empty world. Run from the build's game/ folder (it loads
// ./resources/MainLevel.ldtk).
#include "Core/Application.h"
#include "Core/Services.h"

#include <benchmark/benchmark.h>

namespace {

void InstallEmptyWorld() { grm::GetApplication().SetWorld<grm::World>("Level_UI"); }

void BM_HeadlessFrame(benchmark::State& state) {
    grm::GameStateManager states;
    grm::ApplicationDesc desc{"./resources/MainLevel.ldtk", nullptr, InstallEmptyWorld};
    desc.platform = grm::Platform::Headless;
    desc.fixedDt = 16.0f;
    grm::Application app(desc, states, grm::Application::Driven{});
    for (auto _ : state) {
        benchmark::DoNotOptimize(app.Frame());
    }
    state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

} // namespace
