/*
 * Keeps one process-wide assertion handler. A failed assertion runs the handler if one is set,
 * then prints to standard error and aborts.
 */
#include "Core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace grm {
namespace {
AssertHandler g_handler = nullptr;
}

AssertHandler SetAssertHandler(AssertHandler handler) {
    AssertHandler previous = g_handler;
    g_handler = handler;
    return previous;
}

void AssertFailed(const char* condition, const char* file, int line) {
    if (g_handler) g_handler(condition, file, line);
    std::fprintf(stderr, "Assertion failed: %s (%s:%d)\n", condition, file, line);
    std::fflush(stderr);
    std::abort();
}

} // namespace grm
