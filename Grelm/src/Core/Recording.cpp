#include "Core/Recording.h"

#include "Core/StateHash.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace grm {
namespace {

constexpr char kMagic[8] = {'G', 'R', 'E', 'L', 'M', 'R', 'E', 'C'};
constexpr size_t kHeaderSize = 8 + 4 + 4 + 4;
constexpr size_t kFrameSize = 7 * 4 + 4 * 4 + 1 + 8;
constexpr size_t kChecksumSize = 8;
constexpr float kLongestDt = 1000.0f; // the frame clock never gives more (ms)
constexpr uint32_t kButtonBits = ButtonReleased | ButtonPressed | ButtonDown;

uint64_t Checksum(const uint8_t* data, size_t size) {
    StateHash hash;
    hash.AddBytes(data, size);
    return hash.Value();
}

class Writer {
public:
    void U8(uint8_t v) { m_bytes.push_back(v); }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void F32(float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof(bits));
        U32(bits);
    }
    void Vec2(glm::vec2 v) {
        F32(v.x);
        F32(v.y);
    }
    std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Reads fields from a buffer whose size was checked beforehand.
class Reader {
public:
    explicit Reader(const uint8_t* data) : m_data(data) {}
    uint8_t U8() { return m_data[m_at++]; }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(m_data[m_at++]) << (8 * i);
        return v;
    }
    uint64_t U64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= uint64_t(m_data[m_at++]) << (8 * i);
        return v;
    }
    float F32() {
        uint32_t bits = U32();
        float v = 0.0f;
        std::memcpy(&v, &bits, sizeof(v));
        return v;
    }
    glm::vec2 Vec2() {
        float x = F32();
        return {x, F32()};
    }

private:
    const uint8_t* m_data;
    size_t m_at = 0;
};

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

} // namespace

std::vector<uint8_t> EncodeRecording(const Recording& recording) {
    Writer out;
    for (char c : kMagic) out.U8(static_cast<uint8_t>(c));
    out.U32(Recording::Version);
    out.U32(recording.seed);
    out.U32(static_cast<uint32_t>(recording.frames.size()));
    for (const RecordedFrame& frame : recording.frames) {
        const InputFrame& in = frame.input;
        out.F32(frame.dt);
        out.Vec2(in.move);
        out.Vec2(in.aim);
        out.Vec2(in.cursor);
        out.U32(in.fire);
        out.U32(in.reload);
        out.U32(in.secondary);
        out.U32(in.screenKey);
        out.U8(static_cast<uint8_t>((in.guiClicked ? 1 : 0) | (in.guiReleased ? 2 : 0)));
        out.U64(frame.hash);
    }
    std::vector<uint8_t>& bytes = out.Bytes();
    out.U64(Checksum(bytes.data(), bytes.size()));
    return std::move(bytes);
}

Recording DecodeRecording(const std::vector<uint8_t>& bytes, const std::string& name) {
    auto fail = [&name](const std::string& why) { return RecordingError("Recording " + name + ": " + why); };
    if (bytes.size() < kHeaderSize + kChecksumSize || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0) {
        throw fail("not a Grelm recording");
    }
    Reader header(bytes.data() + sizeof(kMagic));
    const uint32_t version = header.U32();
    if (version != Recording::Version) {
        throw fail("version " + std::to_string(version) + " is not supported (this game reads version " +
                   std::to_string(Recording::Version) + ")");
    }
    Recording recording;
    recording.seed = header.U32();
    const uint64_t count = header.U32();
    const uint64_t expected = kHeaderSize + count * kFrameSize + kChecksumSize;
    if (bytes.size() != expected) {
        throw fail(bytes.size() < expected ? "truncated (" + std::to_string(count) + " frames announced, " +
                                                 std::to_string(bytes.size()) + " of " + std::to_string(expected) +
                                                 " bytes present)"
                                           : "has " + std::to_string(bytes.size() - expected) + " bytes too many");
    }
    const size_t body = bytes.size() - kChecksumSize;
    if (Reader(bytes.data() + body).U64() != Checksum(bytes.data(), body)) throw fail("corrupt (checksum mismatch)");

    Reader in(bytes.data() + kHeaderSize);
    recording.frames.resize(count);
    for (uint64_t i = 0; i < count; ++i) {
        RecordedFrame& frame = recording.frames[i];
        frame.dt = in.F32();
        frame.input.move = in.Vec2();
        frame.input.aim = in.Vec2();
        frame.input.cursor = in.Vec2();
        frame.input.fire = in.U32();
        frame.input.reload = in.U32();
        frame.input.secondary = in.U32();
        frame.input.screenKey = in.U32();
        const uint8_t flags = in.U8();
        frame.input.guiClicked = (flags & 1) != 0;
        frame.input.guiReleased = (flags & 2) != 0;
        frame.hash = in.U64();
        const InputFrame& f = frame.input;
        const bool valid = std::isfinite(frame.dt) && frame.dt >= 0.0f && frame.dt <= kLongestDt &&
                           Finite(f.move) && Finite(f.aim) && Finite(f.cursor) &&
                           ((f.fire | f.reload | f.secondary | f.screenKey) & ~kButtonBits) == 0 && flags <= 3;
        if (!valid) throw fail("frame " + std::to_string(i) + " holds values no run produces");
    }
    return recording;
}

void WriteRecording(const std::string& path, const Recording& recording) {
    const std::vector<uint8_t> bytes = EncodeRecording(recording);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) throw RecordingError("Recording " + path + ": cannot be written");
}

Recording ReadRecording(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw RecordingError("Recording " + path + ": cannot be opened");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) throw RecordingError("Recording " + path + ": cannot be read");
    return DecodeRecording(bytes, path);
}

} // namespace grm
