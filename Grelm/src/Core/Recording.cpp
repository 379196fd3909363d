/*
 * Reads and writes recorded runs in a little-endian format: a header, fixed 53-byte frames, and an
 * end record made of a marker, a frame count and a checksum. RecordingReader checks the header,
 * the end record and a streamed checksum in its constructor. It reads through a Source that is
 * either a file read with pread or a borrowed byte vector. Next then decodes one frame at a time
 * and refuses values no run produces. RecordingWriter locks and empties "<path>.part", buffers
 * encoded frames while feeding every byte into a running checksum, and flushes by size or by time.
 * Finish appends the end record, syncs the file and renames it into place.
 */
#include "Core/Recording.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace grm {
namespace {

// This marker is compared before the version, so a foreign file is refused as "not a Grelm
// recording".
constexpr char kMagic[8] = {'G', 'R', 'E', 'L', 'M', 'R', 'E', 'C'};
// Open and Next both look for this marker at frame boundaries, to tell finished files apart and to
// catch bytes trailing the end record.
constexpr char kEndMagic[8] = {'G', 'R', 'E', 'L', 'M', 'E', 'N', 'D'};
// These 25 bytes are the magic, version, seed, fingerprint and length byte; the build text starts
// at byte 25.
constexpr size_t kFixedHeaderSize = 8 + 4 + 4 + 8 + 1; // up to the version text
// This must equal what EncodeFrame writes: dt 4, three vec2 24, four button words 16, flags 1 and
// hash 8, which makes 53.
constexpr size_t kFrameSize = Recording::FrameBytes;
// The frame count and the checksum take 8 bytes each.
constexpr size_t kEndSize = 8 + 8 + 8; // end magic, frame count, checksum
// Bounds both the checksum pass in Open and the writer's buffer before a flush.
constexpr size_t kChunkBytes = 64 * 1024; // read and write in pieces of this size
constexpr auto kLongestUnflushed = std::chrono::seconds(1); // frames kept in memory before being written
// DecodeFrame refuses any dt above this.
constexpr float kLongestDt = 1000.0f;      // the frame clock never gives more (ms)
// A bit outside these in fire, reload, secondary or screenKey makes DecodeFrame refuse the frame.
constexpr uint32_t kButtonBits = ButtonReleased | ButtonPressed | ButtonDown;

// The least significant byte comes first; FieldReader reads the bytes back in the same order.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// The float's bit pattern is stored unchanged, so NaN and infinities are written as they are;
// DecodeFrame refuses them.
void PutF32(std::vector<uint8_t>& out, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof(bits));
    PutU32(out, bits);
}
void PutVec2(std::vector<uint8_t>& out, glm::vec2 v) {
    PutF32(out, v.x);
    PutF32(out, v.y);
}

// Reads fields from a buffer whose size was checked beforehand.
class FieldReader {
public:
    // Reads little-endian values and advances m_at, with no bounds checks. Callers only read as
    // many bytes as they fetched (kFixedHeaderSize, kEndSize or kFrameSize).
    explicit FieldReader(const uint8_t* data) : m_data(data) {}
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
        // x is read before y, in the order the bytes were written.
        float x = F32();
        return {x, F32()};
    }

private:
    const uint8_t* m_data;
    size_t m_at = 0;
};

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

std::vector<uint8_t> EncodeHeader(const RecordingHeader& header) {
    // Too long a build text throws instead of being cut, because its length must fit the single
    // length byte and the reader refuses anything above 64.
    if (header.build.size() > Recording::MaxBuildLength) throw RecordingError("Recording: the version text is too long");
    std::vector<uint8_t> out(kMagic, kMagic + sizeof(kMagic));
    PutU32(out, Recording::Version);
    PutU32(out, header.seed);
    PutU64(out, header.fingerprint);
    // This fits in a byte because the size was checked above.
    out.push_back(static_cast<uint8_t>(header.build.size()));
    out.insert(out.end(), header.build.begin(), header.build.end());
    return out;
}

// Appends exactly kFrameSize bytes, in the field order DecodeFrame reads them.
void EncodeFrame(std::vector<uint8_t>& out, const RecordedFrame& frame) {
    const InputFrame& in = frame.input;
    PutF32(out, frame.dt);
    PutVec2(out, in.move);
    PutVec2(out, in.aim);
    PutVec2(out, in.cursor);
    PutU32(out, in.fire);
    PutU32(out, in.reload);
    PutU32(out, in.secondary);
    PutU32(out, in.screenKey);
    // Both GUI flags share one byte: clicked is bit value 1 and released is 2, so a frame with
    // both stores 3.
    out.push_back(static_cast<uint8_t>((in.guiClicked ? 1 : 0) | (in.guiReleased ? 2 : 0)));
    PutU64(out, frame.hash);
}

// False when the frame holds a value no run produces.
bool DecodeFrame(const uint8_t* data, RecordedFrame& frame) {
    // All fields are decoded first and checked together at the end, so frame holds the decoded
    // values even when this returns false.
    FieldReader in(data);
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
    // dt must lie in [0, 1000] ms, every vector must be finite, the button words may use only the
    // Button bits, and flags may use only values 1 and 2. For example, a dt of -1 or a flags byte
    // of 4 refuses the frame.
    return std::isfinite(frame.dt) && frame.dt >= 0.0f && frame.dt <= kLongestDt && Finite(f.move) &&
           Finite(f.aim) && Finite(f.cursor) && ((f.fire | f.reload | f.secondary | f.screenKey) & ~kButtonBits) == 0 &&
           flags <= 3;
}

// Reads errno when called, so a message has to be built right after the call that failed.
std::string ErrnoText() { return std::strerror(errno); }

} // namespace

// Where the reader's bytes come from: a file read with pread or bytes in memory.
class RecordingReader::Source {
public:
    virtual ~Source() = default;
    virtual uint64_t Size() const = 0;
    // False when fewer than `size` bytes could be read.
    virtual bool ReadAt(uint64_t offset, uint8_t* out, size_t size) = 0;
};

namespace {

// Owns the descriptor and closes it on destruction. The size is taken once at open, so bytes
// appended later are never read.
class FileSource final : public RecordingReader::Source {
public:
    explicit FileSource(int fd, uint64_t size) : m_fd(fd), m_size(size) {}
    ~FileSource() override { ::close(m_fd); }
    uint64_t Size() const override { return m_size; }
    // pread uses no file position, so any offset can be read without seeking. A call cut by EINTR
    // is retried, and a short read continues from where it stopped. A return of 0 bytes (end of
    // file) or an error gives false.
    bool ReadAt(uint64_t offset, uint8_t* out, size_t size) override {
        while (size > 0) {
            const ssize_t got = ::pread(m_fd, out, size, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            out += got;
            offset += uint64_t(got);
            size -= size_t(got);
        }
        return true;
    }

private:
    int m_fd;
    uint64_t m_size;
};

class MemorySource final : public RecordingReader::Source {
public:
    // Keeps a reference, so the vector must outlive the reader; DecodeRecording keeps this rule by
    // making its reader local to the call.
    explicit MemorySource(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    uint64_t Size() const override { return m_bytes.size(); }
    bool ReadAt(uint64_t offset, uint8_t* out, size_t size) override {
        // Offset is checked first and size is compared with size minus offset, so offset plus size
        // is never computed and cannot overflow.
        if (offset > m_bytes.size() || size > m_bytes.size() - offset) return false;
        std::memcpy(out, m_bytes.data() + offset, size);
        return true;
    }

private:
    const std::vector<uint8_t>& m_bytes;
};

} // namespace

// The path becomes m_name and so appears in every Fail message.
RecordingReader::RecordingReader(const std::string& path) : m_name(path) {
    // Non-blocking, so that opening a FIFO returns at once; it is then refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Fail throws, so nothing below runs without a descriptor.
    if (fd < 0) Fail("cannot be opened (" + ErrnoText() + ")");
    struct stat info {};
    // Directories and devices are refused here, after the open, and the descriptor is closed
    // before throwing.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        Fail("not a regular file");
    }
    // From here the FileSource owns fd. If Open throws, the already built m_source member is
    // destroyed, and that closes fd.
    m_source = std::make_unique<FileSource>(fd, uint64_t(info.st_size));
    Open();
}

RecordingReader::RecordingReader(const std::vector<uint8_t>& bytes, std::string name)
    : m_name(std::move(name)), m_source(std::make_unique<MemorySource>(bytes)) {
    Open();
}

RecordingReader::~RecordingReader() = default;

// Every message has the form "Recording <name>: <why>".
void RecordingReader::Fail(const std::string& why) const { throw RecordingError("Recording " + m_name + ": " + why); }

// Both constructors run this. It checks, in order, the magic, the version, the full fixed header,
// the build text and then the tail, so a message names the first problem found.
void RecordingReader::Open() {
    const uint64_t size = m_source->Size();
    uint8_t fixed[kFixedHeaderSize] = {};
    // Only 12 bytes are read at first. A file of another version with a shorter header therefore
    // gets the version message instead of "truncated".
    if (size < 12 || !m_source->ReadAt(0, fixed, 12) || std::memcmp(fixed, kMagic, sizeof(kMagic)) != 0)
        Fail("not a Grelm recording");
    const uint32_t version = FieldReader(fixed + 8).U32();
    if (version != Recording::Version) {
        Fail("version " + std::to_string(version) + " is not supported (this game reads version " +
             std::to_string(Recording::Version) + ")");
    }
    // Reads again from offset 0 into the same buffer, this time all 25 fixed bytes.
    if (size < kFixedHeaderSize || !m_source->ReadAt(0, fixed, kFixedHeaderSize)) Fail("truncated (header cut short)");
    FieldReader header(fixed + 12);
    m_header.seed = header.U32();
    m_header.fingerprint = header.U64();
    const size_t buildLength = header.U8();
    // The length byte can reach 255, but EncodeHeader never writes more than 64.
    if (buildLength > Recording::MaxBuildLength) Fail("damaged header (a version text of " + std::to_string(buildLength) + " bytes)");
    // Frames start right after the build text; a five-byte text puts them at 25 + 5 = 30.
    m_framesStart = kFixedHeaderSize + buildLength;
    if (size < m_framesStart) Fail("truncated (header cut short)");
    m_header.build.resize(buildLength);
    if (!m_source->ReadAt(kFixedHeaderSize, reinterpret_cast<uint8_t*>(m_header.build.data()), buildLength))
        Fail("cannot be read");

    // size is at least m_framesStart here, so the subtraction cannot wrap.
    const uint64_t rest = size - m_framesStart;
    uint8_t end[kEndSize] = {};
    // A finished file ends with the 24-byte end record, which starts with kEndMagic.
    if (rest >= kEndSize && m_source->ReadAt(size - kEndSize, end, kEndSize) &&
        std::memcmp(end, kEndMagic, sizeof(kEndMagic)) == 0) {
        FieldReader fields(end + sizeof(kEndMagic));
        const uint64_t count = fields.U64();
        // Example: a rest of 130 leaves 106 bytes of frames, and 106 / 53 = 2 with no remainder,
        // so the stored count must be 2.
        const uint64_t room = (rest - kEndSize) / kFrameSize;
        if (count != room || (rest - kEndSize) % kFrameSize != 0) {
            Fail("corrupt (the end record announces " + std::to_string(count) + " frames, the file holds " +
                 std::to_string(rest - kEndSize) + " bytes of frames)");
        }
        // The checksum, streamed so that memory stays bounded whatever the size.
        StateHash checksum;
        std::vector<uint8_t> chunk(kChunkBytes);
        // The checksum covers every byte except its own 8, the end magic and the count included,
        // just as the writer fed them to its StateHash.
        const uint64_t body = size - 8;
        for (uint64_t at = 0; at < body;) {
            const size_t piece = size_t(std::min<uint64_t>(kChunkBytes, body - at));
            if (!m_source->ReadAt(at, chunk.data(), piece)) Fail("cannot be read");
            checksum.AddBytes(chunk.data(), piece);
            at += piece;
        }
        // fields continues after the count, so this reads the stored checksum.
        if (fields.U64() != checksum.Value()) Fail("corrupt (checksum mismatch)");
        m_count = count;
        m_finished = true;
    } else {
        // No end record at the end: the run that wrote it did not finish, and
        // its whole frames count; an end record followed by a few more bytes
        // is refused here, one followed by a frame's worth or more in Next().
        if (rest >= kEndSize) {
            // Rounds the bytes before a possible end record down to whole frames. Two frames, an
            // end record and 5 extra bytes give a rest of 135; (135-24)/53 = 2, so at is the place
            // of the end record after frame 2.
            const uint64_t at = m_framesStart + (rest - kEndSize) / kFrameSize * kFrameSize;
            if (m_source->ReadAt(at, end, sizeof(kEndMagic)) && std::memcmp(end, kEndMagic, sizeof(kEndMagic)) == 0)
                Fail("has bytes after its end record");
        }
        // A partial frame at the end is dropped: a rest of 110 gives 2 frames and ignores the last
        // 4 bytes.
        m_count = rest / kFrameSize;
        m_finished = false;
    }
}

// m_next counts the frames already returned. Each call fetches one frame at its fixed offset, so
// only one frame is in memory at a time.
bool RecordingReader::Next(RecordedFrame& frame) {
    if (m_next >= m_count) return false;
    uint8_t bytes[kFrameSize];
    if (!m_source->ReadAt(m_framesStart + m_next * kFrameSize, bytes, kFrameSize)) Fail("cannot be read");
    // This catches an end record sitting at a frame boundary with at least a frame's worth of
    // bytes after it, because such a record reads here as a frame starting with the end magic.
    if (std::memcmp(bytes, kEndMagic, sizeof(kEndMagic)) == 0) Fail("has bytes after its end record");
    if (!DecodeFrame(bytes, frame)) Fail("frame " + std::to_string(m_next) + " holds values no run produces");
    // The index only advances after the frame passed every check.
    ++m_next;
    return true;
}

// Frames go to m_partPath; the final path is only used by Finish's rename and in messages.
RecordingWriter::RecordingWriter(const std::string& path, const RecordingHeader& header)
    : m_path(path), m_partPath(path + ".part") {
    // This builds the error instead of throwing it, and each check then throws it; every message
    // names the final path.
    auto fail = [&path](const std::string& why) { return RecordingError("Recording " + path + ": " + why); };
    struct stat info {};
    // Only an existing path that is not a regular file is refused. A missing path is fine, because
    // Finish creates it by renaming.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) throw fail("not a regular file");
    // The lock on "<path>.part" keeps a second writer out. When the file was
    // renamed away between open and lock (the other run just finished),
    // the path now names another file: open again.
    for (int attempt = 0; m_fd < 0; ++attempt) {
        // There is no O_TRUNC here. Truncating at open would empty a file another writer holds
        // locked, before flock could refuse. Truncation waits until this writer holds the lock.
        const int fd = ::open(m_partPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) throw fail("cannot be written (" + ErrnoText() + ")");
        // LOCK_NB makes a lock held elsewhere fail at once instead of waiting for the other run.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            throw fail("another run is recording into it");
        }
        struct stat opened {}, named {};
        // If the inode and device match what the name points to now, the lock is on the file the
        // path names. If not, another run's Finish renamed that file away, and the loop opens
        // again; it gives up after the fourth try.
        if (::fstat(fd, &opened) == 0 && ::stat(m_partPath.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
            opened.st_dev == named.st_dev) {
            m_fd = fd;
        } else {
            ::close(fd);
            if (attempt == 3) throw fail("another run is recording into it");
        }
    }
    // With the lock held, whatever an earlier .part file contained is discarded.
    if (::ftruncate(m_fd, 0) != 0) {
        ::close(m_fd);
        throw fail("cannot be written (" + ErrnoText() + ")");
    }
    // Leaves room for a full chunk plus one frame, the most the buffer holds before Add flushes
    // it.
    m_buffer.reserve(kChunkBytes + kFrameSize);
    const std::vector<uint8_t> bytes = EncodeHeader(header);
    // Append feeds the header into the checksum as well as into the buffer.
    Append(bytes.data(), bytes.size());
    // The header reaches the file at once, so even a run with no frames leaves a file that reads
    // as an unfinished recording.
    Flush();
}

RecordingWriter::~RecordingWriter() {
    if (m_fd < 0) return;
    // An unfinished writer flushes its buffered whole frames, so the .part file reads as an
    // unfinished recording. A finished writer has already flushed and renamed. Closing the
    // descriptor also releases the flock.
    if (!m_finished) {
        try {
            Flush();
        } catch (const RecordingError&) {
            // The run already failed; what could be kept is kept.
        }
    }
    ::close(m_fd);
}

// Every byte passed through here is part of the checksum; only Finish writes the checksum itself
// around it.
void RecordingWriter::Append(const uint8_t* data, size_t size) {
    m_checksum.AddBytes(data, size);
    m_buffer.insert(m_buffer.end(), data, data + size);
}

void RecordingWriter::Add(const RecordedFrame& frame) {
    const size_t before = m_buffer.size();
    // Encodes straight into the buffer, then checksums just the new bytes, which has the effect of
    // Append without a copy.
    EncodeFrame(m_buffer, frame);
    m_checksum.AddBytes(m_buffer.data() + before, m_buffer.size() - before);
    ++m_count;
    // Full pieces go out at once, and at least every second what there is,
    // so a killed run loses at most its last second.
    const auto now = std::chrono::steady_clock::now();
    // 65536 / 53 means the buffer fills after about 1237 frames. At 60 frames a second the
    // one-second limit therefore flushes first.
    if (m_buffer.size() >= kChunkBytes || now - m_lastFlush >= kLongestUnflushed) {
        Flush();
        m_lastFlush = now;
    }
}

void RecordingWriter::Flush() {
    size_t done = 0;
    // Loops because write may write fewer bytes than asked, and retries a call cut by EINTR.
    while (done < m_buffer.size()) {
        const ssize_t wrote = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // Removes what was already written, so the buffer keeps only the bytes not yet in the
            // file.
            m_buffer.erase(m_buffer.begin(), m_buffer.begin() + ptrdiff_t(done));
            throw RecordingError("Recording " + m_path + ": cannot be written (" + ErrnoText() + ")");
        }
        done += size_t(wrote);
    }
    // The buffer is cleared only after every byte reached the file.
    m_buffer.clear();
}

void RecordingWriter::Finish() {
    // A second call does nothing, so the end record is written once.
    if (m_finished) return;
    std::vector<uint8_t> end(kEndMagic, kEndMagic + sizeof(kEndMagic));
    PutU64(end, m_count);
    // This goes through Append, so the end magic and the count are checksummed, as Open expects.
    Append(end.data(), end.size());
    // The checksum goes into the buffer directly, so it is not part of what it covers.
    PutU64(m_buffer, m_checksum.Value());
    Flush();
    // fdatasync comes first, so the data is on disk before the final name appears. rename then
    // replaces any file at path in one step.
    if (::fdatasync(m_fd) != 0 || ::rename(m_partPath.c_str(), m_path.c_str()) != 0)
        throw RecordingError("Recording " + m_path + ": cannot be written (" + ErrnoText() + ")");
    m_finished = true;
}

// Builds in memory the same bytes RecordingWriter writes to a file, with a single checksum pass at
// the end over everything before the checksum.
std::vector<uint8_t> EncodeRecording(const Recording& recording) {
    // Recording derives from RecordingHeader, so it can be passed as the header.
    std::vector<uint8_t> bytes = EncodeHeader(recording);
    for (const RecordedFrame& frame : recording.frames) EncodeFrame(bytes, frame);
    bytes.insert(bytes.end(), kEndMagic, kEndMagic + sizeof(kEndMagic));
    PutU64(bytes, recording.frames.size());
    StateHash checksum;
    checksum.AddBytes(bytes.data(), bytes.size());
    PutU64(bytes, checksum.Value());
    return bytes;
}

namespace {

Recording ReadAll(RecordingReader& reader) {
    Recording recording;
    // Assigns only the RecordingHeader base part of recording, leaving frames and finished to be
    // set separately.
    static_cast<RecordingHeader&>(recording) = reader.Header();
    recording.finished = reader.Finished();
    RecordedFrame frame;
    while (reader.Next(frame)) recording.frames.push_back(frame);
    return recording;
}

} // namespace

Recording DecodeRecording(const std::vector<uint8_t>& bytes, const std::string& name) {
    // reader keeps a reference to bytes, which stays valid for the whole call.
    RecordingReader reader(bytes, name);
    return ReadAll(reader);
}

void WriteRecording(const std::string& path, const Recording& recording) {
    // The file only appears at path once Finish renames the .part file.
    RecordingWriter writer(path, recording);
    for (const RecordedFrame& frame : recording.frames) writer.Add(frame);
    writer.Finish();
}

Recording ReadRecording(const std::string& path) {
    // The reader holds one frame at a time, but the returned Recording keeps every frame in
    // memory.
    RecordingReader reader(path);
    return ReadAll(reader);
}

} // namespace grm
