// The frame in which the battle music starts: what PlayBattleMusic and the
// audio step cost there (run from build/game/, where ./resources/ is; SDL's
// dummy audio driver is used when no other is asked for).
//
//   BM_BattleMusicStart/cold       the track is decoded in that frame (the
//                                  sound layer decodes a file when first played)
//   BM_BattleMusicStart/preloaded  GameStateManager::SetAudio queued both
//                                  tracks at start-up (decoded before the frame,
//                                  untimed); the frame only starts a voice
//   BM_BattleMusicStart/decoding   the track is still queued for its worker
//                                  thread: the frame moves it to the front of
//                                  that queue and only queues the sound
// Each iteration uses a fresh sound system, whose set-up is not timed.
#include "Core/Audio.h"
#include "Core/GameStateManager.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_BattleMusicStart(benchmark::State& state) {
    const bool preloaded = state.range(0) != 0;
    const bool waitForDecode = state.range(0) == 1;
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (auto _ : state) {
        state.PauseTiming();
        auto audio = std::make_unique<grm::Audio>();
        audio->Init();
        grm::GameStateManager manager;
        if (preloaded) manager.SetAudio(audio.get());
        if (waitForDecode) audio->GetSystem()->FinishDecoding();
        state.ResumeTiming();
        if (preloaded) {
            manager.PlayBattleMusic();
        } else {
            // The same start without the start-up decode.
            audio->PlaySound(grm::BattleMusicPath).SetLoopCount(100000);
        }
        audio->Update();
        state.PauseTiming();
        manager.SetAudio(nullptr);
        audio.reset();
        state.ResumeTiming();
    }
    state.SetLabel(!preloaded ? "cold" : waitForDecode ? "preloaded" : "decoding");
}
BENCHMARK(BM_BattleMusicStart)->Arg(0)->Arg(1)->Arg(2)->Iterations(5)->Unit(benchmark::kMillisecond);

// What the music costs the start path: GameStateManager::SetAudio queues both
// tracks for a worker thread and returns (/handed_off); waiting for both
// decodes as well (/decoded) is what the start path paid when they were
// decoded on it.
void BM_MusicAtStartUp(benchmark::State& state) {
    const bool wait = state.range(0) != 0;
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (auto _ : state) {
        state.PauseTiming();
        auto audio = std::make_unique<grm::Audio>();
        audio->Init();
        grm::GameStateManager manager;
        state.ResumeTiming();
        manager.SetAudio(audio.get());
        if (wait) audio->GetSystem()->FinishDecoding();
        state.PauseTiming();
        manager.SetAudio(nullptr);
        audio.reset();
        state.ResumeTiming();
    }
    state.SetLabel(wait ? "decoded" : "handed_off");
}
BENCHMARK(BM_MusicAtStartUp)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
