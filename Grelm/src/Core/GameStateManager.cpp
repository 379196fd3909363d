/*
 * Holds the registered states by name, the current and pending state, and two music tracks played
 * through an optional Audio service. Once a state is current, ChangeState only records its target.
 * ApplyPendingChange then runs Exit, switches, and runs Enter, with m_entering set during both
 * calls. Play and Stop keep each Track's playing flag in step with its sound handle, and
 * SetMusicVolume rescales any track that is playing.
 */
#include "Core/GameStateManager.h"

#include "Core/Audio.h"
#include "Core/Log.h"

namespace grm {

GameStateManager::~GameStateManager() = default;

void GameStateManager::AddState(GameStates* state) {
    // emplace keeps the first state registered under a name. A duplicate is still pointed at this
    // manager below, but it can never be found by name.
    auto [it, inserted] = m_states.emplace(state->name, state);
    (void)it;
    if (!inserted) Log(LogError, "Cant add gamestate function because one already exists");
    state->manager = this;
}

void GameStateManager::ChangeState(const std::string& name) {
    auto found = m_states.find(name);
    if (found == m_states.end()) {
        Log(LogError, "Cant Change to State since it does not exist");
        return;
    }
    if (!m_current) {
        m_current = found->second;
        return;
    }
    // A later request in the same frame replaces an earlier one, so only the last is applied.
    m_pending = found->second;
}

GameStates* GameStateManager::GetState(const std::string& name) const {
    auto found = m_states.find(name);
    return found == m_states.end() ? nullptr : found->second;
}

bool GameStateManager::Update(float dt) { return m_current ? m_current->Update(dt) : true; }

void GameStateManager::ApplyPendingChange() {
    if (!m_pending) return;
    // Cleared before Exit and Enter run: a request they make is kept for the
    // next frame (see the header).
    GameStates* next = m_pending;
    m_pending = nullptr;
    m_entering = next;
    if (m_current) m_current->Exit();
    m_current = next;
    m_current->Enter();
    m_entering = nullptr;
}

void GameStateManager::SetAudio(Audio* audio) {
    // A sound of the old service must not outlive it: both tracks are
    // released (and count as stopped) while that service still exists.
    if (audio != m_audio) {
        Stop(m_menuTrack);
        Stop(m_battleTrack);
    }
    m_audio = audio;
    if (m_audio) {
        m_audio->Preload(MenuMusicPath);
        m_audio->Preload(BattleMusicPath);
    }
}

void GameStateManager::Play(Track& track) {
    // Without an Audio service the flag is still set, so a later Stop or IsPlaying query treats
    // the track as started.
    if (track.playing) return;
    if (m_audio) {
        track.sound = m_audio->PlaySound(track.path);
        track.sound.SetLoopCount(MusicLoopCount);
        // The track's own volume times the player's music volume: the menu track (0.5) at music
        // volume 0.8 plays at 0.4.
        track.sound.GetSoundGroup().SetVolume(track.volume * m_musicVolume);
    }
    track.playing = true;
}

void GameStateManager::SetMusicVolume(float volume) {
    m_musicVolume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    for (Track* track : {&m_menuTrack, &m_battleTrack})
        if (track->playing) track->sound.GetSoundGroup().SetVolume(track->volume * m_musicVolume);
}

void GameStateManager::Stop(Track& track) {
    if (!track.playing) return;
    track.sound.Release();
    track.sound = {};
    track.playing = false;
}

void GameStateManager::PlayBattleMusic() { Play(m_battleTrack); }
void GameStateManager::PlayMenuMusic() { Play(m_menuTrack); }
void GameStateManager::StopBattleMusic() { Stop(m_battleTrack); }
void GameStateManager::StopMenuMusic() { Stop(m_menuTrack); }

} // namespace grm
