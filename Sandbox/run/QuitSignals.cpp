#include "run/QuitSignals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t g_quitSignalled = 0;

extern "C" void NoteQuitSignal(int) { g_quitSignalled = 1; }

} // namespace

void InstallQuitSignals() {
    std::signal(SIGINT, NoteQuitSignal);
    std::signal(SIGTERM, NoteQuitSignal);
}

bool QuitSignalled() { return g_quitSignalled != 0; }
