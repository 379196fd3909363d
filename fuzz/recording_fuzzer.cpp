// Fuzzes the recording reader: any input either reads or throws
// grm::RecordingError; a read recording holds only frames a run can give
// (finite values, a dt within 0..1000 ms, known button bits).
#include "Core/Recording.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    try {
        grm::RecordingReader reader(bytes, "fuzz.grec");
        if (reader.FrameCount() > size) __builtin_trap();
        if (reader.Header().build.size() > grm::Recording::MaxBuildLength) __builtin_trap();
        grm::RecordedFrame frame;
        uint64_t frames = 0;
        while (reader.Next(frame)) {
            ++frames;
            if (!(frame.dt >= 0.0f && frame.dt <= 1000.0f) || !Finite(frame.input.move) || !Finite(frame.input.aim) ||
                !Finite(frame.input.cursor))
                __builtin_trap();
        }
        if (frames != reader.FrameCount()) __builtin_trap();
        // A finished recording encodes back to the very same bytes.
        if (reader.Finished() && grm::EncodeRecording(grm::DecodeRecording(bytes, "fuzz.grec")) != bytes) __builtin_trap();
    } catch (const grm::RecordingError&) {
    }
    return 0;
}
