// The menu manager: handles, the active menu, and what a frame declares in
// the GUI (headless backend, no window).
#include "Core/Log.h"
#include "Core/Menus.h"
#include "Graphics/RenderBackend.h"
#include "Graphics/RenderCommandList.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

using namespace grm;

namespace {

class Menus : public ::testing::Test {
protected:
    void SetUp() override { RenderBackend::InitializeHeadless(); }
    void TearDown() override { RenderBackend::Shutdown(); }

    // One frame of the GUI with the active menu; returns the GUI draw commands.
    uint32_t Frame() {
        RenderBackend::BeginFrame();
        RenderBackend::BeginGuiFrame();
        menus.DrawActiveMenu();
        RenderBackend::Render(RenderCommandList{});
        return RenderBackend::LastFrame().guiDrawCommands;
    }

    static Menu OneWindowMenu(const std::string& title) {
        Menu menu;
        menu.AddWindow(MenuWindow(title, {10, 20}, {300, 200}));
        return menu;
    }

    static void Click(float x, float y, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<int>(x);
        event.button.y = static_cast<int>(y);
        RenderBackend::ProcessEvent(event);
    }

    MenuManager menus;
};

TEST_F(Menus, HandlesAreIssuedReusedAndRefusedWhenStale) {
    test::LogCapture log;
    Handle first = menus.AddMenu(OneWindowMenu("A"));
    Handle second = menus.AddMenu(OneWindowMenu("B"));
    EXPECT_EQ(first, (Handle{0, 1}));
    EXPECT_EQ(second, (Handle{1, 2}));
    ASSERT_NE(menus.GetMenu(second), nullptr);
    EXPECT_EQ(menus.GetMenu(second)->handle, second);
    EXPECT_EQ(menus.GetMenu(second)->windows[0].title, "B");

    EXPECT_TRUE(menus.DeleteMenu(first));
    Handle third = menus.AddMenu(OneWindowMenu("C"));
    EXPECT_EQ(third, (Handle{0, 3}));
    EXPECT_EQ(log.Messages().size(), 0u);

    // The old handle, and one past the table, are refused by every operation.
    for (Handle stale : {first, Handle{7, 2}}) {
        log.Clear();
        EXPECT_EQ(menus.GetMenu(stale), nullptr);
        EXPECT_FALSE(menus.DeleteMenu(stale));
        menus.SetActiveMenu(third);
        menus.SetActiveMenu(stale);
        EXPECT_EQ(menus.GetActiveMenu(), NullHandle);
        EXPECT_EQ(log.Count(LogError, "GetMenu called on menu with different UID"), 1);
        EXPECT_EQ(log.Count(LogError, "DeleteMenu called on menu with different UID"), 1);
        EXPECT_EQ(log.Count(LogError, "SetActiveMenu called on menu with different UID"), 1);
    }
    EXPECT_EQ(menus.GetMenu(third)->windows[0].title, "C");
}

TEST_F(Menus, OnlyAValidActiveMenuIsDrawn) {
    Handle menu = menus.AddMenu(OneWindowMenu("Home"));
    EXPECT_EQ(Frame(), 0u); // nothing active: no GUI at all
    menus.SetActiveMenu(menu);
    EXPECT_GT(Frame(), 0u);

    test::LogCapture log;
    menus.SetActiveMenu(Handle{0, 99}); // a stale activation clears the valid one
    EXPECT_EQ(Frame(), 0u);
    EXPECT_EQ(log.Count("GetMenu called on menu with different UID"), 0);

    // Deleting the active menu leaves a stale active handle: nothing is drawn
    // and the lookup complains every frame until another menu is activated.
    menus.SetActiveMenu(menu);
    menus.DeleteMenu(menu);
    EXPECT_EQ(Frame(), 0u);
    EXPECT_EQ(Frame(), 0u);
    EXPECT_EQ(log.Count(LogError, "GetMenu called on menu with different UID"), 2);
}

TEST_F(Menus, WindowsAreRedeclaredAtTheirFixedPlaceInOrder) {
    Menu menu;
    menu.AddWindow(MenuWindow("First", {10, 20}, {300, 200}));
    menu.AddWindow(MenuWindow("Second", {400, 500}, {120, 80}));
    menus.SetActiveMenu(menus.AddMenu(std::move(menu)));
    Frame();
    // The user drags and resizes a window; the next frame puts it back.
    ImGui::SetWindowPos("First", ImVec2(600, 600));
    ImGui::SetWindowSize("First", ImVec2(50, 50));
    Frame();

    ImGuiWindow* first = ImGui::FindWindowByName("First");
    ImGuiWindow* second = ImGui::FindWindowByName("Second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Pos.x, 10.0f);
    EXPECT_EQ(first->Pos.y, 20.0f);
    EXPECT_EQ(first->Size.x, 300.0f);
    EXPECT_EQ(first->Size.y, 200.0f);
    EXPECT_EQ(second->Pos.x, 400.0f);
    EXPECT_EQ(first->Flags & MenuWindowFlags, MenuWindowFlags);
    EXPECT_EQ(first->Flags & ImGuiWindowFlags_NoTitleBar, 0);
    EXPECT_LT(first->BeginOrderWithinContext, second->BeginOrderWithinContext);
}

TEST_F(Menus, TextsFollowTheirOwnersString) {
    std::string score = "I";
    MenuWindow window("Score", {0, 0}, {400, 100});
    window.AddText(MenuText({8, 30}, &score));
    Menu menu;
    menu.AddWindow(window);
    menus.SetActiveMenu(menus.AddMenu(std::move(menu)));

    auto vertices = [&] {
        Frame();
        return ImGui::FindWindowByName("Score")->DrawList->VtxBuffer.Size;
    };
    int one = vertices();
    score = "IIIII";
    int five = vertices();
    EXPECT_EQ(five - one, 4 * 4) << "four more glyphs, four vertices each";
}

TEST_F(Menus, ButtonCallbacksRunOnTheClickFrame) {
    int clicks = 0;
    MenuWindow window("Buttons", {100, 100}, {300, 200});
    window.AddButton(MenuButton({20, 40}, {120, 30}, "Play", [&] { ++clicks; }));
    Menu menu;
    menu.AddWindow(window);
    menus.SetActiveMenu(menus.AddMenu(std::move(menu)));
    Frame(); // the window exists from now on

    Click(60, 60, true); // outside the button
    Frame();
    Click(60, 60, false);
    Frame();
    EXPECT_EQ(clicks, 0);

    Click(180, 155, true); // window (100, 100) + button (20, 40) + half its size
    Frame();
    Click(180, 155, false);
    Frame();
    EXPECT_EQ(clicks, 1);
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Menus, ACallbackMayDeleteTheMenuBeingDrawn) {
    Handle self;
    int clicks = 0;
    MenuWindow window("Quit", {0, 0}, {300, 200});
    window.AddButton(MenuButton({20, 40}, {120, 30}, "Delete me", [&] {
        ++clicks;
        menus.DeleteMenu(self);
    }));
    window.AddButton(MenuButton({20, 80}, {120, 30}, "After", [] {}));
    Menu menu;
    menu.AddWindow(window);
    menu.AddWindow(MenuWindow("Second", {400, 0}, {100, 100}));
    self = menus.AddMenu(std::move(menu));
    menus.SetActiveMenu(self);
    Frame();
    Click(80, 55, true);
    Frame();
    Click(80, 55, false);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(menus.GetActiveMenu(), self);
    test::LogCapture log;
    EXPECT_EQ(Frame(), 0u);
}

} // namespace

// Items: the window grows downwards to hold them (its place and its buttons
// stay), and each kind changes its owner's value by clicks.
TEST_F(Menus, ItemsChangeTheirOwnersValuesAndTheWindowGrowsToHoldThem) {
    int volume = 50;
    bool on = false;
    int choice = 0;
    int changes = 0;
    int pressed = 0;
    auto changed = [&] { ++changes; };
    MenuWindow window("Items", {100, 100}, {300, 100});
    window.AddButton(MenuButton({20, 30}, {120, 30}, "Fixed", [] {}));
    // Rows 200 wide: the label takes 90, the control 110 from x = 20 + 90.
    window.AddItem(MenuItem::Slider("Volume", {20, 70}, {200, 24}, &volume, 0, 100, 10, changed));
    window.AddItem(MenuItem::Toggle("Sound", {20, 100}, {200, 24}, &on, changed));
    window.AddItem(MenuItem::Choice("Size", {20, 130}, {200, 24}, &choice, {"small", "large"}, changed));
    window.AddItem(MenuItem::Button("Press", {20, 160}, {120, 30}, [&] { ++pressed; }));
    EXPECT_EQ(window.DrawnSize(), glm::vec2(300, 160 + 30 + 25));
    Menu menu;
    menu.AddWindow(window);
    menus.SetActiveMenu(menus.AddMenu(std::move(menu)));
    Frame();
    ImGuiWindow* drawn = ImGui::FindWindowByName("Items");
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(glm::vec2(drawn->Pos.x, drawn->Pos.y), glm::vec2(100, 100));
    EXPECT_EQ(glm::vec2(drawn->Size.x, drawn->Size.y), glm::vec2(300, 215));

    auto click = [&](float x, float y) {
        Click(x, y, true);
        Frame();
        Click(x, y, false);
        Frame();
    };
    const float controls = 100 + 20 + 90; // left edge of the controls on screen
    click(controls + 12, 100 + 70 + 12);  // the slider's "-"
    EXPECT_EQ(volume, 40);
    click(controls + 110 - 12, 100 + 70 + 12); // "+"
    click(controls + 110 - 12, 100 + 70 + 12);
    EXPECT_EQ(volume, 60);
    volume = 100;
    click(controls + 110 - 12, 100 + 70 + 12); // already at the maximum: no change
    EXPECT_EQ(volume, 100);
    click(controls + 55, 100 + 100 + 12); // the toggle
    EXPECT_TRUE(on);
    click(controls + 110 - 12, 100 + 130 + 12); // ">" wraps round the choices
    click(controls + 110 - 12, 100 + 130 + 12);
    EXPECT_EQ(choice, 0);
    click(controls + 12, 100 + 130 + 12); // "<"
    EXPECT_EQ(choice, 1);
    EXPECT_EQ(changes, 3 + 1 + 3);
    click(100 + 20 + 60, 100 + 160 + 15);
    EXPECT_EQ(pressed, 1);
}
