#pragma once
// GameStateManager: the named screens of the game, which one is current, and
// the two music tracks that follow the screen flow.
//
// A ChangeState during a frame is only recorded; ApplyPendingChange, near the
// end of the frame, runs the old state's Exit and the new state's Enter. With
// no current state (start-up) ChangeState makes the state current at once
// without Enter. The manager never creates or deletes states.
//
// A change requested inside Exit or Enter (while a change is being applied)
// belongs to the next frame: the change under way completes (the new state is
// entered, so every Enter is later matched by an Exit), and the request is
// applied at the end of the following frame.
#include "Core/GameStates.h"
#include "Core/SoundLayer.h"

#include <map>
#include <string>

namespace grm {

class Audio;

inline constexpr const char* MenuMusicPath = "./resources/quorvane-medieval-loop-one.mp3";
inline constexpr const char* BattleMusicPath = "./resources/quorvane-battle-of-the-creek.mp3";

class GameStateManager {
public:
    GameStateManager() = default;
    ~GameStateManager();
    GameStateManager(const GameStateManager&) = delete;
    GameStateManager& operator=(const GameStateManager&) = delete;

    // Registers the state under its name (a second state of the same name is
    // refused with a level-2 message) and points it back to this manager.
    void AddState(GameStates* state);
    // Requests a switch (see above); unknown names are refused with a message.
    void ChangeState(const std::string& name);
    // The registered state, or nullptr.
    GameStates* GetState(const std::string& name) const;
    GameStates* GetCurrent() const { return m_current; }
    // While a change is applied: the state being entered (so an Exit can
    // tell where the game goes); otherwise nullptr.
    GameStates* GetEntering() const { return m_entering; }
    // The current state's Update, or true when none is current.
    bool Update(float dt);
    // Exit old, switch, Enter new, when a change is pending.
    void ApplyPendingChange();

    // The sound service the music plays through (the Application sets it at
    // start-up; without one the music operations only keep their flags).
    // Changing it (nullptr at shut-down) first releases both tracks, so no
    // music handle outlives its sound system. A new service decodes both
    // tracks at once, so starting one later does not stall a frame.
    void SetAudio(Audio* audio);

    // Start the looping track unless it already plays; Stop releases it.
    void PlayBattleMusic();
    void PlayMenuMusic();
    void StopBattleMusic();
    void StopMenuMusic();
    // The player's music volume, 0..1, scaling both tracks' own volumes; a
    // playing track changes at once.
    void SetMusicVolume(float volume);
    float GetMusicVolume() const { return m_musicVolume; }
    bool IsBattleMusicPlaying() const { return m_battleTrack.playing; }
    bool IsMenuMusicPlaying() const { return m_menuTrack.playing; }

private:
    struct Track {
        const char* path;
        float volume; // of the track's sound group, 0..1
        sound::Sound sound;
        bool playing = false;
    };
    static constexpr int MusicLoopCount = 100000;

    void Play(Track& track);
    void Stop(Track& track);

    Audio* m_audio = nullptr;
    float m_musicVolume = 1.0f;
    Track m_menuTrack{MenuMusicPath, 0.5f, {}, false};
    Track m_battleTrack{BattleMusicPath, 1.0f, {}, false};
    GameStates* m_current = nullptr;
    GameStates* m_pending = nullptr;
    GameStates* m_entering = nullptr;
    std::map<std::string, GameStates*> m_states;
};

} // namespace grm
