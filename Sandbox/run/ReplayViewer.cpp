/*
 * Paces a watched replay against wall time. Each BeforeFrame adds the recorded dt to a running
 * total and sleeps until the start plus that total. Space pauses and resumes, counted from the
 * presses seen at construction.
 */
#include "run/ReplayViewer.h"

#include "Core/Application.h"

#include <thread>

ReplayViewer::ReplayViewer(grm::Application& application)
    : m_application(application), m_start(std::chrono::steady_clock::now()),
      m_spacePresses(application.GetWindow().spacePresses) {}

bool ReplayViewer::Closed() const { return m_application.GetWindow().closedByUser; }

bool ReplayViewer::BeforeFrame(float dt) {
    using Clock = std::chrono::steady_clock;
    grm::Window& window = m_application.GetWindow();
    // An odd number of presses since the replay began means paused: 3 presses pause it, 4 resume
    // it.
    bool paused = (window.spacePresses - m_spacePresses) % 2 == 1;
    while (paused && !Closed()) {
        const Clock::time_point pausedAt = Clock::now();
        std::this_thread::sleep_for(PausePoll);
        m_application.PumpWindowEvents();
        // Moving the start by the paused time keeps the schedule from rushing to catch up after a
        // resume.
        m_start += Clock::now() - pausedAt; // time paused does not count
        paused = (window.spacePresses - m_spacePresses) % 2 == 1;
    }
    if (Closed()) return false;
    m_recordedMs += dt;
    const auto due = m_start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(m_recordedMs));
    if (Clock::now() < due) std::this_thread::sleep_until(due);
    return true;
}
