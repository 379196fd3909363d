#pragma once
// Recorder: collects a run as a recording (Core/Recording.h) while the game
// is driven frame by frame: the seed once, then after every frame the dt and
// input the game saw and the state hash after it. main (--record) and the
// autopilot write it when the run ends.
#include "Core/Recording.h"

#include <string>

namespace grm {
class Application;
}
class Game;

class Recorder {
public:
    explicit Recorder(uint32_t seed) { m_recording.seed = seed; }

    // Call after each Application::Frame, including the last one.
    void AddFrame(const grm::Application& application, const Game& game);

    const grm::Recording& GetRecording() const { return m_recording; }
    // Writes the file; throws grm::RecordingError naming the path and the reason.
    void Write(const std::string& path) const { grm::WriteRecording(path, m_recording); }

private:
    grm::Recording m_recording;
};
