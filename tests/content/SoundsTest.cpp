// The game's music and effects, decoded the way the game decodes them
// (SDL2_mixer with libmpg123 at a 44.1 kHz device).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Sample rate of the mixer device and the divisor that turns frame counts into seconds; SetUp
// checks that the device really opened at this rate, so every decoded chunk is at it too.
constexpr int kRate = 44100;

// A sound file with the range its decoded length in seconds must fall inside.
struct Track {
    const char* file;
    double minSeconds;
    double maxSeconds;
};

// Lets gtest print a parameter as its file path in test output instead of raw bytes.
void PrintTo(const Track& track, std::ostream* os)
{
    *os << track.file;
}

const Track kMusic[] = {
    {"resources/quorvane-medieval-loop-one.mp3", 45.0, 120.0},
    {"resources/quorvane-battle-of-the-creek.mp3", 45.0, 120.0},
};
const Track kEffects[] = {
    {"resources/sfx-spell-ray-fire.mp3", 0.1, 1.5},
    {"resources/sfx-magic2.mp3", 0.1, 1.5},
    {"resources/sfx-magic4.mp3", 0.5, 3.0},
};

// Decoded 16-bit stereo frames.
struct Pcm {
    std::vector<int16_t> left;
    std::vector<int16_t> right;
    // Frames per channel over the rate: 88200 frames give 2.0 seconds.
    double Seconds() const { return static_cast<double>(left.size()) / kRate; }
};

class SoundFile : public ::testing::TestWithParam<Track> {
protected:
    // The game's mixer set-up: a 44.1 kHz stereo device (SDL's dummy driver here).
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        // Signed 16-bit samples in native byte order, two channels, 1024-sample buffer;
        // Mix_LoadWAV converts chunks to this format, which is the layout Decode reads.
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        // Set only after the open succeeds, because a failing ASSERT leaves SetUp early and
        // TearDown must then skip Mix_CloseAudio.
        m_open = true;
        int rate = 0;
        Uint16 format = 0;
        int channels = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        // The device may be granted another spec than asked for, so it is checked.
        ASSERT_EQ(rate, kRate);
        ASSERT_EQ(channels, 2);
    }
    void TearDown() override
    {
        if (m_open) {
            Mix_CloseAudio();
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    static Pcm Decode(const std::string& path)
    {
        Pcm pcm;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        EXPECT_NE(chunk, nullptr) << path << ": " << Mix_GetError();
        if (chunk == nullptr) {
            return pcm;
        }
        const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        // alen counts bytes and a stereo frame is two 16-bit samples (4 bytes), left then right; a
        // trailing partial frame is dropped.
        const size_t frames = chunk->alen / 4;
        for (size_t i = 0; i < frames; ++i) {
            pcm.left.push_back(samples[2 * i]);
            pcm.right.push_back(samples[2 * i + 1]);
        }
        Mix_FreeChunk(chunk);
        return pcm;
    }

private:
    bool m_open = false;
};

// Root mean square as a fraction of full scale: a constant ±16384 gives 0.5. Reading stops at the
// end of the vector, but the sum is still divided by count.
double Rms(const std::vector<int16_t>& s, size_t from, size_t count)
{
    double sum = 0.0;
    for (size_t i = from; i < from + count && i < s.size(); ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return std::sqrt(sum / static_cast<double>(count)) / 32768.0;
}

// The first MPEG audio frame header after an optional ID3v2 tag, and the
// bytes of that frame (where encoders put the Xing/Info and LAME tags).
struct FirstFrame {
    bool found = false;
    int version = 0;  // 3 = MPEG-1
    int layer = 0;    // 1 = Layer III
    int rateIndex = -1;
    std::string bytes;
};

FirstFrame ReadFirstFrame(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    FirstFrame frame;
    size_t pos = 0;
    // An ID3v2 size is syncsafe, 7 bits per byte, and excludes the 10-byte header: size bytes 00
    // 00 02 01 give 2 << 7 | 1 = 257, so the frame is looked for at byte 267.
    if (data.size() >= 10 && data.compare(0, 3, "ID3") == 0) {
        const auto b = [&](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(data[i]) & 0x7F); };
        pos = 10 + (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9));
    }
    if (pos + 4 > data.size()) {
        return frame;
    }
    const auto* h = reinterpret_cast<const unsigned char*>(data.data() + pos);
    // Frame sync is eleven set bits: all of byte 0 and the top three of byte 1.
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) {
        return frame;
    }
    frame.found = true;
    // Version is bits 4-3 of byte 1, layer bits 2-1; the rate index is bits 3-2 of byte 2.
    frame.version = (h[1] >> 3) & 3;
    frame.layer = (h[1] >> 1) & 3;
    frame.rateIndex = (h[2] >> 2) & 3;
    // substr stops at the end of the file, so a short file yields fewer bytes to search for the
    // tags.
    frame.bytes = data.substr(pos, 1044);
    return frame;
}

// Separate fixture names over the same mixer set-up, so the seam and effect tests are instantiated
// only with music or only with effects.
class MusicLoop : public SoundFile {};
class Effect : public SoundFile {};

TEST_P(SoundFile, IsMpeg1Layer3At44100WithGaplessTag)
{
    const FirstFrame frame = ReadFirstFrame(GetParam().file);
    ASSERT_TRUE(frame.found) << GetParam().file << " does not start with an MPEG frame";
    EXPECT_EQ(frame.version, 3);
    EXPECT_EQ(frame.layer, 1);
    EXPECT_EQ(frame.rateIndex, 0) << "MPEG-1 sample rate index 0 is 44100 Hz";
    // The info frame carries the encoder delay and padding that gapless
    // decoding needs ("Info" for constant bit rate, "Xing" for variable).
    const bool info = frame.bytes.find("Info") != std::string::npos || frame.bytes.find("Xing") != std::string::npos;
    EXPECT_TRUE(info) << "no Xing/Info frame";
    EXPECT_NE(frame.bytes.find("LAME"), std::string::npos) << "no LAME tag with delay and padding";
}

TEST_P(SoundFile, DecodesToTheExpectedLengthWithoutClipping)
{
    const Track& track = GetParam();
    const Pcm pcm = Decode(track.file);
    ASSERT_FALSE(pcm.left.empty());
    EXPECT_GE(pcm.Seconds(), track.minSeconds);
    EXPECT_LE(pcm.Seconds(), track.maxSeconds);

    int peak = 0;
    // The peak is taken over both channels; abs on int turns -32768 into 32768, which fails the
    // clipping check.
    for (const std::vector<int16_t>* channel : {&pcm.left, &pcm.right}) {
        for (int16_t s : *channel) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
    }
    EXPECT_LT(peak, 32767) << "samples reach full scale (clipping)";
    // 32768 / 4 is 8192, a quarter of full scale.
    EXPECT_GT(peak, 32768 / 4) << "the sound is nearly silent";
}

TEST_P(MusicLoop, HasNoGapAndNoJumpAtTheSeam)
{
    const Pcm pcm = Decode(GetParam().file);
    ASSERT_GT(pcm.left.size(), static_cast<size_t>(kRate));
    for (const std::vector<int16_t>* channel : {&pcm.left, &pcm.right}) {
        const std::vector<int16_t>& s = *channel;
        int largestStep = 0;
        for (size_t i = 1; i < s.size(); ++i) {
            // The difference is computed in int, so opposite full-scale samples cannot overflow.
            largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        }
        // The step the decoder makes when playback wraps from the last sample back to the first.
        const int seam = std::abs(s.front() - s.back());
        EXPECT_LE(seam, largestStep) << "the loop point jumps more than anything inside the track";
        // Silence at either end would mean the encoder's delay or padding
        // was decoded too: the loop would stutter.
        const size_t window = kRate / 50;
        // The window is 882 frames (20 ms); 0.01 of full scale is about 328 in sample units.
        EXPECT_GT(Rms(s, 0, window), 0.01) << "silent start";
        EXPECT_GT(Rms(s, s.size() - window, window), 0.01) << "silent end";
    }
}

TEST_P(Effect, StartsAtOnceAndEndsInSilence)
{
    const Pcm pcm = Decode(GetParam().file);
    // At least 4410 frames, so the 2646-frame (60 ms) onset scan below stays in range.
    ASSERT_GT(pcm.left.size(), static_cast<size_t>(kRate / 10));
    int early = 0;
    for (size_t i = 0; i < static_cast<size_t>(kRate * 0.06); ++i) {
        early = std::max({early, std::abs(static_cast<int>(pcm.left[i])), std::abs(static_cast<int>(pcm.right[i]))});
    }
    EXPECT_GT(early, 32768 / 4) << "the effect takes more than 60 ms to be heard";
    // 441 frames (10 ms); 0.003 of full scale is about 98 in sample units.
    const size_t tail = kRate / 100;
    EXPECT_LT(Rms(pcm.left, pcm.left.size() - tail, tail), 0.003) << "the effect is cut off";
    EXPECT_LT(Rms(pcm.right, pcm.right.size() - tail, tail), 0.003) << "the effect is cut off";
}

// "resources/sfx-magic2.mp3" becomes "sfx_magic2": path and extension removed and hyphens turned
// into underscores, since gtest names allow only letters, digits and underscores.
std::string TrackName(const ::testing::TestParamInfo<Track>& info)
{
    std::string name = info.param.file;
    name = name.substr(name.rfind('/') + 1);
    name = name.substr(0, name.find('.'));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// SoundFile runs under two prefixes, so its format and decode tests cover all five files.
INSTANTIATE_TEST_SUITE_P(Music, SoundFile, ::testing::ValuesIn(kMusic), TrackName);
INSTANTIATE_TEST_SUITE_P(Effects, SoundFile, ::testing::ValuesIn(kEffects), TrackName);
INSTANTIATE_TEST_SUITE_P(Music, MusicLoop, ::testing::ValuesIn(kMusic), TrackName);
INSTANTIATE_TEST_SUITE_P(Effects, Effect, ::testing::ValuesIn(kEffects), TrackName);

} // namespace
