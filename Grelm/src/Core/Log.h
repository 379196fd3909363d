#pragma once
// Log: the one place every recoverable problem is reported.
//
// Callers pick the severity (0 information, 1 warning, 2 error) and an exact
// text; the text is part of the engine's interface, so tests can assert on it.
// Messages go to standard error as "[warning] text". Warnings and errors are
// always printed; information only when asked (GRELM_LOG_INFO=1 in the
// environment, or SetLogInfoPrinting).
//
// Floods are folded per message: the first occurrence of a severity and text
// is printed at once; repeats are counted, and at most once every
// LogSummaryIntervalMs a summary line "[error] text (repeated 57 more times)"
// reports them. Log_Flush prints the summaries still owed (the game calls it
// when it ends).
#include <cstdint>
#include <functional>
#include <string>

namespace grm {

enum LogSeverity : int { LogInfo = 0, LogWarning = 1, LogError = 2 };

// Shortest time between two printed lines of the same message (ms).
inline constexpr uint64_t LogSummaryIntervalMs = 5000;

// Reports a message. Never fails; the caller carries on with its own handling.
void Log(int severity, std::string message);

// Receives every message (repeats and information included) before it is
// printed (tests, tools). An empty function removes the observer. Main thread
// only.
using LogObserver = std::function<void(int severity, const std::string& message)>;
void SetLogObserver(LogObserver observer);

// Turns printing to standard error on or off (on by default). Observers still
// receive every message.
void SetLogPrinting(bool enabled);

// Prints severity-0 messages too (default: on when GRELM_LOG_INFO=1).
void SetLogInfoPrinting(bool enabled);

// The clock the summaries are timed with, in milliseconds (tests set a fake
// one; an empty function restores the steady clock).
void SetLogClock(std::function<uint64_t()> nowMs);

// Prints the summary of every message repeated since it was last printed,
// then forgets all messages (the next occurrence prints at once).
void Log_Flush();

} // namespace grm
