#include "Core/Log.h"

#include <cstdio>

namespace grm {
namespace {

struct LogState {
    LogObserver observer;
    bool printing = true;
    int lastSeverity = -1;
    std::string lastMessage;
    unsigned long repeats = 0;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* SeverityName(int severity) {
    switch (severity) {
    case LogInfo: return "info";
    case LogWarning: return "warning";
    case LogError: return "error";
    default: return "log";
    }
}

void PrintRepeats(LogState& s) {
    if (s.repeats > 0 && s.printing) {
        std::fprintf(stderr, "[%s] (last message repeated %lu more times)\n",
                     SeverityName(s.lastSeverity), s.repeats);
    }
    s.repeats = 0;
}

} // namespace

void Log(int severity, std::string message) {
    LogState& s = State();
    if (s.observer) s.observer(severity, message);
    if (severity == s.lastSeverity && message == s.lastMessage) {
        ++s.repeats;
        return;
    }
    PrintRepeats(s);
    if (s.printing) std::fprintf(stderr, "[%s] %s\n", SeverityName(severity), message.c_str());
    s.lastSeverity = severity;
    s.lastMessage = std::move(message);
}

void SetLogObserver(LogObserver observer) { State().observer = std::move(observer); }

void SetLogPrinting(bool enabled) { State().printing = enabled; }

void Log_Flush() {
    PrintRepeats(State());
    std::fflush(stderr);
}

} // namespace grm
