#pragma once
// GRM_ASSERT: stops the program on a programming error, naming the violated
// condition ("atom > 0", "key.index > 0 && key.index < m_count"). Always on,
// also in release builds. The handler can be replaced (tests turn failures
// into exceptions); the default one prints the text to standard error and
// aborts.

namespace grm {

using AssertHandler = void (*)(const char* condition, const char* file, int line);

// Installs a handler and returns the previous one. A handler that returns
// lets the default one run, so a failed assertion never continues.
AssertHandler SetAssertHandler(AssertHandler handler);

[[noreturn]] void AssertFailed(const char* condition, const char* file, int line);

} // namespace grm

#define GRM_ASSERT(cond, text)                                   \
    do {                                                         \
        if (!(cond)) ::grm::AssertFailed(text, __FILE__, __LINE__); \
    } while (0)
