#pragma once
// ReplayViewer: paces a recording watched in the window (--replay FILE
// --window). Each frame waits until the recorded time has passed since the
// replay began (frames that take longer to draw are not waited for), space
// pauses and resumes (the window stays responsive), and Escape or the close
// button stops the replay: the viewer quit, nothing differed.
#include <chrono>
#include <cstdint>

namespace grm {
class Application;
}

class ReplayViewer {
public:
    // While paused, the window's events are read this often.
    static constexpr std::chrono::milliseconds PausePoll{10};

    explicit ReplayViewer(grm::Application& application);

    // Call before each frame with its recorded dt (ms). Returns false when
    // the viewer closed the window.
    bool BeforeFrame(float dt);
    // Whether the viewer closed the window (Escape, the close button).
    bool Closed() const;

private:
    grm::Application& m_application;
    std::chrono::steady_clock::time_point m_start;
    double m_recordedMs = 0.0;
    uint32_t m_spacePresses = 0;
};
