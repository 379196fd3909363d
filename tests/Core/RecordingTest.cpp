// The recording file: a round trip keeps every field; a damaged file, or a
// path that is no regular file, is refused with a message naming what is
// wrong, in bounded time and memory; a file is written as the run goes, a
// second writer of the same path is refused, and a run that never finished
// leaves its whole frames readable.
#include "Core/Recording.h"

#include "Core/StateHash.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr size_t HeaderBytes = 25 + 5; // fixed part and the version text "1.2.3"
constexpr size_t FrameBytes = grm::Recording::FrameBytes;
constexpr size_t EndBytes = 24;

grm::Recording SampleRecording() {
    grm::Recording recording;
    recording.seed = 0xC0FFEEu;
    recording.fingerprint = 0xFEEDFACECAFEBEEFull;
    recording.build = "1.2.3";
    for (int i = 0; i < 3; ++i) {
        grm::RecordedFrame frame;
        frame.dt = 16.0f + float(i);
        frame.input.move = {1.0f, -1.0f};
        frame.input.aim = {0.6f, 0.8f};
        frame.input.cursor = {960.5f, 12.0f};
        frame.input.fire = grm::ButtonDown | grm::ButtonPressed;
        frame.input.screenKey = grm::ButtonReleased;
        frame.input.guiClicked = i == 1;
        frame.input.guiReleased = i == 2;
        frame.hash = 0x0123456789ABCDEFull + uint64_t(i);
        recording.frames.push_back(frame);
    }
    return recording;
}

void ExpectRefused(const std::function<void()>& read, const std::string& message, const std::string& what) {
    try {
        read();
        ADD_FAILURE() << what << " was accepted";
    } catch (const grm::RecordingError& error) {
        EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << what << ": " << error.what();
    }
}

TEST(Recording, AFileRoundTripKeepsEveryField) {
    const grm::Recording recording = SampleRecording();
    const std::string path = test::OutputPath("recording_round_trip.grec");
    grm::WriteRecording(path, recording);
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    const grm::Recording read = grm::ReadRecording(path);
    EXPECT_EQ(read.seed, recording.seed);
    EXPECT_EQ(read.fingerprint, recording.fingerprint);
    EXPECT_EQ(read.build, recording.build);
    EXPECT_TRUE(read.finished);
    EXPECT_EQ(read.frames, recording.frames);
    const std::vector<uint8_t> bytes = grm::EncodeRecording(recording);
    EXPECT_EQ(bytes.size(), HeaderBytes + 3 * FrameBytes + EndBytes);
    EXPECT_EQ(std::filesystem::file_size(path), bytes.size()); // the streamed file is the encoded one
}

// Files written by another writer (the fuzz seeds, made by a script) read back.
TEST(Recording, FixtureFilesRead) {
    const grm::Recording three = grm::ReadRecording(test::FixturePath("recordings/three_frames.grec"));
    EXPECT_TRUE(three.finished);
    EXPECT_EQ(three.seed, 7u);
    EXPECT_EQ(three.build, "0.1.0");
    ASSERT_EQ(three.frames.size(), 3u);
    EXPECT_EQ(three.frames[2].dt, 18.0f);
    EXPECT_EQ(three.frames[2].hash, 0xABCDEF02u);
    EXPECT_TRUE(grm::ReadRecording(test::FixturePath("recordings/no_frames.grec")).frames.empty());
    const grm::Recording cut = grm::ReadRecording(test::FixturePath("recordings/unfinished.grec"));
    EXPECT_FALSE(cut.finished);
    EXPECT_EQ(cut.frames.size(), 3u);
}

// Rewrites the checksum so that only the damage itself is judged.
void Reseal(std::vector<uint8_t>& bytes) {
    grm::StateHash hash;
    hash.AddBytes(bytes.data(), bytes.size() - 8);
    for (int i = 0; i < 8; ++i) bytes[bytes.size() - 8 + size_t(i)] = uint8_t(hash.Value() >> (8 * i));
}

TEST(Recording, ADamagedFileIsRefusedWithItsReason) {
    const std::vector<uint8_t> good = grm::EncodeRecording(SampleRecording());
    const size_t frame0 = HeaderBytes, frame1 = HeaderBytes + FrameBytes, end = good.size() - EndBytes;
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        std::string message;
    };
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "not a Grelm recording"},
        {"other file", [](auto& b) { b[0] = 'P'; }, "not a Grelm recording"},
        {"older version", [](auto& b) { b[8] = 1; }, "version 1 is not supported (this game reads version 2)"},
        {"header cut short", [](auto& b) { b.resize(20); }, "truncated (header cut short)"},
        {"version text too long", [](auto& b) { b[24] = 200; }, "damaged header (a version text of 200 bytes)"},
        {"huge count", [=](auto& b) { std::memset(&b[end + 8], 0xFF, 8); Reseal(b); },
         "corrupt (the end record announces 18446744073709551615 frames"},
        {"one frame missing", [=](auto& b) { b.erase(b.begin() + ptrdiff_t(frame1), b.begin() + ptrdiff_t(frame1 + FrameBytes)); },
         "corrupt (the end record announces 3 frames"},
        {"bytes after the end", [](auto& b) { b.push_back(0); }, "has bytes after its end record"},
        {"flipped bit", [](auto& b) { b[40] ^= 4; }, "corrupt (checksum mismatch)"},
        {"NaN dt", [=](auto& b) { b[frame1 + 3] = 0x7F; b[frame1 + 2] = 0xC0; Reseal(b); }, "frame 1 holds values no run produces"},
        {"negative dt", [=](auto& b) { b[frame1 + 3] |= 0x80; Reseal(b); }, "frame 1 holds values no run produces"},
        {"absurd dt", [=](auto& b) { b[frame0 + 3] = 0x4F; Reseal(b); }, "frame 0 holds values no run produces"},
        {"unknown button bits", [=](auto& b) { b[frame0 + 28 + 1] = 1; Reseal(b); }, "frame 0 holds values no run produces"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        ExpectRefused([&] { grm::DecodeRecording(bytes, "run.grec"); }, "Recording run.grec: " + c.message, c.what);
    }
}

// A run cut off mid-frame: the whole frames before the cut read back.
TEST(Recording, AnUnfinishedFileGivesItsWholeFrames) {
    const grm::Recording recording = SampleRecording();
    std::vector<uint8_t> bytes = grm::EncodeRecording(recording);
    bytes.resize(HeaderBytes + 2 * FrameBytes + 20);
    const grm::Recording read = grm::DecodeRecording(bytes, "cut.grec");
    EXPECT_FALSE(read.finished);
    ASSERT_EQ(read.frames.size(), 2u);
    EXPECT_EQ(read.frames[1], recording.frames[1]);
}

// Paths that are no recording file end at once with the path named, and a
// file announcing more than it holds is never read into memory whole.
TEST(Recording, PathsThatAreNoRegularFileAreRefusedAtOnce) {
    const std::string dir = test::OutputPath("recording_dir");
    std::filesystem::create_directories(dir);
    const std::string fifo = test::OutputPath("recording_fifo");
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {dir, fifo, std::string("/dev/zero")})
        ExpectRefused([&] { grm::RecordingReader reader(path); }, "Recording " + path + ": not a regular file", path);
    ExpectRefused([] { grm::RecordingReader reader(test::OutputPath("no_such_recording.grec")); }, "cannot be opened",
                  "a missing file");

    // 2^31 bytes, nearly all a hole: read frame by frame, the first zero
    // frame arrives without the rest being read.
    const std::string sparse = test::OutputPath("recording_sparse.grec");
    {
        grm::Recording empty = SampleRecording();
        empty.frames.clear();
        std::vector<uint8_t> header = grm::EncodeRecording(empty);
        header.resize(HeaderBytes);
        std::FILE* file = std::fopen(sparse.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(header.data(), 1, header.size(), file);
        std::fclose(file);
        std::filesystem::resize_file(sparse, uint64_t(1) << 31);
    }
    grm::RecordingReader reader(sparse);
    EXPECT_FALSE(reader.Finished());
    EXPECT_EQ(reader.FrameCount(), ((uint64_t(1) << 31) - HeaderBytes) / FrameBytes);
    grm::RecordedFrame frame;
    ASSERT_TRUE(reader.Next(frame));
    EXPECT_EQ(frame.hash, 0u);
    std::filesystem::remove(sparse);
}

TEST(Recording, AWriterStreamsLocksAndLeavesWholeFramesWhenCutOff) {
    const grm::Recording recording = SampleRecording();
    ExpectRefused([&] { grm::RecordingWriter writer("/nonexistent/dir/x", recording); },
                  "Recording /nonexistent/dir/x: cannot be written (No such file or directory)", "a missing folder");
    const std::string dir = test::OutputPath("recording_dir");
    std::filesystem::create_directories(dir);
    ExpectRefused([&] { grm::RecordingWriter writer(dir, recording); }, "not a regular file", "a folder");

    const std::string path = test::OutputPath("recording_two_writers.grec");
    std::filesystem::remove(path);
    {
        grm::RecordingWriter first(path, recording);
        ExpectRefused([&] { grm::RecordingWriter second(path, recording); },
                      "Recording " + path + ": another run is recording into it", "a second writer");
        for (const grm::RecordedFrame& frame : recording.frames) first.Add(frame);
        EXPECT_FALSE(std::filesystem::exists(path)); // a reader never sees half a file
        first.Finish();
    }
    EXPECT_EQ(grm::ReadRecording(path).frames, recording.frames);

    // A writer that never finishes (the run failed) leaves its frames in "<path>.part".
    const std::string cut = test::OutputPath("recording_cut.grec");
    std::filesystem::remove(cut);
    std::filesystem::remove(cut + ".part");
    {
        grm::RecordingWriter writer(cut, recording);
        for (const grm::RecordedFrame& frame : recording.frames) writer.Add(frame);
    }
    EXPECT_FALSE(std::filesystem::exists(cut));
    const grm::Recording partial = grm::ReadRecording(cut + ".part");
    EXPECT_FALSE(partial.finished);
    EXPECT_EQ(partial.frames, recording.frames);
}

} // namespace
