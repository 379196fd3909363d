#pragma once
// Log: the one place every recoverable problem is reported.
//
// Callers pick the severity (0 information, 1 warning, 2 error) and an exact
// text; the text is part of the engine's interface, so tests can assert on it.
// Messages go to standard error as "[warning] text". A message identical to
// the previous one (same severity and text) is printed once and then counted;
// the count is printed when a different message arrives or on Log_Flush().
#include <functional>
#include <string>

namespace grm {

enum LogSeverity : int { LogInfo = 0, LogWarning = 1, LogError = 2 };

// Reports a message. Never fails; the caller carries on with its own handling.
void Log(int severity, std::string message);

// Receives every message before it is printed (tests, tools). An empty
// function removes the observer. Main thread only.
using LogObserver = std::function<void(int severity, const std::string& message)>;
void SetLogObserver(LogObserver observer);

// Turns printing to standard error on or off (on by default). Observers still
// receive every message.
void SetLogPrinting(bool enabled);

// Prints the repeat count of a message that is still being counted.
void Log_Flush();

} // namespace grm
