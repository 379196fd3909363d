#pragma once
// Recording: a run as the seed plus, per frame, the dt, the input the game
// saw and the state hash after the frame. Playing the frames back with the
// same seed must give the same hash every frame (Application::Frame with the
// recorded dt and input).
//
// File format, version 2, little-endian (docs/recording.md):
//   "GRELMREC"  u32 version  u32 seed  u64 content fingerprint
//   u8 length + that many bytes: the game's version (at most 64)
//   per frame:  f32 dt, f32 move x y, f32 aim x y, f32 cursor x y,
//               u32 fire, reload, secondary, screenKey, u8 GUI flags
//               (1 clicked, 2 released), u64 state hash      (53 bytes)
//   "GRELMEND"  u32 frame count  u64 FNV-1a checksum of every byte before it
// The frames are written as the run goes (RecordingWriter) and the end
// record when it finishes; a file without the end record is "unfinished":
// its whole frames are still read, each checked on its own.
// A file that is not a regular file, of another version, corrupt or holding
// values no run can produce is refused with a RecordingError naming the
// problem. Reading never holds more than one frame of a file in memory.
#include "Core/InputFrame.h"
#include "Core/StateHash.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace grm {

struct RecordedFrame {
    float dt = 0.0f; // ms
    InputFrame input;
    uint64_t hash = 0;

    friend bool operator==(const RecordedFrame&, const RecordedFrame&) = default;
};

// What a recording says about the run and the build that made it.
struct RecordingHeader {
    uint32_t seed = 0;
    uint64_t fingerprint = 0; // the content the run played (level project, rules)
    std::string build;        // the game's version, at most MaxBuildLength bytes
};

struct Recording : RecordingHeader {
    static constexpr uint32_t Version = 2;
    static constexpr size_t MaxBuildLength = 64;
    static constexpr size_t FrameBytes = 53;
    std::vector<RecordedFrame> frames;
    bool finished = true; // false: read from a file without its end record
};

class RecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a recording frame by frame, from a file or from bytes in memory.
// The constructor checks the header, the end record and the checksum
// (streamed, in fixed-size pieces); Next() then gives one frame at a time.
class RecordingReader {
public:
    // Refuses anything but a regular file ("not a regular file"), without
    // blocking on a FIFO.
    explicit RecordingReader(const std::string& path);
    // `name` appears in the messages.
    RecordingReader(const std::vector<uint8_t>& bytes, std::string name);
    ~RecordingReader();
    RecordingReader(const RecordingReader&) = delete;
    RecordingReader& operator=(const RecordingReader&) = delete;

    const RecordingHeader& Header() const { return m_header; }
    uint64_t FrameCount() const { return m_count; }
    bool Finished() const { return m_finished; }
    // The next frame, or false after the last; throws for a frame holding
    // values no run produces.
    bool Next(RecordedFrame& frame);

    class Source;

private:
    void Open();
    [[noreturn]] void Fail(const std::string& why) const;

    std::string m_name;
    std::unique_ptr<Source> m_source;
    RecordingHeader m_header;
    uint64_t m_count = 0;
    bool m_finished = false;
    uint64_t m_framesStart = 0;
    uint64_t m_next = 0;
};

// Writes a recording as the run goes: frames are buffered (up to 64 KiB or
// one second) and appended to
// "<path>.part", which is locked so a second run recording into the same
// path is refused at once; Finish() writes the end record and renames the
// file into place, so a reader never sees half a file. A writer destroyed
// without Finish() (the run failed) still flushes its whole frames into
// "<path>.part", which reads as an unfinished recording.
class RecordingWriter {
public:
    // Throws RecordingError ("cannot be written (...)", "another run is
    // recording into it", "not a regular file") before any frame is played.
    RecordingWriter(const std::string& path, const RecordingHeader& header);
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    void Add(const RecordedFrame& frame);
    void Finish();
    uint64_t FrameCount() const { return m_count; }
    const std::string& PartPath() const { return m_partPath; }

private:
    void Append(const uint8_t* data, size_t size);
    void Flush();

    std::string m_path, m_partPath;
    int m_fd = -1;
    std::vector<uint8_t> m_buffer;
    StateHash m_checksum;
    uint64_t m_count = 0;
    bool m_finished = false;
    std::chrono::steady_clock::time_point m_lastFlush = std::chrono::steady_clock::now();
};

std::vector<uint8_t> EncodeRecording(const Recording& recording);
// `name` appears in the messages (the file's path).
Recording DecodeRecording(const std::vector<uint8_t>& bytes, const std::string& name);

// Write and read a whole file; both throw RecordingError with the path and reason.
void WriteRecording(const std::string& path, const Recording& recording);
Recording ReadRecording(const std::string& path);

} // namespace grm
