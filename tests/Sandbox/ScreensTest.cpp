// The four screens through the real frame loop: start-up, the menus and
// their buttons (clicked with the mouse), the space bar, the worlds and the
// music each screen brings.
#include "PlayFixtures.h"
#include "Core/Services.h"
#include "support/GameSession.h"

#include "Core/Services.h"

#include "Core/Menus.h"
#include "characters/Player.h"
#include "world/GameWorld.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

namespace {

// A plain copy of a menu button's label, position and size; the defaulted == lets a whole window,
// buttons included, be compared in one EXPECT_EQ.
struct Button {
    std::string label;
    glm::vec2 position;
    glm::vec2 size;
    bool operator==(const Button&) const = default;
};

// Keeps what the tests compare about a menu window; texts are not kept, as Describe expects none.
struct Window {
    std::string title;
    glm::vec2 position;
    glm::vec2 size;
    std::vector<Button> buttons;
    bool operator==(const Window&) const = default;
};

// A menu with several windows or with texts records a failure, yet the first window is still
// copied and returned, so the comparison that follows still runs.
Window Describe(const grm::Menu& menu) {
    EXPECT_EQ(menu.windows.size(), 1u);
    const grm::MenuWindow& window = menu.windows.front();
    Window described{window.title, window.position, window.size, {}};
    for (const grm::MenuButton& button : window.buttons)
        described.buttons.push_back({button.label, button.position, button.size});
    EXPECT_TRUE(window.texts.empty());
    return described;
}

TEST(Screens, StartUpBuildsTheMenusAndEntersTheHomeScreen) {
    test::GameSession game(test::ShippedLevels, 1280, 720);
    Game& states = game.GetGame();
    grm::MenuManager& menus = game.App().GetMenus();
    // Built in the order pause, end, home: the home menu is built last and active.
    EXPECT_EQ(states.Paused().GetMenu(), (grm::Handle{0, 1}));
    EXPECT_EQ(states.End().GetMenu(), (grm::Handle{1, 2}));
    EXPECT_EQ(states.Home().GetMenu(), (grm::Handle{2, 3}));
    EXPECT_EQ(menus.GetActiveMenu(), states.Home().GetMenu());
    // Centred in a 1280 x 720 client area.
    EXPECT_EQ(Describe(*menus.GetMenu(states.Home().GetMenu())),
              (Window{"Home screen", {565, 260}, {150, 200}, {{"Start Game", {25, 25}, {100, 50}}, {"Quit Game", {25, 100}, {100, 50}}}}));
    // Centring worked out: the home and end windows sit at ((1280 - 150) / 2, (720 - 200) / 2) =
    // (565, 260), the pause window at ((1280 - 200) / 2, (720 - 250) / 2) = (540, 235); buttons
    // start 25 in and are 75 apart.
    EXPECT_EQ(Describe(*menus.GetMenu(states.Paused().GetMenu())),
              (Window{"Paused screen",
                      {540, 235},
                      {200, 250},
                      {{"Unpause Game", {25, 25}, {150, 50}},
                       {"Back to Main Menu", {25, 100}, {150, 50}},
                       {"Quit Game", {25, 175}, {150, 50}}}}));
    EXPECT_EQ(Describe(*menus.GetMenu(states.End().GetMenu())),
              (Window{"End screen", {565, 260}, {150, 200}, {{"main Menu", {25, 25}, {100, 50}}, {"Quit Game", {25, 100}, {100, 50}}}}));

    // After start-up the loop sits on the home screen over the menus' level, with no game world
    // built, an empty plain world and only the menu music playing.
    EXPECT_EQ(game.CurrentState(), "HomeScreenState");
    EXPECT_EQ(game.App().GetCurrentLevelName(), "Level_UI");
    EXPECT_EQ(game.GetGameWorld(), nullptr) << "a plain world behind the menus";
    EXPECT_TRUE(grm::GetWorld()->GetAllEntities().empty());
    EXPECT_TRUE(states.States().IsMenuMusicPlaying());
    EXPECT_FALSE(states.States().IsBattleMusicPlaying());
}

TEST(Screens, StartGameBuildsTheFirstLevelAndThePauseMenuLeadsBackHome) {
    test::GameSession game(test::LevelFixture("sequence"));
    // Clicking Start Game builds Level_0 and the player; the player's HUD menu then replaces the
    // home menu as the active one.
    game.ClickButton("Start Game");
    ASSERT_EQ(game.CurrentState(), "GameLoopState");
    EXPECT_EQ(game.App().GetCurrentLevelName(), "Level_0");
    ASSERT_NE(game.GetPlayer(), nullptr);
    EXPECT_EQ(game.App().GetMenus().GetActiveMenu(), game.GetPlayer()->GetHudMenu());
    EXPECT_TRUE(game.GetGame().States().IsBattleMusicPlaying());
    EXPECT_FALSE(game.GetGame().States().IsMenuMusicPlaying());

    game.Tap(SDLK_SPACE);
    ASSERT_EQ(game.CurrentState(), "PausedState");
    // Going home from the pause screen also switches the music back from battle to menu.
    game.ClickButton("Back to Main Menu");
    EXPECT_EQ(game.CurrentState(), "HomeScreenState");
    EXPECT_EQ(game.App().GetCurrentLevelName(), "Level_UI");
    EXPECT_EQ(game.GetPlayer(), nullptr) << "the paused level is gone";
    EXPECT_TRUE(game.GetGame().States().IsMenuMusicPlaying());
    EXPECT_FALSE(game.GetGame().States().IsBattleMusicPlaying());

    // A new game starts again at the first level with a new player.
    game.StartGame();
    EXPECT_EQ(game.App().GetCurrentLevelName(), "Level_0");
    EXPECT_EQ(game.GetPlayer()->GetHealth(), 100.0f);
}

TEST(Screens, TheSpaceBarStepsThroughTheScreensOncePerPress) {
    test::GameSession game(test::LevelFixture("sequence"));
    // Space on the home screen starts the game within the frame that reads the key-down.
    game.KeyDown(SDLK_SPACE);
    game.Frame();
    EXPECT_EQ(game.CurrentState(), "GameLoopState");
    // A second key-down with no key-up between stands for the key held down; the state must not
    // move on over three frames.
    game.KeyDown(SDLK_SPACE); // auto-repeat while held
    game.Frames(3);
    EXPECT_EQ(game.CurrentState(), "GameLoopState") << "a held key is one press";
    // Releasing and running a frame lets the loop see the key up, so the next tap counts as a new
    // press: pause, then back to play with the HUD menu active again.
    game.KeyUp(SDLK_SPACE);
    game.Frame();
    game.Tap(SDLK_SPACE);
    EXPECT_EQ(game.CurrentState(), "PausedState");
    game.Tap(SDLK_SPACE);
    EXPECT_EQ(game.CurrentState(), "GameLoopState");
    EXPECT_EQ(game.App().GetMenus().GetActiveMenu(), game.GetPlayer()->GetHudMenu());
}

TEST(Screens, TheEndScreenLeadsHomeAndQuitEndsTheGame) {
    test::GameSession game(test::LevelFixture("sequence"));
    game.StartGame();
    // Holding D walks each level's player into its objective: three levels, then the end.
    game.KeyDown(SDLK_d);
    // ASSERT stops the test if the end screen is not reached within the limit of 300 given to
    // RunUntil.
    ASSERT_TRUE(game.RunUntil([&] { return game.CurrentState() == "EndScreenState"; }, 300));
    game.KeyUp(SDLK_d);
    EXPECT_EQ(game.App().GetMenus().GetActiveMenu(), game.GetGame().End().GetMenu());
    game.ClickButton("main Menu");
    EXPECT_EQ(game.CurrentState(), "HomeScreenState");
    EXPECT_EQ(game.App().GetMenus().GetActiveMenu(), game.GetGame().Home().GetMenu());

    // ClickButton reports false once the frame loop has stopped, and any frame after that also
    // returns false.
    EXPECT_FALSE(game.ClickButton("Quit Game")) << "the frame loop ends with the frame of the click";
    EXPECT_FALSE(game.Frame());
}

// A project without a level or layer the game needs stops start-up with the
// reader's message, before the first screen.
TEST(Screens, AMissingLevelOrLayerStopsTheStart) {
    nlohmann::json shipped = nlohmann::json::parse(std::ifstream(test::ShippedLevels));
    // Writes a copy of the shipped project lacking one level, or, when layer is given, only that
    // layer of the level, matched by "identifier" and "__identifier", and returns the copy's path.
    auto without = [&](const std::string& level, const std::string& layer) {
        nlohmann::json project = shipped;
        auto& levels = project["levels"];
        for (auto it = levels.begin(); it != levels.end(); ++it) {
            if ((*it)["identifier"] != level) continue;
            if (layer.empty()) {
                // Break right after erase: the erase leaves the iterator invalid, and only one
                // match is removed.
                levels.erase(it);
                break;
            }
            auto& layers = (*it)["layerInstances"];
            for (auto l = layers.begin(); l != layers.end(); ++l)
                if ((*l)["__identifier"] == layer) {
                    layers.erase(l);
                    break;
                }
            break;
        }
        // The file name holds level and layer, so each case writes its own file; an empty layer
        // gives missing_Level_2_.ldtk.
        std::string path = test::OutputPath("missing_" + level + "_" + layer + ".ldtk");
        std::ofstream(path) << project.dump();
        return path;
    };
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"Level_2", "", "LDtkLoader exception (in ldtk::World::getLevel): level \"Level_2\" not found"},
        {"Level_1", "Walls",
         "LDtkLoader exception (in ldtk::Level::getLayer): layer \"Walls\" not found in level \"Level_1\""},
        {"Level_0", "Entities",
         "LDtkLoader exception (in ldtk::Level::getLayer): layer \"Entities\" not found in level \"Level_0\""},
    };
    for (const auto& [level, layer, message] : cases) {
        try {
            // Start-up must throw; reaching the next line means the game started without the part.
            test::GameSession game(without(level, layer));
            ADD_FAILURE() << "started without " << level << " " << layer;
        } catch (const std::exception& error) {
            // The exception text is compared whole, LDtkLoader's wording included.
            EXPECT_EQ(error.what(), message);
        }
    }
    // A project without the menus' level borrows the shipped one's.
    test::GameSession game(without("Level_UI", ""));
    EXPECT_EQ(game.CurrentState(), "HomeScreenState");
    EXPECT_EQ(game.App().GetCurrentLevelName(), "Level_UI");
}

} // namespace
