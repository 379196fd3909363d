// The options screen through the real frame loop: opened from the home and
// the pause windows, volumes heard at once, Back and Escape return and save,
// key rebinding and bindings by key position move the player, and losing
// focus during play pauses.
#include "PlayFixtures.h"
#include "support/GameSession.h"
#include "support/SdlEvents.h"
#include "support/TestSupport.h"

#include "Core/Input.h"
#include "Core/Menus.h"
#include "Core/Services.h"
#include "Core/Settings.h"
#include "characters/Player.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const grm::MenuItem* FindItem(test::GameSession& game, const std::string& label, const grm::MenuWindow** in) {
    grm::MenuManager& menus = game.App().GetMenus();
    const grm::Menu* menu = menus.GetMenu(menus.GetActiveMenu());
    if (!menu) return nullptr;
    for (const grm::MenuWindow& window : menu->windows)
        for (const grm::MenuItem& item : window.items)
            if (item.label == label) {
                *in = &window;
                return &item;
            }
    return nullptr;
}

// Clicks a point of an item's row: `along` is the share of the row's width
// from its left edge (the label takes the left 45 %).
void ClickItem(test::GameSession& game, const std::string& label, float along) {
    const grm::MenuWindow* window = nullptr;
    const grm::MenuItem* item = FindItem(game, label, &window);
    ASSERT_NE(item, nullptr) << "no item " << label;
    game.ClickAt(window->position + item->position + glm::vec2(item->size.x * along, item->size.y * 0.5f));
}

// The "-" of a slider sits just right of its label.
constexpr float SliderMinus = 0.47f;
// The middle of a toggle or key capture button.
constexpr float ControlMiddle = 0.72f;

fs::path SettingsPath(const std::string& name) {
    const fs::path folder = test::OutputPath("options-" + name);
    fs::remove_all(folder);
    return folder / "grelm" / "settings.ini";
}

void Press(test::GameSession& game, SDL_Keycode key) {
    game.KeyDown(key);
    game.Frame();
    game.KeyUp(key);
    game.Frame();
}

} // namespace

TEST(Options, FromHomeVolumeHeardAtOnceEscapeGoesBackAndSavesOnlyWhatChanged) {
    test::GameSession game(test::ShippedLevels, 1280, 720);
    const fs::path path = SettingsPath("home");
    grm::Settings file; // the file says 1920 x 1080; this run's window is 1280 x 720 (command line)
    grm::Settings run = file;
    run.windowWidth = 1280;
    run.windowHeight = 720;
    game.GetGame().Options().Configure(path, file, run);

    ASSERT_TRUE(game.ClickButton("Options"));
    ASSERT_EQ(game.CurrentState(), "OptionsScreenState");
    EXPECT_EQ(game.App().GetCurrentLevelName(), "Level_UI");
    EXPECT_EQ(game.GetGameWorld(), nullptr) << "the options keep the empty world behind the menus";

    ClickItem(game, "Music volume", SliderMinus);
    ClickItem(game, "Effects volume", SliderMinus);
    ClickItem(game, "Effects volume", SliderMinus);
    EXPECT_FLOAT_EQ(game.GetGame().States().GetMusicVolume(), 0.9f) << "heard at once";
    EXPECT_FLOAT_EQ(game.App().GetAudio().GetEffectsVolume(), 0.8f);
    EXPECT_FALSE(fs::exists(path)) << "written when the screen closes";

    // Escape goes back instead of quitting.
    Press(game, SDLK_ESCAPE);
    EXPECT_TRUE(game.Frame());
    EXPECT_EQ(game.CurrentState(), "HomeScreenState");
    const grm::LoadedSettings saved = grm::LoadSettings(path);
    EXPECT_EQ(saved.settings.musicVolume, 90);
    EXPECT_EQ(saved.settings.effectsVolume, 80);
    EXPECT_EQ(saved.settings.windowWidth, 1920u) << "the command line's window size is not saved";
    EXPECT_TRUE(saved.warning.empty());

    // Back on the home screen Escape quits again.
    game.KeyDown(SDLK_ESCAPE);
    EXPECT_FALSE(game.Frame());
}

TEST(Options, FromPauseBackStaysPausedAndUnpauseResumes) {
    test::GameSession game(test::LevelFixture("arena"));
    game.StartGame();
    Player* player = game.GetPlayer();
    ASSERT_NE(player, nullptr);
    Press(game, SDLK_SPACE);
    ASSERT_EQ(game.CurrentState(), "PausedState");
    ASSERT_TRUE(game.ClickButton("Options"));
    ASSERT_EQ(game.CurrentState(), "OptionsScreenState");
    game.KeyDown(SDLK_d);
    game.Frames(5);
    game.KeyUp(SDLK_d);
    const glm::vec2 standing = player->GetPosition();
    ASSERT_TRUE(game.ClickButton("Back"));
    EXPECT_EQ(game.CurrentState(), "PausedState");
    EXPECT_EQ(game.GetPlayer(), player) << "the paused game is kept";
    EXPECT_EQ(player->GetPosition(), standing);
    ASSERT_TRUE(game.ClickButton("Unpause Game"));
    EXPECT_EQ(game.CurrentState(), "GameLoopState");
    game.KeyDown(SDLK_d);
    game.Frames(5);
    EXPECT_GT(player->GetPosition().x, standing.x) << "play resumed";
}

TEST(Options, RebindingMoveUpMovesThePlayerWithTheNewKeyAndSwapsClashes) {
    test::GameSession game(test::LevelFixture("arena"));
    ASSERT_TRUE(game.ClickButton("Options"));
    // Move up to the Up arrow; then Move down to W, which is now free.
    ClickItem(game, "Move up", ControlMiddle);
    Press(game, SDLK_UP);
    ClickItem(game, "Move down", ControlMiddle);
    Press(game, SDLK_w);
    // Reload to Up, held by Move up: the keys swap.
    ClickItem(game, "Reload", ControlMiddle);
    Press(game, SDLK_UP);
    const grm::KeyBindings& keys = game.GetGame().Options().Current().keys;
    EXPECT_EQ(keys[grm::Action::Reload], SDL_SCANCODE_UP);
    EXPECT_EQ(keys[grm::Action::MoveUp], SDL_SCANCODE_R);
    EXPECT_EQ(keys[grm::Action::MoveDown], SDL_SCANCODE_W);
    // Escape while waiting for a key cancels the wait only.
    ClickItem(game, "Pause", ControlMiddle);
    Press(game, SDLK_ESCAPE);
    EXPECT_EQ(game.CurrentState(), "OptionsScreenState");
    EXPECT_EQ(keys[grm::Action::Pause], SDL_SCANCODE_SPACE);
    ASSERT_TRUE(game.ClickButton("Back"));

    game.StartGame();
    Player* player = game.GetPlayer();
    ASSERT_NE(player, nullptr);
    struct Case {
        SDL_Keycode key;
        float dy; // sign of the vertical move
    };
    for (const Case& c : {Case{SDLK_r, 1.0f}, Case{SDLK_w, -1.0f}, Case{SDLK_UP, 0.0f}}) {
        const glm::vec2 start = player->GetPosition();
        game.KeyDown(c.key);
        game.Frames(5);
        game.KeyUp(c.key);
        game.Frame();
        const float dy = player->GetPosition().y - start.y;
        if (c.dy == 0.0f) EXPECT_EQ(dy, 0.0f) << SDL_GetKeyName(c.key);
        else EXPECT_GT(dy * c.dy, 1.0f) << SDL_GetKeyName(c.key);
    }
}

TEST(Options, KeysActByPositionWhateverTheLayoutCallsThem) {
    test::GameSession game(test::LevelFixture("arena"));
    game.StartGame();
    Player* player = game.GetPlayer();
    ASSERT_NE(player, nullptr);
    // A French layout: the key at W's place is called Z, the one at A's place Q.
    struct Case {
        SDL_Scancode position;
        SDL_Keycode named;
        glm::vec2 direction;
    };
    for (const Case& c : {Case{SDL_SCANCODE_W, SDLK_z, {0, 1}}, Case{SDL_SCANCODE_A, SDLK_q, {-1, 0}}}) {
        const glm::vec2 start = player->GetPosition();
        test::PushKeyAt(c.position, c.named, true);
        game.Frames(5);
        test::PushKeyAt(c.position, c.named, false);
        game.Frame();
        const glm::vec2 moved = player->GetPosition() - start;
        EXPECT_GT(glm::dot(moved, c.direction), 1.0f) << SDL_GetKeyName(c.named);
    }
    // And the key called W on that layout (at Z's place) does not move up.
    const glm::vec2 start = player->GetPosition();
    test::PushKeyAt(SDL_SCANCODE_Z, SDLK_w, true);
    game.Frames(5);
    test::PushKeyAt(SDL_SCANCODE_Z, SDLK_w, false);
    game.Frame();
    EXPECT_EQ(player->GetPosition(), start);
}

TEST(Options, LosingFocusDuringPlayPausesAndRegainingItKeepsThePause) {
    test::GameSession game(test::LevelFixture("arena"));
    test::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    game.Frames(2);
    EXPECT_EQ(game.CurrentState(), "HomeScreenState") << "only play pauses";
    game.StartGame();
    test::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    game.Frames(2);
    EXPECT_EQ(game.CurrentState(), "PausedState");
    EXPECT_EQ(game.App().GetMenus().GetActiveMenu(), game.GetGame().Paused().GetMenu());
    test::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    game.Frames(3);
    EXPECT_EQ(game.CurrentState(), "PausedState");
}

TEST(Options, PictureOptionsChangeTheRendererAtOnceAndAreSaved) {
    test::GameSession game(test::ShippedLevels, 1280, 720);
    const fs::path path = SettingsPath("picture");
    game.GetGame().Options().Configure(path, grm::Settings(), grm::Settings());
    ASSERT_TRUE(game.ClickButton("Options"));
    const grm::RenderQuality before = game.App().GetRenderQuality();
    ClickItem(game, "Anti-aliasing", 0.47f);  // "<": one choice back
    ClickItem(game, "Render scale %", 0.47f); // "-"
    ClickItem(game, "Frame time", ControlMiddle);
    const grm::RenderQuality after = game.App().GetRenderQuality();
    EXPECT_NE(after.msaaSamples, before.msaaSamples);
    EXPECT_EQ(after.renderScalePercent, std::max(before.renderScalePercent - 10, grm::RenderQuality::MinRenderScalePercent));
    EXPECT_TRUE(after.showFrameTime);
    ASSERT_TRUE(game.ClickButton("Back"));
    const grm::Settings saved = grm::LoadSettings(path).settings;
    EXPECT_EQ(saved.msaa, after.msaaSamples);
    EXPECT_EQ(saved.renderScale, after.renderScalePercent);
    EXPECT_TRUE(saved.showFrameTime);
}
