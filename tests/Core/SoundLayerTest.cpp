// The sound layer heard through SDL's "disk" audio driver, which writes what
// was mixed to a file: the tests check what really reached the output.
#include "Core/GameStateManager.h"
#include "Core/SoundLayer.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Sample rate used for the written tones and for turning seconds into output frames.
constexpr int kRate = 44100;

// A 16-bit stereo WAV of a sine tone.
std::string WriteTone(const std::string& name, float seconds, float amplitude, float frequency) {
    std::string path = test::OutputPath(name);
    // 0.1 s gives 4410 frames, and each frame is written as two samples, one per channel.
    int frames = static_cast<int>(seconds * kRate);
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        // 6.2831853 is 2π; amplitude 0.25 peaks near 8191, and 0.5 near 16383.
        auto v = static_cast<int16_t>(amplitude * 32767.0f * std::sin(6.2831853f * frequency * i / kRate));
        samples.push_back(v);
        samples.push_back(v);
    }
    // Two bytes per sample: 0.1 s is 8820 samples, or 17640 bytes.
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes, which is the 36 header bytes that
    // follow plus the data.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // A 16-byte format chunk: PCM (1), 2 channels, kRate, kRate*4 bytes a second, 4-byte frames
    // and 16 bits a sample.
    u32(16);
    u16(1);
    u16(2);
    u32(kRate);
    u32(kRate * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
    return path;
}

// Runs a scenario against a sound system whose output goes to a raw file of
// 16-bit stereo frames, and returns the left channel of that output.
class DiskOutput {
public:
    // The environment is set before the System is built, so that it opens the disk driver writing
    // to this path. Removing the old file first means FileFrames counts only this run's output.
    explicit DiskOutput(const std::string& name, grm::sound::Output output = grm::sound::Output::Device)
        : m_path(test::OutputPath(name + ".raw")) {
        std::remove(m_path.c_str());
        SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
        SDL_setenv("SDL_DISKAUDIOFILE", m_path.c_str(), 1);
        SDL_setenv("SDL_DISKAUDIODELAY", "5", 1); // faster than real time
        system = std::make_unique<grm::sound::System>(32, output);
    }
    // Later tests that build a System get the silent dummy driver instead of writing files.
    ~DiskOutput() { SDL_setenv("SDL_AUDIODRIVER", "dummy", 1); }

    // Lets the mixer produce at least `seconds` more of output.
    void Advance(float seconds) {
        // The loop waits at most 2000 times 5 ms, about 10 s, and keeps calling Update while the
        // mixer writes.
        size_t target = FileFrames() + static_cast<size_t>(seconds * kRate);
        for (int i = 0; i < 2000 && FileFrames() < target; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            system->Update();
        }
    }
    size_t FileFrames() const {
        // Opened at the end, tellg gives the byte size; four bytes make one stereo 16-bit frame,
        // and a file not yet written counts as 0.
        std::ifstream in(m_path, std::ios::binary | std::ios::ate);
        return in ? static_cast<size_t>(in.tellg()) / 4 : 0;
    }
    std::vector<int16_t> Finish() {
        // The System is destroyed before the file is read, so nothing more is mixed into it during
        // the read.
        system.reset();
        std::ifstream in(m_path, std::ios::binary);
        // Built from char iterators, this holds one element per byte, so its size is the file's
        // byte count and raw gets one sample per two bytes.
        std::vector<int16_t> stereo((std::istreambuf_iterator<char>(in)), {});
        std::vector<int16_t> raw(stereo.size() / 2);
        std::ifstream again(m_path, std::ios::binary);
        again.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size() * 2));
        std::vector<int16_t> left;
        // Even positions are the left channel and odd positions the right.
        for (size_t i = 0; i + 1 < raw.size(); i += 2) left.push_back(raw[i]);
        return left;
    }

    // Public so that each test drives the System directly.
    std::unique_ptr<grm::sound::System> system;

private:
    std::string m_path;
};

int Peak(const std::vector<int16_t>& s, size_t from, size_t to) {
    int peak = 0;
    // The end is clamped to the sample count, so callers may pass a bound past it.
    for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
}

// First and last frame that is not silent.
std::pair<size_t, size_t> Audible(const std::vector<int16_t>& s) {
    // Silence is any level up to 200; with nothing audible, first stays at size and last stays at
    // 0.
    size_t first = s.size(), last = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::abs(static_cast<int>(s[i])) > 200) {
            first = std::min(first, i);
            last = i;
        }
    }
    return {first, last};
}

TEST(SoundLayer, LoopingTrackKeepsSoundingPastItsLength) {
    std::string tone = WriteTone("loop.wav", 0.1f, 0.25f, 440.0f);
    DiskOutput out("loop");
    ASSERT_EQ(out.system->DriverName(), "disk");
    grm::sound::Sound track = out.system->PlaySound(tone);
    // The count is far beyond what the test plays, so the 0.1 s tone should still be looping when
    // it is checked.
    track.SetLoopCount(100000);
    out.system->Update();
    out.Advance(0.6f);
    EXPECT_TRUE(track.IsPlaying());
    auto samples = out.Finish();
    auto [first, last] = Audible(samples);
    // Without audible output, first equals size and the subtraction below would wrap.
    ASSERT_LT(first, samples.size());
    // 0.45 s is 19845 frames, four and a half times the tone's length.
    EXPECT_GT(last - first, static_cast<size_t>(0.45f * kRate)) << "sounded for more than four times its length";
}

// A muted system opens no device even where one is configured (here the
// disk driver), yet sounds still start, play their length and end.
TEST(SoundLayer, MutedSystemOpensNoDeviceButSoundsStillPlayAndEnd) {
    std::string tone = WriteTone("muted.wav", 0.1f, 0.5f, 440.0f);
    DiskOutput out("muted", grm::sound::Output::Muted);
    // Muted output reports the dummy driver even though the environment asks for disk.
    EXPECT_EQ(out.system->DriverName(), "dummy");
    grm::sound::Sound sound = out.system->PlaySound(tone);
    sound.SetLoopCount(1);
    out.system->Update();
    EXPECT_TRUE(sound.IsPlaying());
    // Up to 400 waits of 5 ms, 2 s in all, for a 0.1 s sound to end.
    for (int i = 0; i < 400 && sound.IsPlaying(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        out.system->Update();
    }
    EXPECT_FALSE(sound.IsPlaying()) << "a muted sound ends after its length";
    EXPECT_EQ(out.system->LiveSoundCount(), 0);
    // The constructor removed the old file and nothing opened it again, so its size reads as 0.
    EXPECT_EQ(out.FileFrames(), 0u) << "nothing reached the configured output";
}

TEST(SoundLayer, GroupVolumeHalvesTheLevel) {
    std::string tone = WriteTone("volume.wav", 0.1f, 0.5f, 440.0f);
    int peaks[2];
    const float volumes[2] = {1.0f, 0.5f};
    for (int i = 0; i < 2; ++i) {
        DiskOutput out("volume" + std::to_string(i));
        grm::sound::Sound sound = out.system->PlaySound(tone);
        // The volume is set on the sound's group, not on the sound, before the first Update.
        sound.GetSoundGroup().SetVolume(volumes[i]);
        sound.SetLoopCount(1);
        out.system->Update();
        out.Advance(0.3f);
        auto samples = out.Finish();
        peaks[i] = Peak(samples, 0, samples.size());
    }
    // A 0.5 tone peaks near 16383 at full volume; this guard makes sure something played before
    // the ratio is taken.
    ASSERT_GT(peaks[0], 10000);
    EXPECT_NEAR(static_cast<double>(peaks[1]) / peaks[0], 0.5, 0.02);
}

TEST(SoundLayer, OverlappingEffectsDoNotCutEachOtherOff) {
    std::string tone = WriteTone("effect.wav", 0.2f, 0.2f, 440.0f);
    DiskOutput single("single");
    single.system->PlaySound(tone).SetLoopCount(1);
    single.system->Update();
    single.Advance(0.4f);
    auto one = single.Finish();

    DiskOutput both("both");
    // Both start in the same Update, so their samples line up and add: a 0.2 tone peaking near
    // 6553 sums to about 13106, still below clipping.
    both.system->PlaySound(tone).SetLoopCount(1);
    both.system->PlaySound(tone).SetLoopCount(1);
    both.system->Update();
    EXPECT_EQ(both.system->LiveSoundCount(), 2);
    both.Advance(0.4f);
    auto two = both.Finish();

    auto [firstOne, lastOne] = Audible(one);
    auto [firstTwo, lastTwo] = Audible(two);
    EXPECT_NEAR(static_cast<double>(Peak(two, 0, two.size())) / Peak(one, 0, one.size()), 2.0, 0.05)
        << "the two effects are mixed together";
    // The audible spans must match within 441 frames, a hundredth of a second.
    EXPECT_NEAR(static_cast<double>(lastTwo - firstTwo), static_cast<double>(lastOne - firstOne), 0.01 * kRate)
        << "neither effect was cut short";
}

TEST(SoundLayer, ReleasedTrackFallsSilentAndIsFreed) {
    std::string tone = WriteTone("release.wav", 0.1f, 0.25f, 440.0f);
    DiskOutput out("release");
    grm::sound::Sound track = out.system->PlaySound(tone);
    track.SetLoopCount(0); // until released
    out.system->Update();
    out.Advance(0.3f);
    // The frame count written at release splits the output into before and after.
    size_t releasedAt = out.FileFrames();
    track.Release();
    EXPECT_FALSE(track.IsPlaying());
    EXPECT_EQ(out.system->LiveSoundCount(), 0);
    track.Release(); // stale: does nothing
    // A call through the released handle must not bring the track back.
    track.GetSoundGroup().SetVolume(1.0f);
    out.Advance(0.3f);
    auto samples = out.Finish();
    EXPECT_GT(Peak(samples, 0, releasedAt), 5000);
    // Allow for the mixer's buffers that were already queued at release.
    EXPECT_EQ(Peak(samples, releasedAt + 4096, samples.size()), 0);
}

TEST(SoundLayer, MissingFileIsSilentAndNamedInOneWarning) {
    test::LogCapture log;
    DiskOutput out("missing");
    grm::sound::Sound a = out.system->PlaySound("./no/such/file.mp3");
    // The same missing file asked for twice yields one warning in total, and neither handle plays.
    grm::sound::Sound b = out.system->PlaySound("./no/such/file.mp3");
    a.SetLoopCount(1);
    out.system->Update();
    out.system->Update();
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_FALSE(b.IsPlaying());
    EXPECT_EQ(out.system->LiveSoundCount(), 0);
    EXPECT_EQ(log.Messages(), (std::vector<std::pair<int, std::string>>{
                                  {grm::LogWarning, "Cannot play sound \"./no/such/file.mp3\": the file is missing"}}));
}

TEST(SoundLayer, AFileThatIsNotASoundIsNamedWithTheDecoderReason) {
    std::string path = test::OutputPath("not-a-sound.mp3");
    // Text written into a file with a sound extension, so that the decoder itself rejects it.
    std::ofstream(path) << "plain text, not audio";
    test::LogCapture log;
    DiskOutput out("not-a-sound");
    out.system->PlaySound(path);
    ASSERT_EQ(log.Messages().size(), 1u);
    const std::string prefix = "Cannot play sound \"" + path + "\": ";
    // rfind at position 0 tests that the message starts with the prefix.
    EXPECT_EQ(log.Messages()[0].second.rfind(prefix, 0), 0u) << log.Messages()[0].second;
    EXPECT_GT(log.Messages()[0].second.size(), prefix.size()) << "the decoder's reason follows";
    // The reason must not be a "NULL src" message.
    EXPECT_EQ(log.Messages()[0].second.find("NULL src"), std::string::npos);
}

TEST(SoundLayer, PreloadedFilesWaitForTheSecondUpdateThenDecodeInTheBackground) {
    std::string first = WriteTone("queued-first.wav", 0.1f, 0.25f, 440.0f);
    std::string second = WriteTone("queued-second.wav", 0.1f, 0.25f, 660.0f);
    DiskOutput out("queued");
    out.system->Preload(first);
    out.system->Preload(second);
    out.system->Update(); // the first frame: nothing competes with it
    // After one Update neither file is decoded, because the queue waits for the second.
    EXPECT_FALSE(out.system->IsDecoded(first));
    EXPECT_FALSE(out.system->IsDecoded(second));
    // Up to 1000 updates of 5 ms each; the loop stops once the second file, last in the queue, is
    // decoded.
    for (int update = 0; update < 1000 && !out.system->IsDecoded(second); ++update) {
        out.system->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(out.system->IsDecoded(first));
    EXPECT_TRUE(out.system->IsDecoded(second)) << "the queue runs to its end, one file after the other";
    EXPECT_EQ(out.system->LiveSoundCount(), 0) << "preloading plays nothing";
}

TEST(SoundLayer, AQueuedFilePlayedEarlyDecodesFirstAndClosingWaitsForTheDecoder) {
    // Five rounds, each ending with the System destroyed while the menu track may still be
    // decoding.
    for (int round = 0; round < 5; ++round) {
        grm::sound::System system(8, grm::sound::Output::Muted);
        system.Preload(grm::MenuMusicPath);
        system.Preload(grm::BattleMusicPath);
        // Playing a queued file moves it to the front of the queue, so it decodes before the menu
        // track that was queued earlier.
        grm::sound::Sound battle = system.PlaySound(grm::BattleMusicPath);
        system.Update();
        system.Update(); // the queue starts, with the file played first
        // Two updates only start the queue; the decode has not finished yet.
        EXPECT_FALSE(system.IsDecoded(grm::BattleMusicPath));
        for (int update = 0; update < 2000 && !battle.IsPlaying(); ++update) {
            system.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(battle.IsPlaying()) << "the sound starts once its file is decoded";
        EXPECT_FALSE(system.IsDecoded(grm::MenuMusicPath)) << "the other file decodes after it";
        // The system closes while the menu track decodes: the decoder needs
        // the mixer open until it is done.
    }
}

TEST(SoundLayer, PreloadDecodesOnceAndPlayingLaterReusesIt) {
    std::string tone = WriteTone("preload.wav", 0.1f, 0.25f, 440.0f);
    test::LogCapture log;
    DiskOutput out("preload");
    out.system->Preload(tone);
    out.system->Preload("./no/such/track.mp3");
    out.system->FinishDecoding(); // both decode on a worker thread
    // FinishDecoding has returned, so both results are settled and can be checked at once.
    EXPECT_TRUE(out.system->IsDecoded(tone));
    EXPECT_FALSE(out.system->IsDecoded("./no/such/track.mp3"));
    EXPECT_EQ(out.system->LiveSoundCount(), 0) << "preloading plays nothing";
    // The file is gone by the time it is played: the decoded copy plays.
    std::remove(tone.c_str());
    grm::sound::Sound sound = out.system->PlaySound(tone);
    sound.SetLoopCount(1);
    // Playing the missing track again adds no second warning, as the count below checks.
    out.system->PlaySound("./no/such/track.mp3");
    out.system->Update();
    out.Advance(0.2f);
    auto samples = out.Finish();
    EXPECT_GT(Peak(samples, 0, samples.size()), 5000);
    EXPECT_EQ(log.Messages().size(), 1u) << "the missing track was reported once, at preload";
}

// A path that names no sound file gets a message that says what it is; a
// file over the cap is refused before it is decoded.
TEST(SoundLayer, AFolderOrAnOversizedFileIsNamedForWhatItIs) {
    // A folder with a sound extension, so the path alone does not reveal what it is.
    const std::string folder = test::OutputPath("folder.mp3");
    std::filesystem::create_directories(folder);
    const std::string huge = test::OutputPath("huge.mp3");
    std::filesystem::remove(huge);
    std::ofstream(huge) << "ID3";
    std::filesystem::resize_file(huge, grm::sound::MaxSoundFileBytes + 1); // sparse: nothing written
    test::LogCapture log;
    DiskOutput out("refused");
    out.system->PlaySound(folder);
    out.system->PlaySound(huge);
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0].second, "Cannot play sound \"" + folder + "\": it is a directory, not a sound file");
    EXPECT_EQ(log.Messages()[1].second,
              "Cannot play sound \"" + huge + "\": the file is 16777217 bytes, over the 16 MiB a sound may have");
    std::filesystem::remove(huge);
}

TEST(SoundLayer, FinishedEffectsAreFreed) {
    std::string tone = WriteTone("short.wav", 0.05f, 0.25f, 440.0f);
    DiskOutput out("finished");
    grm::sound::Sound effect = out.system->PlaySound(tone);
    // One play of a 0.05 s effect; after 0.3 s of output and one more Update it is gone.
    effect.SetLoopCount(1);
    out.system->Update();
    out.Advance(0.3f);
    out.system->Update();
    EXPECT_EQ(out.system->LiveSoundCount(), 0);
    EXPECT_FALSE(effect.IsPlaying());
    effect.SetLoopCount(3); // stale: does nothing
}

} // namespace
