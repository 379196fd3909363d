/*
 * Reports messages to an observer and to standard error, folding repeats of the same severity and
 * text. One function-local LogState holds the switches, an optional test clock and a map from
 * (severity, text) to a Seen record. Log prints a message's first occurrence, counts later ones
 * and, once LogSummaryIntervalMs has passed since the last printed line, prints either the message
 * itself or a "repeated N more times" summary. FlushAll prints every owed summary in first-seen
 * order and empties the map; it runs when the map reaches its size limit and from Log_Flush.
 */
#include "Core/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace grm {
namespace {

// Beyond this many distinct messages the oldest knowledge is dropped (after
// printing what is owed), so texts carrying changing numbers cannot grow the
// table without bound.
constexpr size_t MaxTrackedMessages = 512;

struct Seen {
    unsigned long repeats = 0; // occurrences since the message was last printed
    uint64_t lastPrintedMs = 0;
    uint64_t order = 0; // of first occurrence: summaries are flushed in this order
};

// printInfo starts on for any non-empty GRELM_LOG_INFO value other than "0".
struct LogState {
    LogObserver observer;
    bool printing = true;
    bool printInfo = false;
    std::function<uint64_t()> clock;
    std::map<std::pair<int, std::string>, Seen> seen;
    uint64_t nextOrder = 0;

    LogState() {
        const char* info = std::getenv("GRELM_LOG_INFO");
        printInfo = info && std::strcmp(info, "0") != 0 && info[0] != '\0';
    }
};

// Built on first use, so Log and the setters may be called before any other setup.
LogState& State() {
    static LogState state;
    return state;
}

// A test clock, when set, replaces the steady clock, so interval checks can be driven by hand.
uint64_t Now(const LogState& s) {
    if (s.clock) return s.clock();
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

const char* SeverityName(int severity) {
    switch (severity) {
    case LogInfo: return "info";
    case LogWarning: return "warning";
    case LogError: return "error";
    default: return "log";
    }
}

// Warnings and errors depend only on the printing switch; information also needs printInfo.
bool Printed(const LogState& s, int severity) { return s.printing && (severity != LogInfo || s.printInfo); }

void PrintSummary(const LogState& s, const std::pair<int, std::string>& key, Seen& entry) {
    if (entry.repeats > 0 && Printed(s, key.first)) {
        std::fprintf(stderr, "[%s] %s (repeated %lu more times)\n", SeverityName(key.first), key.second.c_str(),
                     entry.repeats);
    }
    // Repeats are reset even when nothing was printed, so a message held back by the switches does
    // not pile up a count.
    entry.repeats = 0;
}

void FlushAll(LogState& s) {
    std::vector<std::pair<const std::pair<int, std::string>, Seen>*> owed;
    for (auto& item : s.seen) {
        if (item.second.repeats > 0) owed.push_back(&item);
    }
    // The map orders by severity and then text, so the owed entries are sorted by first occurrence
    // before printing.
    std::sort(owed.begin(), owed.end(), [](auto* a, auto* b) { return a->second.order < b->second.order; });
    for (auto* item : owed) PrintSummary(s, item->first, item->second);
    // Forgetting every entry means the next occurrence of any message is printed at once as new.
    s.seen.clear();
}

} // namespace

void Log(int severity, std::string message) {
    LogState& s = State();
    // The observer receives every call, repeats included, before the message is moved into the
    // key.
    if (s.observer) s.observer(severity, message);
    uint64_t now = Now(s);
    std::pair<int, std::string> key(severity, std::move(message));
    auto found = s.seen.find(key);
    if (found == s.seen.end()) {
        // At the size limit the whole table is flushed and emptied, not only its oldest entry.
        if (s.seen.size() >= MaxTrackedMessages) FlushAll(s);
        if (Printed(s, severity)) std::fprintf(stderr, "[%s] %s\n", SeverityName(severity), key.second.c_str());
        // The first occurrence counts as printed now, whether or not the switches let it through.
        s.seen.emplace(std::move(key), Seen{0, now, s.nextOrder++});
        return;
    }
    Seen& entry = found->second;
    ++entry.repeats;
    // Example: first at 0 ms, repeats at 1000 and 2000 are only counted; a repeat at 6000 finds 3
    // owed and prints "repeated 3 more times".
    if (now - entry.lastPrintedMs < LogSummaryIntervalMs) return;
    // A message that comes back after a quiet interval is printed as itself.
    if (entry.repeats == 1 && Printed(s, severity)) {
        std::fprintf(stderr, "[%s] %s\n", SeverityName(severity), found->first.second.c_str());
        entry.repeats = 0;
    }
    // After a plain print the count is already 0, so no summary follows.
    PrintSummary(s, found->first, entry);
    entry.lastPrintedMs = now;
}

void SetLogObserver(LogObserver observer) { State().observer = std::move(observer); }

void SetLogPrinting(bool enabled) { State().printing = enabled; }

void SetLogInfoPrinting(bool enabled) { State().printInfo = enabled; }

void SetLogClock(std::function<uint64_t()> nowMs) { State().clock = std::move(nowMs); }

void Log_Flush() {
    FlushAll(State());
    std::fflush(stderr);
}

} // namespace grm
