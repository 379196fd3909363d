#pragma once
// TimerManager: calls functions after spans of game time.
//
// Each world owns one and advances it once per frame after the physics step,
// so timers stand still while the world does (pause, menus). A repeating
// timer fires on the first update at which its accumulated time reaches its
// duration and then starts again from 0 (the excess is dropped: with 16 ms
// frames a 1000 ms timer fires every 63 frames). A timer created without the
// repeat flag fires once and then stays inactive until it is deleted.
//
// Callbacks run inside World::Update; they may spawn or delete entities and
// create or delete timers (a timer created in a later slot is advanced in the
// same update).
#include "Containers/Handle.h"
#include "Containers/HandleTable.h"

#include <functional>

namespace grm {

struct Timer {
    bool empty = true;      // a placeholder in a freed slot; skipped
    bool active = true;     // false once a non-repeating timer has fired
    Handle handle;
    float elapsed = 0.0f;   // ms accumulated since creation or the last firing
    float duration = 0.0f;  // ms between firings
    std::function<void()> callback;
    bool repeat = false;
};

class TimerManager {
public:
    TimerManager();

    // Calls callback once durationMs milliseconds of updates have passed, and
    // again after every further durationMs when repeat is set. A duration of
    // 0 or less fires on every update (once, without repeat).
    Handle CreateTimer(std::function<void()> callback, float durationMs, bool repeat);
    // Destroys the timer without calling it. False with "DeleteTimer called on
    // empty timer" for a handle with UID 0, or "DeleteTimer called on timer
    // with different uid" for a stale one (both level 2).
    bool DeleteTimer(Handle handle);
    // Advances every timer by dt milliseconds and fires those that are due.
    void Update(float dt);

    // The timer, or nullptr when the handle does not name a live timer.
    const Timer* Find(Handle handle) const;

private:
    HandleTable<Timer> m_timers;
};

} // namespace grm
