// The game's budgets, headless (no GPU work), run from the game folder
// (build/game/) on one core (`taskset -c 0 bench/grelm-bench`). Each
// measurement has its baseline in the same run:
//  BM_Level2Frame/1     one whole frame of "Level_2" in play with every enemy
//                       awake (state machines and steering running); median
//                       and p99 of the thread's CPU time in ms as counters
//                       (goal: p99 under 2 ms).
//  BM_Level2Frame/0     baseline: the same level with the enemies dormant.
//  BM_EmptyWorldFrame   baseline: a frame of the home screen's empty world.
//  BM_EmptyWorldSwitch  baseline of BM_LoadLevel (LevelBench): destroying the
//                       current world and installing an empty one.
//  BM_StartToHomeFrame  baseline of BM_StartToGameFrame (LevelBench): start-up
//                       through the first frame of the home screen.
//  BM_ResidentMemory    resident memory of the game played by the autopilot
//                       (new games after each end) for 10,000 frames: after
//                       start-up (baseline), at frame 1,000 and frame 10,000,
//                       in MB (goals: under 100 MB, flat from 1,000 on).
#include "Autopilot.h"
#include "Core/Services.h"
#include "Core/Application.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Game.h"
#include "World/World.h"
#include "characters/Player.h"
#include "enemies/Enemies.h"
#include "enemies/EnemyManager.h"
#include "screens/EndScreenState.h"
#include "screens/GameLoopState.h"
#include "world/GameWorld.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

namespace {

constexpr float FrameMs = 16.0f;
constexpr float AwakeRange = 1.0e6f; // world units: farther than any level reaches
constexpr const char* MeasuredLevel = "Level_2";

grm::ApplicationDesc Headless() {
    grm::ApplicationDesc desc = Game::Describe();
    desc.platform = grm::Platform::Headless;
    desc.fixedDt = FrameMs;
    return desc;
}

// CPU time of this thread in ms: frames are timed by the CPU they use, so
// that other work on a shared machine does not count.
double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
}

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Installs the measured level in play; with `awake`, every enemy runs its
// state machine wherever the player is.
void EnterLevel(Game& game, grm::Application& application, bool awake) {
    game.States().ChangeState(GameLoopState::Name);
    application.Frame(); // home left: "Level_0" built at the end of the frame
    application.SetWorld<GameWorld>(MeasuredLevel);
    auto* world = dynamic_cast<GameWorld*>(grm::GetWorld());
    if (!awake || !world || !world->GetEnemyManager()) return;
    for (grm::Handle handle : world->GetEnemyManager()->GetEnemies())
        if (auto* enemy = dynamic_cast<Enemies*>(world->FindEntity(handle)))
            enemy->Setup(enemy->GetRandomState(), world->GetEnemyManager(), enemy->GetSightRange(), enemy->GetGroupRadius(),
                         AwakeRange);
}

Player* FindPlayer() {
    grm::World* world = grm::GetWorld();
    if (!world) return nullptr;
    for (grm::Handle handle : world->GetEntitiesByName(GameWorld::PlayerName))
        if (auto* player = dynamic_cast<Player*>(world->FindEntity(handle))) return player;
    return nullptr;
}

void Percentiles(benchmark::State& state, std::vector<double>& samples) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

void BM_Level2Frame(benchmark::State& state) {
    grm::SetLogPrinting(false);
    grm::SetRunSeed(1);
    const bool awake = state.range(0) != 0;
    Game game;
    grm::Application application(Headless(), game.States(), grm::Application::Driven{});
    application.Frame();
    EnterLevel(game, application, awake);
    const grm::InputFrame idle;
    std::vector<std::pair<grm::Handle, glm::vec2>> places;
    if (auto* world = dynamic_cast<GameWorld*>(grm::GetWorld()); world && world->GetEnemyManager())
        for (grm::Handle handle : world->GetEnemyManager()->GetEnemies())
            if (auto* enemy = world->FindEntity(handle)) places.emplace_back(handle, enemy->GetPosition());
    std::vector<double> samples;
    for (auto _ : state) {
        // The mage stands still and is healed between frames (untimed); a
        // death ends the level, which is then entered again.
        if (Player* player = FindPlayer()) player->ChangeHealth(player->GetMaxHealth());
        else EnterLevel(game, application, awake);
        const double start = ThreadMilliseconds();
        application.Frame(FrameMs, &idle);
        const double took = ThreadMilliseconds() - start;
        state.SetIterationTime(took / 1000.0);
        samples.push_back(took);
    }
    Percentiles(state, samples);
    // How many enemies of the level have left their places: the check that they were awake.
    size_t moved = 0;
    if (auto* world = dynamic_cast<GameWorld*>(grm::GetWorld()))
        for (const auto& [handle, place] : places)
            if (auto* enemy = world->FindEntity(handle)) moved += enemy->GetPosition() != place;
    state.counters["enemies_moved"] = double(moved);
    state.counters["enemies"] = double(places.size());
    grm::ClearRunSeed();
    grm::SetLogPrinting(true);
}
BENCHMARK(BM_Level2Frame)->Arg(0)->Arg(1)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_EmptyWorldFrame(benchmark::State& state) {
    grm::SetLogPrinting(false);
    Game game;
    grm::Application application(Headless(), game.States(), grm::Application::Driven{});
    std::vector<double> samples;
    for (auto _ : state) {
        const double start = ThreadMilliseconds();
        application.Frame();
        const double took = ThreadMilliseconds() - start;
        state.SetIterationTime(took / 1000.0);
        samples.push_back(took);
    }
    Percentiles(state, samples);
    grm::SetLogPrinting(true);
}
BENCHMARK(BM_EmptyWorldFrame)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_EmptyWorldSwitch(benchmark::State& state) {
    grm::SetLogPrinting(false);
    Game game;
    grm::Application application(Headless(), game.States(), grm::Application::Driven{});
    for (auto _ : state) application.SetWorld<grm::World>("Level_UI");
    grm::SetLogPrinting(true);
}
BENCHMARK(BM_EmptyWorldSwitch)->Unit(benchmark::kMillisecond);

void BM_StartToHomeFrame(benchmark::State& state) {
    grm::SetLogPrinting(false);
    for (auto _ : state) {
        {
            Game game;
            grm::Application application(Headless(), game.States(), grm::Application::Driven{});
            application.Frame();
            state.PauseTiming(); // the teardown is not part of it
        }
        state.ResumeTiming();
    }
    grm::SetLogPrinting(true);
}
BENCHMARK(BM_StartToHomeFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ResidentMemory(benchmark::State& state) {
    grm::SetLogPrinting(false);
    constexpr int Frames = 10000, Early = 1000;
    for (auto _ : state) {
        grm::SetRunSeed(7);
        Game game;
        grm::Application application(Headless(), game.States(), grm::Application::Driven{});
        Autopilot pilot(game, application, 7);
        pilot.SetRestartAtEnd(true);
        application.Frame();
        state.counters["start_MB"] = ResidentMegabytes();
        for (int frame = 1; frame <= Frames; ++frame) {
            const grm::InputFrame input = pilot.Decide();
            application.Frame(FrameMs, &input);
            pilot.Observe();
            if (frame == Early) state.counters["frame1000_MB"] = ResidentMegabytes();
        }
        state.counters["frame10000_MB"] = ResidentMegabytes();
        state.counters["levels_played"] = double(pilot.Result().levels.size());
        grm::ClearRunSeed();
    }
    grm::SetLogPrinting(true);
}
BENCHMARK(BM_ResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
