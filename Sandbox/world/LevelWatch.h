#pragma once
// LevelWatch: live reload of the level project (--watch). It watches the
// project file (grm::FileWatcher: the kernel tells of each save; nothing is
// polled). Once per frame of play it asks whether the file was saved; if so
// it reads the new file and checks it as at start-up. A good project
// replaces the loaded one and the current level is rebuilt from it at once,
// before that frame's world update (the first frame after the save shows
// it): walls, enemies and pick-ups come from the new
// file, the player stands where the level's player entity now is and keeps
// its health, weapon and ammunition. A save that cannot be read or breaks
// the rules keeps the running level; the reader's message is logged and
// shown on screen until a good save arrives.
#include "Core/FileWatcher.h"

#include <memory>
#include <string>

class LevelWatch {
public:
    static constexpr const char* MessageWindowTitle = "Level reload";
    // The message window, pixels from the top-left corner of the screen.
    static constexpr float MessageLeft = 16.0f;
    static constexpr float MessageTop = 16.0f;
    static constexpr float MessageWidth = 1100.0f;
    static constexpr float MessageHeight = 60.0f;

    // Starts watching the file; throws std::runtime_error when it cannot.
    void Start(const std::string& projectPath);
    bool IsWatching() const { return m_watcher != nullptr; }
    // Once per frame of play (the play screen's update).
    void Poll();
    // The last bad save's message; empty after a good one.
    const std::string& GetError() const { return m_error; }
    // Good saves applied since the start.
    int GetReloadCount() const { return m_reloads; }

private:
    void Reload();
    void ShowError(const std::string& message);
    void HideError();

    std::unique_ptr<grm::FileWatcher> m_watcher;
    std::string m_error;
    int m_reloads = 0;
};
