#pragma once
// Audio: the engine's sound service, owned by the Application. Created at
// start-up with 32 voices, updated once per frame after the world has been
// drawn, asked to play files. Callers adjust the returned sound themselves
// (loop count, group volume, release); see Core/SoundLayer.h.
#include "Core/SoundLayer.h"

#include <memory>
#include <string>

namespace grm {

class Audio {
public:
    // Opens the sound system (32 voices); falls back to silence with a
    // warning. Muted, it opens no sound device at all (see sound::System).
    void Init(bool mute = false);
    // Plays the file from this frame on; extraInfo is reserved (always null).
    sound::Sound PlaySound(const std::string& path, void* extraInfo = nullptr);
    // The volume (0..1) every sound PlaySound starts gets; callers that set
    // their own (the music) scale it themselves.
    void SetEffectsVolume(float volume) { m_effectsVolume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume); }
    float GetEffectsVolume() const { return m_effectsVolume; }
    // Decodes the file on a worker thread (once per path), off the caller's
    // frame, so a later PlaySound of it does not stall its frame. A missing
    // file is reported once, when its decode ends.
    void Preload(const std::string& path);
    // The per-frame update: starts this frame's sounds, frees finished ones.
    void Update();
    sound::System* GetSystem() const { return m_system.get(); }

private:
    std::unique_ptr<sound::System> m_system;
    float m_effectsVolume = 1.0f;
};

} // namespace grm
