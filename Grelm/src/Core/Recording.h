#pragma once
// Recording: a run as the seed plus, per frame, the dt, the input the game
// saw and the state hash after the frame. Playing the frames back with the
// same seed must give the same hash every frame (Application::Frame with the
// recorded dt and input).
//
// File format, version 1, little-endian (docs/recording.md):
//   "GRELMREC"  u32 version  u32 seed  u32 frame count
//   per frame:  f32 dt, f32 move x y, f32 aim x y, f32 cursor x y,
//               u32 fire, reload, secondary, screenKey, u8 GUI flags
//               (1 clicked, 2 released), u64 state hash      (53 bytes)
//   u64 FNV-1a checksum of every byte before it
// A file that is short, long, of another version, corrupt or holding values
// no run can produce is refused with a RecordingError naming the problem.
#include "Core/InputFrame.h"

#include <cstdint>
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

struct Recording {
    static constexpr uint32_t Version = 1;
    uint32_t seed = 0;
    std::vector<RecordedFrame> frames;
};

class RecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::vector<uint8_t> EncodeRecording(const Recording& recording);
// `name` appears in the messages (the file's path).
Recording DecodeRecording(const std::vector<uint8_t>& bytes, const std::string& name);

// Write and read a file; both throw RecordingError with the path and reason.
void WriteRecording(const std::string& path, const Recording& recording);
Recording ReadRecording(const std::string& path);

} // namespace grm
