// The recording file: a round trip keeps every field, and a damaged file is
// refused with a message naming what is wrong.
#include "Core/Recording.h"

#include "Core/StateHash.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

grm::Recording SampleRecording() {
    grm::Recording recording;
    recording.seed = 0xC0FFEEu;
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

TEST(Recording, AFileRoundTripKeepsEveryField) {
    const grm::Recording recording = SampleRecording();
    const std::string path = test::OutputPath("recording_round_trip.grec");
    grm::WriteRecording(path, recording);
    const grm::Recording read = grm::ReadRecording(path);
    EXPECT_EQ(read.seed, recording.seed);
    EXPECT_EQ(read.frames, recording.frames);
    EXPECT_EQ(grm::EncodeRecording(recording).size(), 20u + 3u * 53u + 8u);
}

// Rewrites the checksum so that only the damage itself is judged.
void Reseal(std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> body(bytes.begin(), bytes.end() - 8);
    grm::StateHash hash;
    hash.AddBytes(body.data(), body.size());
    for (int i = 0; i < 8; ++i) bytes[bytes.size() - 8 + size_t(i)] = uint8_t(hash.Value() >> (8 * i));
}

TEST(Recording, ADamagedFileIsRefusedWithItsReason) {
    const std::vector<uint8_t> good = grm::EncodeRecording(SampleRecording());
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        std::string message;
    };
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "not a Grelm recording"},
        {"other file", [](auto& b) { b[0] = 'P'; }, "not a Grelm recording"},
        {"newer version", [](auto& b) { b[8] = 2; }, "version 2 is not supported (this game reads version 1)"},
        {"truncated", [](auto& b) { b.resize(b.size() - 30); }, "truncated (3 frames announced, 157 of 187 bytes present)"},
        {"huge count", [](auto& b) { b[16] = b[17] = b[18] = b[19] = 0xFF; }, "truncated (4294967295 frames announced"},
        {"trailing bytes", [](auto& b) { b.push_back(0); }, "has 1 bytes too many"},
        {"flipped bit", [](auto& b) { b[40] ^= 4; }, "corrupt (checksum mismatch)"},
        {"NaN dt", [](auto& b) { b[20 + 53 + 3] = 0x7F; b[20 + 53 + 2] = 0xC0; Reseal(b); }, "frame 1 holds values no run produces"},
        {"unknown button bits", [](auto& b) { b[20 + 28 + 1] = 1; Reseal(b); }, "frame 0 holds values no run produces"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        try {
            grm::DecodeRecording(bytes, "run.grec");
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const grm::RecordingError& error) {
            EXPECT_NE(std::string(error.what()).find("Recording run.grec: " + c.message), std::string::npos)
                << c.what << ": " << error.what();
        }
    }
    EXPECT_THROW(grm::ReadRecording(test::OutputPath("no_such_recording.grec")), grm::RecordingError);
}

} // namespace
