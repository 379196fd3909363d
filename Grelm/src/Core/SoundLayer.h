#pragma once
// Sound layer: a small sound library over SDL2_mixer, shaped after the few
// operations the engine needs: create a system with N voices, play a file,
// set a sound's loop count and its group's volume, release it, update once
// per frame.
//
// - Files are decoded once per path and shared; a missing or undecodable file,
//   or one over MaxSoundFileBytes, is logged once and plays as silence.
// - Preload queues a file for decoding on a worker thread (the music, off
//   the start path): the queue starts at the second Update, so the first
//   frame goes out before any decoding competes with it for the processor,
//   and its files are decoded one at a time. A preloaded file played before
//   its turn moves to the front of the queue; a sound played before its file
//   is ready starts in the first Update after.
// - PlaySound returns a Sound: a small value naming one playback. Loop count
//   and volume set in the same frame apply from the start: playback begins in
//   the next Update (the frame's own audio step).
// - Each sound has its own group, so a track's volume never changes the
//   effects. Overlapping sounds each take a voice; when all voices are busy a
//   new sound is dropped.
// - A sound that has played to its end is freed by Update; a Sound kept after
//   that (or after Release) is stale and every operation on it does nothing.
// - Without a sound device the system falls back to SDL's dummy driver with
//   one warning; the game never fails for lack of sound.
#include "Containers/Handle.h"
#include "Containers/HandleTable.h"

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace grm::sound {

class System;

// Larger sound files are refused: a file is decoded whole into memory, about
// eleven times its size for a 128 kbit/s MP3, so this keeps one sound under
// about 200 MB. Our longest track is under 1 MiB.
inline constexpr std::uintmax_t MaxSoundFileBytes = std::uintmax_t{16} * 1024 * 1024;

// The volume control of one sound.
class SoundGroup {
public:
    SoundGroup() = default;
    // 0 silent .. 1 full (clamped).
    void SetVolume(float volume);

private:
    friend class Sound;
    SoundGroup(System* system, Handle handle) : m_system(system), m_handle(handle) {}
    System* m_system = nullptr;
    Handle m_handle;
};

class Sound {
public:
    Sound() = default;
    // How many times the sound plays in all (1: once; 0 or less: until
    // released). Takes effect when set before playback starts.
    void SetLoopCount(int count);
    SoundGroup GetSoundGroup() const { return SoundGroup(m_system, m_handle); }
    // Stops the sound and frees it; the Sound becomes stale.
    void Release();
    // True from PlaySound until the sound has finished or was released.
    bool IsPlaying() const;

private:
    friend class System;
    Sound(System* system, Handle handle) : m_system(system), m_handle(handle) {}
    System* m_system = nullptr;
    Handle m_handle;
};

// Where a System's sound goes: the sound device, or nowhere (a muted game).
// Muted, SDL's dummy driver stands in for the device: every sound still
// plays, loops and ends on time, silently, so the game behaves the same.
enum class Output { Device, Muted };

class System {
public:
    // Opens the audio device (44.1 kHz stereo) with `voices` mixing voices.
    explicit System(int voices, Output output = Output::Device);
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Plays the file from this frame's Update on; see the header comment.
    Sound PlaySound(const std::string& path);
    // Queues the file for decoding on a worker thread (see the header
    // comment) without playing it.
    void Preload(const std::string& path);
    // Decodes every queued file and waits until every file being decoded in
    // the background is ready.
    void FinishDecoding();
    // Starts sounds played since the last update and frees finished ones.
    void Update();

    // The driver in use ("pulseaudio", "alsa", "disk", "dummy", ...).
    std::string DriverName() const;
    // True once the file has been decoded successfully (by Preload or PlaySound);
    // never waits for a background decode.
    bool IsDecoded(const std::string& path) const;
    // Number of sounds currently alive (pending or playing).
    int LiveSoundCount() const;

private:
    friend class Sound;
    friend class SoundGroup;

    struct Decoded {
        Mix_Chunk* chunk = nullptr;
        std::string warning; // logged by the main thread when the result is taken
    };
    struct Chunk;
    struct Instance;

    static Decoded Decode(const std::string& path);
    std::shared_ptr<Chunk> LoadChunk(const std::string& path, bool inBackground);
    // From the second Update on: starts the next queued file when no other
    // is decoding in the background.
    void StartQueuedDecoding();
    Instance* Find(Handle handle) const;
    void Free(Handle handle);

    bool m_open = false;
    int m_voices = 0;
    std::unordered_map<std::string, std::shared_ptr<Chunk>> m_chunks;
    std::vector<std::shared_ptr<Chunk>> m_queue; // preloaded, not started, in order
    int m_updates = 0;
    std::unique_ptr<HandleTable<Instance>> m_instances;
    std::vector<Handle> m_live;
};

} // namespace grm::sound
