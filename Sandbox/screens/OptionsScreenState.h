#pragma once
// OptionsScreenState: the options screen, opened by the "Options" button of
// the home and the pause windows. One centred window of the engine's menu
// items: music and effects volume (heard at once), full screen, window size,
// anti-aliasing, render scale and the frame-time display (seen at once),
// the controls (keyboard keys can be rebound; the controller's are listed),
// "Reset to defaults" and "Back". Back, or Escape, returns to the screen it
// came from (from the pause window the game stays paused) and saves the
// settings the player changed; values given on the command line for this run
// are not saved unless the player changes them here. The world stands still.
#include "Containers/Handle.h"
#include "Core/GameStates.h"
#include "Core/Settings.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace grm {
class GameStateManager;
}

class OptionsScreenState : public grm::GameStates {
public:
    static constexpr const char* Name = "OptionsScreenState";

    OptionsScreenState() { name = Name; }

    // Before start-up: the settings file (empty: nothing is saved), the
    // settings read from it, and the settings of this run (the file's with
    // the command line's overrides).
    void Configure(std::filesystem::path file, const grm::Settings& fromFile, const grm::Settings& run);
    // Start hook: builds the menu (not activated) and applies the run's
    // volumes and key bindings.
    void BuildMenu();
    grm::Handle GetMenu() const { return m_menu; }
    // Opens the options from the screen named `from`, which Back returns to.
    static void Open(grm::GameStateManager& states, const char* from);

    const grm::Settings& Current() const { return m_current; }
    const grm::Settings& Saved() const { return m_file; }

    void Enter() override;
    void Exit() override;
    // Escape goes back (unless a key is being captured); returns false.
    bool Update(float dt) override;

private:
    void Back();
    void ResetToDefaults();
    void ApplyVolumes();
    void ApplyWindow();
    void ApplyRenderQuality();
    void Rebind(grm::Action action, int code);
    // Reads the window's mode and size, refreshes the size choices and
    // centres the options window.
    void SyncWithWindow();

    grm::Handle m_menu;
    std::string m_returnTo;
    std::filesystem::path m_path;
    grm::Settings m_file;    // what the file holds (and gets)
    grm::Settings m_current; // this run's settings, edited by the screen
    grm::Settings m_opened;  // m_current when the screen was entered
    std::vector<std::pair<uint32_t, uint32_t>> m_sizes;
    int m_sizeIndex = 0;
    int m_msaaIndex = 0;      // into the anti-aliasing choices
    int m_renderScale = 100;  // percent
    // The anti-aliasing and render scale the driver chose at start, when
    // nothing asked for others.
    std::optional<grm::RenderQuality> m_driverQuality;
    std::string m_status;
    std::vector<std::string> m_texts;
};
