// The Application's frame order, run for real (window and OpenGL on SDL's
// offscreen driver) with recording states and worlds.
#include "Core/Application.h"
#include "Core/Input.h"

#include <SDL.h>
#include "Core/Services.h"
#include "support/SdlEvents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_events;
int g_frame = 0;

std::string Tag(const std::string& what) { return std::to_string(g_frame) + " " + what; }

template <char Name>
struct RecordingWorld : grm::World {
    ~RecordingWorld() override { g_events.push_back(Tag(std::string(1, Name) + " deleted")); }
    void Init(grm::Handle, std::string levelName, unsigned) override {
        g_events.push_back(Tag(std::string(1, Name) + " Init " + levelName));
    }
    void Update(float) override { g_events.push_back(Tag(std::string(1, Name) + " Update")); }
    void Render() override { g_events.push_back(Tag(std::string(1, Name) + " Render")); }
};

struct MenuState : grm::GameStates {
    MenuState() { name = "Menu"; }
    void Enter() override { g_events.push_back(Tag("Menu Enter")); }
    void Exit() override { g_events.push_back(Tag("Menu Exit")); }
    bool Update(float dt) override {
        ++g_frame;
        EXPECT_GE(dt, 0.0f);
        if (g_frame == 2) manager->ChangeState("Play");
        return false; // the world stands still behind a menu
    }
};

struct PlayState : grm::GameStates {
    PlayState() { name = "Play"; }
    void Enter() override {
        g_events.push_back(Tag("Play Enter"));
        grm::GetApplication().SetWorld<RecordingWorld<'B'>>("Level_0");
    }
    bool Update(float) override {
        ++g_frame;
        return true;
    }
};

void OnStart() {
    g_events.push_back(Tag("start"));
    grm::GetApplication().SetWorld<RecordingWorld<'A'>>("Level_UI");
}

void OnUpdate(float) {
    g_events.push_back(Tag("onUpdate"));
    if (g_frame == 3) grm::GetApplication().SetPendingWorld<RecordingWorld<'C'>>("Level_1");
    if (g_frame == 4) grm::GetApplication().Quit();
}

TEST(Application, RunsTheFrameInItsFixedOrder) {
    grm::GameStateManager states;
    MenuState menu;
    PlayState play;
    states.AddState(&menu);
    states.AddState(&play);
    states.ChangeState("Menu");
    {
        grm::ApplicationDesc desc{test::FixturePath("ldtk/Typical_TopDown_example.ldtk"), OnUpdate, OnStart};
        desc.fixedDt = 16.0f; // one world step per frame
        grm::Application application(desc, states);
        EXPECT_EQ(application.GetCurrentLevelName(), "Level_1");
    }
    const std::vector<std::string> expected = {
        "0 start", "0 A Init Level_UI",
        // Frame 1: the menu keeps the world still, but it is drawn.
        "1 A Render",
        // Frame 2: the change requested during the update happens at the end of the frame.
        "2 A Render", "2 Menu Exit", "2 Play Enter", "2 A deleted", "2 B Init Level_0",
        // Frame 3: the world runs; a pending world waits for the next frame.
        "3 B Update", "3 onUpdate", "3 B Render",
        // Frame 4: installed before the update; Quit finishes the frame.
        "3 B deleted", "3 C Init Level_1", "4 C Update", "4 onUpdate", "4 C Render",
        // Tear-down.
        "4 C deleted"};
    EXPECT_EQ(g_events, expected);
}

} // namespace

namespace {

// Input is drained once per frame, before the game-state update: a key event
// queued during frame N is seen as pressed by the state in frame N + 1 only.
std::vector<int> g_pressedFrames;
int g_inputFrame = 0;

struct InputState : grm::GameStates {
    InputState() { name = "Input"; }
    bool Update(float) override {
        ++g_inputFrame;
        if (grm::Input::WasPressed(grm::GetInput().screenKey)) g_pressedFrames.push_back(g_inputFrame);
        return true;
    }
};

void QueueSpaceThenQuit(float) {
    if (g_inputFrame == 2) {
        test::PushKey(SDLK_SPACE, true);
    }
    if (g_inputFrame == 5) grm::GetApplication().Quit();
}

TEST(Application, DrainsInputOncePerFrameBeforeTheStateUpdate) {
    grm::GameStateManager states;
    InputState state;
    states.AddState(&state);
    states.ChangeState("Input");
    grm::Application application({test::FixturePath("ldtk/Typical_TopDown_example.ldtk"), QueueSpaceThenQuit, nullptr},
                                 states);
    EXPECT_EQ(g_pressedFrames, std::vector<int>{3});
}

} // namespace
