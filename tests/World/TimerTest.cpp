// Timers: firing after their duration, repeat, deletion, and callbacks that
// change the table while it is being updated.
#include "World/TimerManager.h"

#include "Core/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using grm::Handle;

// Fire counts after each of a series of updates.
std::vector<int> FireCounts(grm::TimerManager& timers, const int& fired, const std::vector<float>& steps) {
    // fired is taken by const reference so each push_back reads the counter that the timer's
    // callback has just incremented; a by-value parameter would record the starting value after
    // every step.
    std::vector<int> counts;
    for (float dt : steps) {
        timers.Update(dt);
        counts.push_back(fired);
    }
    return counts;
}

TEST(Timers, FireWhenTheirDurationIsReached) {
    struct Case {
        const char* what;
        float duration;
        bool repeat;
        std::vector<float> steps;
        std::vector<int> counts;
    };
    // Each row gives the fire count after each step. In the first row, 600 ms does not fire. 1200
    // ms fires and resets to 0. The third step reaches 600 without firing, the fourth reaches 1200
    // and fires, and the fifth reaches 600 again: {0, 1, 1, 2, 2}. Keeping the 200 ms excess would
    // fire at the fifth step instead. The second row shows the same rule: 1500 fires and resets,
    // and 500 + 499 + 1 = 1000 fires again.
    const Case cases[] = {
        {"repeating, 600 ms steps against 1000 ms", 1000, true, {600, 600, 600, 600, 600}, {0, 1, 1, 2, 2}},
        {"repeating drops the excess", 1000, true, {1500, 500, 499, 1}, {1, 1, 1, 2}},
        {"exactly the duration", 50, true, {50, 50}, {1, 2}},
        {"without repeat fires once", 100, false, {60, 60, 60, 1000, 1000}, {0, 1, 1, 1, 1}},
        {"zero duration repeating fires every update", 0, true, {16, 16, 16}, {1, 2, 3}},
        {"zero duration without repeat fires once", 0, false, {16, 16, 16}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grm::TimerManager timers;
        int fired = 0;
        // The callback captures fired by reference, so FireCounts sees each increment. A new
        // manager per case starts every case with an empty table.
        timers.CreateTimer([&] { ++fired; }, c.duration, c.repeat);
        EXPECT_EQ(FireCounts(timers, fired, c.steps), c.counts);
    }
}

TEST(Timers, DeletionStopsATimerAndStaleHandlesAreReported) {
    grm::TimerManager timers;
    int fired = 0;
    Handle first = timers.CreateTimer([&] { ++fired; }, 10, true);
    // The first timer takes index 0 with UID 1.
    EXPECT_EQ(first, (Handle{0, 1}));
    // The capture starts after creation, so the counts below cover only the deletion calls.
    test::LogCapture log;
    EXPECT_TRUE(timers.DeleteTimer(first));
    timers.Update(100);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(timers.DeleteTimer(first));
    // An index far past the table is reported the same way as a stale UID; together with the
    // second delete of first, that gives the count of 2.
    EXPECT_FALSE(timers.DeleteTimer({9, 4}));
    EXPECT_EQ(log.Count(grm::LogError, "DeleteTimer called on timer with different uid"), 2);
    // The null handle gets its own "empty timer" message, separate from the UID mismatches.
    EXPECT_FALSE(timers.DeleteTimer(grm::NullHandle));
    EXPECT_EQ(log.Count(grm::LogError, "DeleteTimer called on empty timer"), 1);
    // The UID counter keeps rising across creations, so the reused slot 0 gets UID 2 rather than 1
    // again.
    EXPECT_EQ(timers.CreateTimer([] {}, 10, true), (Handle{0, 2})) << "the freed slot is reused with the next UID";
}

TEST(Timers, ATimerCreatedInACallbackIsAdvancedInTheSameUpdateWhenItsSlotComesLater) {
    grm::TimerManager timers;
    // Slot 0 is freed so that the first timer created inside the callback
    // reuses it (before the running timer) and the second one is appended.
    Handle freed = timers.CreateTimer([] {}, 1000, true);
    int early = 0, late = 0;
    Handle earlyHandle, lateHandle;
    bool created = false;
    timers.CreateTimer(
        [&] {
            // The guard keeps the pair from being created again if this repeating timer fires in a
            // later update.
            if (created) return;
            created = true;
            earlyHandle = timers.CreateTimer([&] { ++early; }, 10, true);
            lateHandle = timers.CreateTimer([&] { ++late; }, 10, true);
        },
        10, true);
    // The deletion comes after the running timer is created, so that timer holds slot 1, slot 0 is
    // free, and the next creation goes at index 0 while the one after is appended at 2.
    timers.DeleteTimer(freed);
    timers.Update(10);
    EXPECT_EQ(earlyHandle.index, 0u);
    EXPECT_EQ(lateHandle.index, 2u);
    EXPECT_EQ(early, 0) << "a slot before the running timer waits for the next update";
    EXPECT_EQ(late, 1) << "a slot after it is advanced at once";
    // The timer in slot 0 was not advanced at all in this update, so its elapsed time is still 0
    // rather than 10.
    EXPECT_FLOAT_EQ(timers.Find(earlyHandle)->elapsed, 0.0f);
}

TEST(Timers, ACallbackMayDeleteItsOwnTimer) {
    grm::TimerManager timers;
    int fired = 0;
    Handle self;
    self = timers.CreateTimer(
        [&, big = std::vector<int>(1000, 7)] {
            timers.DeleteTimer(self);
            fired += big[999]; // the captures outlive the deletion
        },
        5, true);
    timers.Update(5);
    // The second update must not fire again: fired stays 7, not 14, because the timer removed
    // itself.
    timers.Update(5);
    EXPECT_EQ(fired, 7);
    EXPECT_EQ(timers.Find(self), nullptr);
}

} // namespace
