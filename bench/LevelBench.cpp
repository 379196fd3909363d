// Level loading and start-up of the game, headless (no GPU work), run from
// the game folder (build/game/, which holds resources/):
//  BM_LoadLevel/N     : the shipped project's Level_N installed as the game
//                       does (SetWorld<GameWorld>): the old level destroyed,
//                       walls, player, pick-ups and objectives spawned.
//  BM_StartToGameFrame: a fresh game from constructing the Application
//                       (services, the level project, the start hook with the
//                       project check and the menus, the home screen) through
//                       the first frame of play of "Level_0".
#include "Core/Application.h"
#include "Core/Log.h"
#include "Game.h"
#include "world/GameWorld.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

grm::ApplicationDesc Headless() {
    grm::ApplicationDesc desc = Game::Describe();
    desc.platform = grm::Platform::Headless;
    desc.fixedDt = 16.0f;
    return desc;
}

void BM_LoadLevel(benchmark::State& state) {
    grm::SetLogPrinting(false);
    Game game;
    grm::Application application(Headless(), game.States(), grm::Application::Driven{});
    const std::string level = "Level_" + std::to_string(state.range(0));
    for (auto _ : state) application.SetWorld<GameWorld>(level);
    grm::SetLogPrinting(true);
}
BENCHMARK(BM_LoadLevel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_StartToGameFrame(benchmark::State& state) {
    grm::SetLogPrinting(false);
    for (auto _ : state) {
        {
            Game game;
            grm::Application application(Headless(), game.States(), grm::Application::Driven{});
            application.Frame(); // the home screen
            game.States().ChangeState(GameLoopState::Name);
            application.Frame(); // home left: Level_0 built at the end of this frame
            application.Frame(); // the first frame of play
            state.PauseTiming(); // the teardown is not part of it
        }
        state.ResumeTiming();
    }
    grm::SetLogPrinting(true);
}
BENCHMARK(BM_StartToGameFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
