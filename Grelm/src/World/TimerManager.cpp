#include "World/TimerManager.h"

#include "Core/Assert.h"
#include "Core/Log.h"

#include <memory>
#include <utility>

namespace grm {

TimerManager::TimerManager() : m_timers({"", "DeleteTimer called on timer with different uid"}) {}

Handle TimerManager::CreateTimer(std::function<void()> callback, float durationMs, bool repeat) {
    auto timer = std::make_unique<Timer>();
    Timer& created = *timer;
    created.empty = false;
    created.duration = durationMs;
    created.callback = std::move(callback);
    created.repeat = repeat;
    created.handle = m_timers.Add(std::move(timer));
    return created.handle;
}

bool TimerManager::DeleteTimer(Handle handle) {
    if (handle.uid == 0) {
        Log(LogError, "DeleteTimer called on empty timer");
        return false;
    }
    return m_timers.Remove(handle);
}

const Timer* TimerManager::Find(Handle handle) const {
    return m_timers.IsLive(handle) ? &m_timers[handle.index] : nullptr;
}

void TimerManager::Update(float dt) {
    // Callbacks may add timers: re-read the size at every step.
    for (uint32_t i = 0; i < m_timers.Size(); ++i) {
        Timer& timer = m_timers[i];
        if (timer.empty || !timer.active) continue;
        timer.elapsed += dt;
        if (timer.elapsed < timer.duration) continue;
        GRM_ASSERT(timer.callback, "a timer holds a callback");
        // The callback runs from a local so that a callback deleting its own
        // timer does not destroy the function while it runs.
        const Handle handle = timer.handle;
        std::function<void()> callback = std::move(timer.callback);
        callback();
        if (!m_timers.IsLive(handle)) continue;
        Timer& fired = m_timers[i];
        fired.callback = std::move(callback);
        if (fired.repeat) {
            fired.elapsed = 0.0f;
        } else {
            fired.active = false;
        }
    }
}

} // namespace grm
