/*
 * Edits the game's settings in an options menu and applies each change at once. Configure supplies
 * the settings file's path and contents and the settings in use. BuildMenu binds menu items to
 * fields of m_current and to m_sizeIndex, m_msaaIndex and m_renderScale, with callbacks that push
 * each change to audio, window, renderer or input. Enter refreshes those fields from the live
 * window and renderer and snapshots them as m_opened. Back folds the changes into the file's
 * settings, saves when anything changed and returns to the screen that opened it.
 */
#include "screens/OptionsScreenState.h"

#include "Core/Application.h"
#include "Core/Input.h"
#include "Core/Log.h"
#include "Core/Services.h"

#include <algorithm>
#include <array>

namespace {

// Layout in pixels: rows start 35 below the window's top and are 30 apart, so the seventh row
// starts at 35 + 6 × 30 = 215.
constexpr float WindowWidth = 460.0f;  // pixels
constexpr float RowLeft = 20.0f;
constexpr float RowWidth = 420.0f;
constexpr float RowHeight = 24.0f;
constexpr float RowStep = 30.0f;       // from one row's top to the next
constexpr float FirstRow = 35.0f;
constexpr float ButtonHeight = 40.0f;
// A 0–100 slider with steps of 10 has 11 positions; 70 percent becomes a volume of 0.7.
constexpr int VolumeStep = 10;         // percent per - or + press
constexpr float PercentToVolume = 0.01f;
constexpr int RenderScaleStep = 10;    // percent per - or + press

// Anti-aliasing choices, shown and as sample counts.
constexpr std::array<const char*, 4> MsaaNames = {"Off", "2x", "4x", "Largest"};
// Index i here matches MsaaNames[i]; SyncWithWindow maps a sample count that is not listed to the
// last entry.
constexpr std::array<int, 4> MsaaSamples = {0, 2, 4, grm::RenderQuality::MsaaLargest};

// Window sizes offered when they fit the display.
constexpr std::array<std::pair<uint32_t, uint32_t>, 6> CommonSizes = {
    {{1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}}};

constexpr std::array<const char*, 4> ControllerLines = {
    "Controller: left stick moves, right stick aims,",
    "either trigger fires, Y reloads, a shoulder button is secondary.",
    "In the menus the left stick moves the cursor and A clicks.",
    "Escape goes back; keys are bound by their place on the keyboard.",
};

// {1920, 1080} gives "1920 x 1080".
std::string SizeName(std::pair<uint32_t, uint32_t> size) {
    return std::to_string(size.first) + " x " + std::to_string(size.second);
}

} // namespace

// fromFile is kept for merging on Back, and run holds the live values. An empty path means Back
// never saves.
void OptionsScreenState::Configure(std::filesystem::path file, const grm::Settings& fromFile, const grm::Settings& run) {
    m_path = std::move(file);
    m_file = fromFile;
    m_current = run;
}

// Assumes the state registered under Name is an OptionsScreenState and does nothing when there is
// none. m_returnTo is set before the change, so Back returns to from.
void OptionsScreenState::Open(grm::GameStateManager& states, const char* from) {
    auto* options = static_cast<OptionsScreenState*>(states.GetState(Name));
    if (!options) return;
    options->m_returnTo = from;
    states.ChangeState(Name);
}

void OptionsScreenState::BuildMenu() {
    grm::Application& application = grm::GetApplication();
    // Stable storage for the texts the menu points at.
    m_texts.assign(ControllerLines.begin(), ControllerLines.end());
    m_texts.push_back("Keyboard and mouse (click, then press the new key):");

    grm::MenuWindow window("Options", {0.0f, 0.0f}, {WindowWidth, 0.0f});
    float y = FirstRow;
    // Hands out the current top and then advances: the first call gives 35, the second 65.
    auto row = [&y] {
        const glm::vec2 at{RowLeft, y};
        y += RowStep;
        return at;
    };
    const glm::vec2 rowSize{RowWidth, RowHeight};
    window.AddItem(grm::MenuItem::Slider("Music volume", row(), rowSize, &m_current.musicVolume, 0, 100, VolumeStep,
                                         [this] { ApplyVolumes(); }));
    window.AddItem(grm::MenuItem::Slider("Effects volume", row(), rowSize, &m_current.effectsVolume, 0, 100, VolumeStep,
                                         [this] { ApplyVolumes(); }));
    window.AddItem(grm::MenuItem::Toggle("Full screen", row(), rowSize, &m_current.fullscreen, [this] { ApplyWindow(); }));
    // The placeholder "-" is replaced by the offered sizes in SyncWithWindow.
    window.AddItem(grm::MenuItem::Choice("Window size", row(), rowSize, &m_sizeIndex, {"-"}, [this] {
        const auto size = m_sizes[static_cast<size_t>(m_sizeIndex)];
        m_current.windowWidth = size.first;
        m_current.windowHeight = size.second;
        // Picking a size means a window of that size, so full screen is turned off.
        m_current.fullscreen = false;
        ApplyWindow();
    }));
    window.AddItem(grm::MenuItem::Choice("Anti-aliasing", row(), rowSize, &m_msaaIndex,
                                         {MsaaNames.begin(), MsaaNames.end()}, [this] { ApplyRenderQuality(); }));
    window.AddItem(grm::MenuItem::Slider("Render scale %", row(), rowSize, &m_renderScale,
                                         grm::RenderQuality::MinRenderScalePercent,
                                         grm::RenderQuality::MaxRenderScalePercent, RenderScaleStep,
                                         [this] { ApplyRenderQuality(); }));
    window.AddItem(grm::MenuItem::Toggle("Frame time", row(), rowSize, &m_current.showFrameTime,
                                         [this] { ApplyRenderQuality(); }));
    // The heading takes a row of its own, lowered by 6 pixels.
    window.AddText(grm::MenuText({RowLeft, y + 6.0f}, &m_texts.back()));
    y += RowStep;
    // One key capture row per action, bound to that action's slot in keys.codes and sent through
    // Rebind.
    for (int a = 0; a < grm::ActionCount; ++a) {
        const auto action = static_cast<grm::Action>(a);
        window.AddItem(grm::MenuItem::KeyCapture(std::string(grm::ActionLabel(action)), row(), rowSize,
                                                 &m_current.keys.codes[static_cast<size_t>(a)], grm::KeyCodeDisplayName,
                                                 [this, action](int code) { Rebind(action, code); }));
    }
    // Shows the outcome of the last rebind or reset.
    window.AddText(grm::MenuText({RowLeft, y}, &m_status));
    y += RowStep;
    // Every entry but the last is a controller line, each 20 pixels below the previous one.
    for (size_t i = 0; i + 1 < m_texts.size(); ++i) {
        window.AddText(grm::MenuText({RowLeft, y}, &m_texts[i]));
        y += RowHeight - 4.0f;
    }
    y += 10.0f;
    // Two buttons side by side: (420 − 20) / 2 = 200 wide, the second starting at 20 + 200 + 20 =
    // 240.
    const glm::vec2 buttonSize{(RowWidth - 20.0f) * 0.5f, ButtonHeight};
    window.AddItem(grm::MenuItem::Button("Reset to defaults", {RowLeft, y}, buttonSize, [this] { ResetToDefaults(); }));
    window.AddItem(grm::MenuItem::Button("Back", {RowLeft + buttonSize.x + 20.0f, y}, buttonSize, [this] { Back(); }));

    grm::Menu menu;
    menu.keyboardNavigation = true;
    menu.AddWindow(window);
    m_menu = application.GetMenus().AddMenu(std::move(menu));
    // With neither value set in the settings, the renderer's quality is the driver's choice. It is
    // kept with frame time off, so ResetToDefaults can restore it at once.
    if (!m_current.msaa && !m_current.renderScale) {
        m_driverQuality = application.GetRenderQuality();
        m_driverQuality->showFrameTime = false;
    }
    // Applies the loaded volumes and key bindings as soon as the menu is built.
    ApplyVolumes();
    grm::GetInput().bindings = m_current.keys;
}

void OptionsScreenState::SyncWithWindow() {
    grm::Application& application = grm::GetApplication();
    grm::Window& window = application.GetWindow();
    m_current.fullscreen = window.IsFullscreen();
    // The windowed size is only read while windowed, so the stored size survives full screen.
    if (!m_current.fullscreen) {
        m_current.windowWidth = window.GetWidth();
        m_current.windowHeight = window.GetHeight();
    }
    // What the renderer uses now (the driver's choice when nothing was set;
    // F3 toggles the frame time).
    const grm::RenderQuality quality = application.GetRenderQuality();
    m_current.msaa = quality.msaaSamples;
    m_current.renderScale = quality.renderScalePercent;
    m_current.showFrameTime = quality.showFrameTime;
    const auto msaa = std::find(MsaaSamples.begin(), MsaaSamples.end(), quality.msaaSamples);
    // A sample count that is not in the list, such as 8, selects index 3.
    m_msaaIndex = msaa == MsaaSamples.end() ? int(MsaaSamples.size()) - 1 : int(msaa - MsaaSamples.begin());
    m_renderScale = quality.renderScalePercent;
    const grm::WindowRect display = window.GetDisplayBounds();
    m_sizes.clear();
    for (const auto& size : CommonSizes)
        if (int(size.first) <= display.width && int(size.second) <= display.height) m_sizes.push_back(size);
    const std::pair<uint32_t, uint32_t> current{m_current.windowWidth, m_current.windowHeight};
    // A size that is not offered, such as 1000 × 700, is added and the list sorted by width then
    // height, so the find below always succeeds.
    if (std::find(m_sizes.begin(), m_sizes.end(), current) == m_sizes.end()) {
        m_sizes.push_back(current);
        std::sort(m_sizes.begin(), m_sizes.end());
    }
    m_sizeIndex = int(std::find(m_sizes.begin(), m_sizes.end(), current) - m_sizes.begin());
    if (grm::Menu* menu = application.GetMenus().GetMenu(m_menu)) {
        grm::MenuWindow& options = menu->windows.front();
        for (grm::MenuItem& item : options.items) {
            if (item.kind != grm::MenuItemKind::Choice) continue;
            item.choices.clear();
            for (const auto& size : m_sizes) item.choices.push_back(SizeName(size));
        }
        const glm::vec2 client{float(window.GetWidth()), float(window.GetHeight())};
        // Centres the menu and clamps it at 0: a client area of 800 × 600 with a drawn size of 460
        // × 500 puts it at (170, 50).
        options.position = glm::max((client - options.DrawnSize()) * 0.5f, glm::vec2(0.0f));
    }
}

void OptionsScreenState::ApplyRenderQuality() {
    // m_msaaIndex picks from MsaaSamples, and both values become explicit settings.
    m_current.msaa = MsaaSamples[static_cast<size_t>(m_msaaIndex)];
    m_current.renderScale = m_renderScale;
    grm::GetApplication().SetRenderQuality({*m_current.msaa, *m_current.renderScale, m_current.showFrameTime});
}

void OptionsScreenState::Enter() {
    grm::Application& application = grm::GetApplication();
    // Escape must go Back instead of closing the window; Exit restores this.
    application.GetWindow().escapeCloses = false;
    m_status.clear();
    SyncWithWindow();
    // Taken after the sync, so Back compares only the changes made on this screen.
    m_opened = m_current;
    application.GetMenus().SetActiveMenu(m_menu);
}

void OptionsScreenState::Exit() { grm::GetApplication().GetWindow().escapeCloses = true; }

// Escape is ignored while a key is being captured, so it can be bound instead of leaving the
// screen.
bool OptionsScreenState::Update(float) {
    if (grm::Input::WasPressed(grm::GetInput().Key(grm::Input::KeyEscape)) &&
        !grm::GetApplication().GetMenus().IsCapturingKey())
        Back();
    return false;
}

void OptionsScreenState::Back() {
    // Folds this visit's changes into the file's settings with MergeChanges; saving happens only
    // with a path and a real change.
    m_file = grm::MergeChanges(m_file, m_opened, m_current);
    if (!m_path.empty() && m_current != m_opened) grm::SaveSettings(m_path, m_file);
    // A second Back without changes does not save again.
    m_opened = m_current;
    // Falls back to the home screen when the screen was entered without Open.
    manager->ChangeState(m_returnTo.empty() ? std::string("HomeScreenState") : m_returnTo);
}

void OptionsScreenState::ResetToDefaults() {
    m_current = grm::Settings();
    ApplyVolumes();
    // The driver's choice of anti-aliasing and render scale: at once when
    // this run started with it, else from the next start.
    grm::Application& application = grm::GetApplication();
    // Without the driver's values, the current anti-aliasing and scale stay with frame time off
    // until the next start.
    if (m_driverQuality) application.SetRenderQuality(*m_driverQuality);
    else application.SetRenderQuality({application.GetRenderQuality().msaaSamples,
                                       application.GetRenderQuality().renderScalePercent, false});
    ApplyWindow();
    // Cleared after ApplyWindow, because its SyncWithWindow fills these from the renderer and the
    // defaults must not carry them.
    m_current.msaa.reset();
    m_current.renderScale.reset();
    grm::GetInput().bindings = m_current.keys;
    m_status = "Every option is back to its default.";
}

void OptionsScreenState::ApplyVolumes() {
    // 40 percent becomes 0.4.
    manager->SetMusicVolume(float(m_current.musicVolume) * PercentToVolume);
    grm::GetApplication().GetAudio().SetEffectsVolume(float(m_current.effectsVolume) * PercentToVolume);
}

void OptionsScreenState::ApplyWindow() {
    grm::Window& window = grm::GetApplication().GetWindow();
    // Full screen ignores the stored size. A window is resized only when its size differs, and
    // SyncWithWindow then reads back what the window actually became.
    if (m_current.fullscreen) {
        window.SetFullscreen(true);
    } else {
        window.SetFullscreen(false);
        if (window.GetWidth() != m_current.windowWidth || window.GetHeight() != m_current.windowHeight)
            window.SetClientSize(m_current.windowWidth, m_current.windowHeight);
    }
    SyncWithWindow();
}

void OptionsScreenState::Rebind(grm::Action action, int code) {
    grm::Action other = action;
    // The old code is kept so the swap message can say which key the other action received.
    const int old = m_current.keys[action];
    switch (m_current.keys.Bind(action, code, &other)) {
    case grm::KeyBindings::BindResult::Bound:
        m_status = std::string(grm::ActionLabel(action)) + ": " + grm::KeyCodeDisplayName(code);
        break;
    case grm::KeyBindings::BindResult::Swapped:
        m_status = std::string(grm::ActionLabel(action)) + ": " + grm::KeyCodeDisplayName(code) + "; swapped, " +
                   std::string(grm::ActionLabel(other)) + " is now " + grm::KeyCodeDisplayName(old);
        break;
    case grm::KeyBindings::BindResult::Refused:
        m_status = grm::KeyCodeDisplayName(code) + " cannot be bound";
        break;
    }
    // Input gets the bindings for every outcome, refused binds included.
    grm::GetInput().bindings = m_current.keys;
}
