/*
 * Converts frame durations to milliseconds and averages the last 12 into a smoothed dt.
 */
#include "Core/FrameTimer.h"

namespace grm {

float FrameTimer::FrameMilliseconds(int64_t elapsedNanoseconds) {
    // Truncated to whole microseconds first: 1 234 567 ns gives 1234 µs, which becomes 1.234 ms.
    int64_t microseconds = elapsedNanoseconds / 1000;
    return static_cast<float>(microseconds) * 0.001f;
}

float FrameTimer::Push(float frameMilliseconds) {
    if (frameMilliseconds > 1000.0f) frameMilliseconds = 300.0f;
    m_ring[m_index] = frameMilliseconds;
    m_index = (m_index + 1) % RingSize;
    float sum = 0.0f;
    for (float t : m_ring) sum += t;
    return sum * OneTwelfth;
}

} // namespace grm
