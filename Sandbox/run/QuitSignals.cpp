#include "run/QuitSignals.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

volatile std::sig_atomic_t g_quitSignalled = 0;
std::atomic<bool> g_quitSeen{false};
int g_wakePipe[2] = {-1, -1};

constexpr char kForcedStop[] = "Grelm: stopped at once; the frame under way did not end after the quit signal "
                               "(a recording being written keeps its frames so far in its .part file)\n";

[[noreturn]] void StopNow() {
    const ssize_t ignored = ::write(STDERR_FILENO, kForcedStop, sizeof(kForcedStop) - 1);
    (void)ignored;
    ::_exit(0);
}

extern "C" void NoteQuitSignal(int) {
    if (g_quitSignalled) StopNow(); // a second signal: no more waiting
    g_quitSignalled = 1;
    const char wake = 1;
    const ssize_t ignored = ::write(g_wakePipe[1], &wake, 1);
    (void)ignored;
}

// Waits for the first signal, then gives the frame loop QuitGraceMs to see it.
void Watchdog() {
    char wake = 0;
    while (::read(g_wakePipe[0], &wake, 1) < 0) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(QuitGraceMs));
    if (!g_quitSeen.load()) StopNow();
}

} // namespace

void InstallQuitSignals() {
    if (g_wakePipe[0] >= 0) return;
    if (::pipe(g_wakePipe) != 0) return; // without the pipe the loops still see the flag
    // The watchdog runs with both signals blocked, so they reach the frame loop's thread.
    sigset_t quit, old;
    sigemptyset(&quit);
    sigaddset(&quit, SIGINT);
    sigaddset(&quit, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &quit, &old);
    std::thread(Watchdog).detach();
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    std::signal(SIGINT, NoteQuitSignal);
    std::signal(SIGTERM, NoteQuitSignal);
}

bool QuitSignalled() {
    if (g_quitSignalled == 0) return false;
    g_quitSeen.store(true);
    return true;
}
