// The GUI on the GL path: drawn over the tone-mapped scene the right way up,
// menus re-read their texts, and clicks injected as SDL events reach buttons
// through the input pump.
#include "Core/Menus.h"
#include "Graphics/RenderBackend.h"
#include "Graphics/RenderFrontEnd.h"
#include "render/RenderFixture.h"
#include "support/SdlEvents.h"

#include <SDL.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <string>

using namespace grm;

namespace {

const glm::vec3 kClear(0.18039216f, 0.54509807f, 0.34117648f);

// Pixels of a rectangle that differ from the presented clear colour.
int ChangedPixels(const test::RenderFixture& fixture, int x0, int y0, int x1, int y1) {
    int changed = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            test::Rgb background = test::ExpectedPresented(kClear, x, y, static_cast<int>(fixture.Width()),
                                                           static_cast<int>(fixture.Height()));
            changed += test::Difference(fixture.Pixel(x, y), background) > 1 ? 1 : 0;
        }
    }
    return changed;
}

TEST(Gui, ImageIsTheRightWayUp) {
    test::RenderFixture fixture(128, 96);
    MenuManager menus;
    Menu menu;
    menu.AddWindow(MenuWindow("Corner", {0, 0}, {40, 30}));
    menus.SetActiveMenu(menus.AddMenu(std::move(menu)));
    // A GUI window at the top-left of the screen, a cube at the top-right of the world.
    auto frame = [&] {
        fixture.Frame([&] {
            menus.DrawActiveMenu();
            DrawCube(glm::scale(glm::translate(glm::mat4(1.0f), {5, 3, 0}), glm::vec3(2.0f)), {1, 1, 1});
            AddDirectionalLight({0, 0, 1}, {1, 1, 1});
        });
    };
    frame();
    frame();
    fixture.Save("gui_orientation.png");

    EXPECT_EQ(ChangedPixels(fixture, 0, 0, 40, 30), 40 * 30) << "GUI window at the top-left";
    EXPECT_EQ(ChangedPixels(fixture, 0, 66, 40, 96), 0) << "nothing at the bottom-left";
    EXPECT_GT(ChangedPixels(fixture, 96, 16, 112, 32), 16 * 16 - 1) << "cube at the top-right";
    EXPECT_EQ(ChangedPixels(fixture, 96, 64, 112, 80), 0) << "nothing at the bottom-right";
    EXPECT_GT(RenderBackend::LastFrame().guiDrawCommands, 0u);
}

TEST(MenusOnScreen, TextFollowsItsStringBetweenFrames) {
    test::RenderFixture fixture(160, 64);
    std::string health = "Health: 100";
    MenuWindow window("Player", {0, 0}, {160, 64});
    window.AddText(MenuText({8, 30}, &health));
    Menu menu;
    menu.AddWindow(window);
    MenuManager menus;
    menus.SetActiveMenu(menus.AddMenu(std::move(menu)));

    auto frame = [&] {
        fixture.Frame([&] { menus.DrawActiveMenu(); });
        return fixture.Frame([&] { menus.DrawActiveMenu(); }).rgba;
    };
    std::vector<uint8_t> full = frame();
    fixture.Save("gui_text_100.png");
    health = "Health: 7";
    std::vector<uint8_t> low = frame();
    fixture.Save("gui_text_7.png");
    health = "Health: 100";
    std::vector<uint8_t> again = frame();

    EXPECT_NE(full, low);
    EXPECT_EQ(full, again);
    // The change lies in the text line, not in the title bar.
    int firstChangedRow = -1;
    for (size_t i = 0; i < full.size() && firstChangedRow < 0; ++i) {
        if (full[i] != low[i]) firstChangedRow = static_cast<int>(i / (160 * 4));
    }
    EXPECT_GE(firstChangedRow, 28);
}

TEST(MenusOnScreen, ButtonClickedWithInjectedEventsRunsItsCallback) {
    test::RenderFixture fixture(200, 120);
    int clicks = 0;
    MenuWindow window("Home", {20, 10}, {160, 100});
    window.AddButton(MenuButton({20, 40}, {120, 30}, "Play", [&] { ++clicks; }));
    Menu menu;
    menu.AddWindow(window);
    MenuManager menus;
    menus.SetActiveMenu(menus.AddMenu(std::move(menu)));
    auto frame = [&] { fixture.Frame([&] { menus.DrawActiveMenu(); }); };
    frame();

    // Window (20, 10) + button (20, 40) + half its size (60, 15).
    test::PushMouseMove(100, 65);
    frame();
    test::PushMouseButton(SDL_BUTTON_LEFT, true, 100, 65);
    frame();
    EXPECT_EQ(clicks, 0) << "a button fires on release";
    test::PushMouseButton(SDL_BUTTON_LEFT, false, 100, 65);
    frame();
    EXPECT_EQ(clicks, 1);
    frame();
    EXPECT_EQ(clicks, 1);
    fixture.Save("gui_button.png");
}

} // namespace
