/*
 * Wraps the sound::System that Init creates. Until Init has run, every method does nothing and
 * PlaySound returns an empty sound.
 */
#include "Core/Audio.h"

namespace grm {

void Audio::Init(bool mute) {
    m_system = std::make_unique<sound::System>(32, mute ? sound::Output::Muted : sound::Output::Device);
}

sound::Sound Audio::PlaySound(const std::string& path, void* extraInfo) {
    (void)extraInfo;
    if (!m_system) return {};
    sound::Sound sound = m_system->PlaySound(path);
    // The volume is set only when it is below full, so at 1.0 the group keeps whatever volume the
    // system gave it.
    if (m_effectsVolume < 1.0f) sound.GetSoundGroup().SetVolume(m_effectsVolume);
    return sound;
}

void Audio::Preload(const std::string& path) {
    if (m_system) m_system->Preload(path);
}

void Audio::Update() {
    if (m_system) m_system->Update();
}

} // namespace grm
