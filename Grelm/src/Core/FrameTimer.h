#pragma once
// FrameTimer: the smoothed time step of the frame loop. Each frame's duration
// is stored in a ring of 12 entries (a frame above 1000 ms counts as 300 ms,
// so a breakpoint or a window drag does not fling the world), and dt is the
// sum of the ring times 0.0833333358 (the float nearest 1/12). Empty entries
// count as 0, so dt starts small and reaches the true average after 12 frames.
#include <array>
#include <cstdint>

namespace grm {

class FrameTimer {
public:
    static constexpr int RingSize = 12;
    static constexpr float OneTwelfth = 0.0833333358f;

    // Milliseconds of a frame that lasted elapsedNanoseconds: whole
    // microseconds, times 0.001.
    static float FrameMilliseconds(int64_t elapsedNanoseconds);

    // Stores one frame time (ms) and returns the smoothed dt (ms).
    float Push(float frameMilliseconds);

    const std::array<float, RingSize>& Ring() const { return m_ring; }

private:
    std::array<float, RingSize> m_ring{};
    int m_index = 0;
};

} // namespace grm
