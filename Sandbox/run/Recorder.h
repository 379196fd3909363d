#pragma once
// Recorder: collects a run as a recording (Core/Recording.h) while the game
// is driven frame by frame: after every frame the dt and input the game saw
// and the state hash after it. With a path (main's --record, the autopilot)
// the frames go to the file as the run goes and Finish() puts it in place;
// without one they are kept in memory (tests).
#include "Core/Recording.h"

#include <memory>
#include <string>

namespace grm {
class Application;
}
class Game;

class Recorder {
public:
    // Keeps the run in memory.
    explicit Recorder(uint32_t seed) { m_recording.seed = seed; }
    // Streams the run into `path`; throws grm::RecordingError at once when
    // the path cannot be written or another run records into it.
    Recorder(const std::string& path, const grm::RecordingHeader& header)
        : m_writer(std::make_unique<grm::RecordingWriter>(path, header)) {
        static_cast<grm::RecordingHeader&>(m_recording) = header;
    }

    // Call after each Application::Frame, including the last one.
    void AddFrame(const grm::Application& application, const Game& game);

    uint32_t Seed() const { return m_recording.seed; }
    uint64_t FrameCount() const { return m_writer ? m_writer->FrameCount() : m_recording.frames.size(); }
    // The frames kept in memory (empty when streaming to a file).
    const grm::Recording& GetRecording() const { return m_recording; }
    // Writes the end of the file and renames it into place; throws
    // grm::RecordingError naming the path and the reason. Without Finish
    // the frames so far stay in "<path>.part" as an unfinished recording.
    void Finish() {
        if (m_writer) m_writer->Finish();
    }

private:
    grm::Recording m_recording;
    std::unique_ptr<grm::RecordingWriter> m_writer;
};
