#pragma once
// FrameTimeDisplay: the frame-time display in a corner of the window. It
// keeps the wall-clock duration of recent frames and shows, over the last
// second, the mean frame time (ms) and frames per second, with the draw
// calls and entities of the frame. Off by default; F3 or the render quality
// setting showFrameTime turn it on.
#include <array>
#include <cstdint>

namespace grm {

class FrameTimeDisplay {
public:
    // Frames remembered; enough for one second above 500 fps.
    static constexpr int Capacity = 512;
    static constexpr double WindowMilliseconds = 1000.0;

    // Adds the duration of one frame in milliseconds.
    void AddFrame(double milliseconds);
    // Over the most recent frames that fit in one second (at least the last
    // one): mean frame time in ms and frames per second. 0 before any frame.
    double AverageMilliseconds() const;
    double FramesPerSecond() const;

    // Builds the display's GUI window in the top-right corner of a display
    // `displayWidth` pixels wide; does nothing when no GUI frame is running.
    void Draw(float displayWidth, uint32_t draws, uint32_t drawCalls, uint32_t entities) const;

private:
    // Frames and their total time within the last second.
    void Window(int& frames, double& total) const;

    std::array<double, Capacity> m_frames{};
    int m_next = 0;
    int m_count = 0;
};

} // namespace grm
