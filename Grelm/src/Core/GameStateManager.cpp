#include "Core/GameStateManager.h"

#include "Core/Audio.h"
#include "Core/Log.h"

namespace grm {

GameStateManager::~GameStateManager() = default;

void GameStateManager::AddState(GameStates* state) {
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
    m_pending = found->second;
}

GameStates* GameStateManager::GetState(const std::string& name) const {
    auto found = m_states.find(name);
    return found == m_states.end() ? nullptr : found->second;
}

bool GameStateManager::Update(float dt) { return m_current ? m_current->Update(dt) : true; }

void GameStateManager::ApplyPendingChange() {
    if (!m_pending) return;
    GameStates* next = m_pending;
    m_pending = nullptr;
    if (m_current) m_current->Exit();
    m_current = next;
    m_current->Enter();
}

void GameStateManager::PlayBattleMusic() {
    if (m_battleTrackPlaying) return;
    if (m_audio) {
        m_battleTrack = m_audio->PlaySound(BattleMusicPath);
        sound::SoundGroup group = m_battleTrack.GetSoundGroup();
        m_battleTrack.SetLoopCount(100000);
        group.SetVolume(1.0f);
    }
    m_battleTrackPlaying = true;
}

void GameStateManager::PlayMenuMusic() {
    if (m_menuTrackPlaying) return;
    if (m_audio) {
        m_menuTrack = m_audio->PlaySound(MenuMusicPath);
        sound::SoundGroup group = m_menuTrack.GetSoundGroup();
        group.SetVolume(0.5f);
        m_menuTrack.SetLoopCount(100000);
    }
    m_menuTrackPlaying = true;
}

void GameStateManager::StopBattleMusic() {
    if (!m_battleTrackPlaying) return;
    m_battleTrack.Release();
    m_battleTrack = {};
    m_battleTrackPlaying = false;
}

void GameStateManager::StopMenuMusic() {
    if (!m_menuTrackPlaying) return;
    m_menuTrack.Release();
    m_menuTrack = {};
    m_menuTrackPlaying = false;
}

} // namespace grm
