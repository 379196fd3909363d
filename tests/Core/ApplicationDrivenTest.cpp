// The Application driven frame by frame, headless, with a fixed clock: the
// real frame order with input injected as SDL events, the same run twice
// giving the same world, long frames split into short world steps, world
// references dropped on a level change, and a clean tear-down when a frame
// throws.
#include "Core/Application.h"
#include "Core/Input.h"
#include "Core/Recording.h"
#include "Core/StateHash.h"
#include "Core/Services.h"
#include "Graphics/RenderBackend.h"
#include "support/AssertCapture.h"
#include "support/SdlEvents.h"
#include "support/TestSupport.h"
#include "World/Camera.h"
#include "World/World.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr const char* kProject = "./resources/MainLevel.ldtk";

grm::ApplicationDesc HeadlessDesc(void (*onStart)(), float fixedDt = 16.0f) {
    grm::ApplicationDesc desc{kProject, nullptr, onStart};
    desc.platform = grm::Platform::Headless;
    desc.fixedDt = fixedDt;
    return desc;
}

using test::PushKey;

// The left mouse button (the fire action) going down or up.
void PushMouseButton(bool down) { test::PushMouseButton(SDL_BUTTON_LEFT, down); }

// A short-lived projectile.
class Shot : public grm::Entity {
public:
    void Update(float dt) override {
        SetVelocity({3.0f, 5.0f});
        m_age += dt;
        if (m_age > 400.0f) GetOwnerWorld()->DeleteEntity(GetHandle());
    }

private:
    float m_age = 0.0f;
};

// Walks with the move slot, fires a Shot on each press of fire.
class Walker : public grm::Entity {
public:
    void Update(float) override {
        const grm::Input& input = grm::GetInput();
        SetVelocity(input.move * 4.0f);
        if (grm::Input::WasPressed(input.fire)) {
            ++presses;
            grm::SpawnInfo info{GetPosition() + glm::vec2(20.0f, 20.0f), {4.0f, 4.0f}, "Shot", false, 0};
            GetOwnerWorld()->CreateEntity<Shot>(info, grm::SpawnRule_Always);
        }
    }
    int presses = 0;
};

grm::Handle g_walker;

void StartWithWalker() {
    grm::GetApplication().SetWorld<grm::World>("Level_0");
    g_walker = grm::GetWorld()->CreateEntity<Walker>({{200.0f, 200.0f}, {16.0f, 16.0f}, "Walker", true, 1},
                                                      grm::SpawnRule_Always);
    grm::GetCamera().SetTarget(g_walker);
    grm::GetInput().aimReference = grm::GetWorld()->GetEntity(g_walker);
}

// Every Walker and Shot: position and velocity, in table order.
std::vector<float> WorldState() {
    std::vector<float> state;
    for (const char* name : {"Walker", "Shot"}) {
        for (grm::Handle handle : grm::GetWorld()->GetEntitiesByName(name)) {
            const grm::Entity* entity = grm::GetWorld()->GetEntity(handle);
            state.insert(state.end(), {float(handle.index), entity->GetPosition().x, entity->GetPosition().y});
        }
    }
    return state;
}

// 600 frames of 16 ms with a scripted player: walk right and up, fire
// now and then, stop.
std::vector<std::vector<float>> ScriptedRun() {
    grm::GameStateManager states;
    grm::Application app(HeadlessDesc(StartWithWalker), states, grm::Application::Driven{});
    std::vector<std::vector<float>> states_per_frame;
    for (int frame = 0; frame < 600; ++frame) {
        if (frame == 10) PushKey(SDLK_d, true);
        if (frame == 50) PushKey(SDLK_w, true);
        if (frame == 200) PushKey(SDLK_d, false);
        if (frame == 300) PushKey(SDLK_w, false);
        if (frame % 40 == 5) PushMouseButton(true);
        if (frame % 40 == 8) PushMouseButton(false);
        EXPECT_TRUE(app.Frame());
        states_per_frame.push_back(WorldState());
    }
    // Nothing opened a window, a video device or a GL context.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_TRUE(grm::RenderBackend::IsHeadless());
    EXPECT_EQ(static_cast<Walker*>(grm::GetWorld()->GetEntity(g_walker))->presses, 15);
    return states_per_frame;
}

TEST(ApplicationDriven, SixHundredFixedFramesWithInjectedInputRepeatExactly) {
    const auto first = ScriptedRun();
    const auto second = ScriptedRun();
    ASSERT_EQ(first.size(), 600u);
    // The walker moved 4 units per 100 ms for 190 frames right and 250 up.
    const std::vector<float>& last = first.back();
    ASSERT_GE(last.size(), 3u);
    EXPECT_NEAR(last[1], 200.0f + 190 * 16 * 0.04f, 0.01f);
    EXPECT_NEAR(last[2], 200.0f + 250 * 16 * 0.04f, 0.01f);
    for (size_t frame = 0; frame < first.size(); ++frame) {
        ASSERT_EQ(first[frame], second[frame]) << "frame " << frame;
    }
}

uint64_t WorldHash() {
    grm::StateHash hash;
    grm::GetWorld()->HashState(hash);
    return hash.Value();
}

// The scripted run recorded as a replay would store it.
grm::Recording RecordScriptedRun() {
    grm::GameStateManager states;
    grm::Application app(HeadlessDesc(StartWithWalker), states, grm::Application::Driven{});
    grm::Recording recording;
    for (int frame = 0; frame < 300; ++frame) {
        if (frame == 10) PushKey(SDLK_d, true);
        if (frame % 40 == 5) PushMouseButton(true);
        if (frame % 40 == 8) PushMouseButton(false);
        app.Frame();
        recording.frames.push_back({app.LastDt(), app.LastInput(), WorldHash()});
    }
    return recording;
}

// The first frame whose hash differs from the recording's, or -1.
int FirstDifferingFrame(const grm::Recording& recording) {
    grm::GameStateManager states;
    grm::Application app(HeadlessDesc(StartWithWalker), states, grm::Application::Driven{});
    for (size_t i = 0; i < recording.frames.size(); ++i) {
        app.Frame(recording.frames[i].dt, &recording.frames[i].input);
        if (WorldHash() != recording.frames[i].hash) return int(i);
    }
    return -1;
}

TEST(ApplicationDriven, ARecordedRunReplaysFrameForFrameAndAnAlteredFrameIsFound) {
    const grm::Recording recording = RecordScriptedRun();
    EXPECT_EQ(recording.frames[12].input.move, glm::vec2(1.0f, 0.0f));
    EXPECT_TRUE(grm::Input::WasPressed(recording.frames[45].input.fire));
    EXPECT_EQ(FirstDifferingFrame(recording), -1);
    EXPECT_EQ(FirstDifferingFrame(recording), -1);

    grm::Recording altered = recording;
    altered.frames[100].input.move = {0.0f, 1.0f};
    EXPECT_EQ(FirstDifferingFrame(altered), 100);
}

// A fast projectile and a wall one cell thick, for the long-frame test.
std::vector<grm::Handle> g_hits;
class Bolt : public grm::Entity {
public:
    void OnCollision(const grm::Handle& other) override { g_hits.push_back(other); }
};
class Watcher : public grm::Entity {
public:
    void Update(float) override {
        if (grm::Input::WasPressed(grm::GetInput().fire)) ++pressesSeen;
    }
    static inline int pressesSeen = 0;
};
grm::Handle g_wall;

void StartWithBoltAndWall() {
    grm::GetApplication().SetWorld<grm::World>("Level_0");
    grm::World& world = *grm::GetWorld();
    g_wall = world.CreateEntity<grm::Entity>({{160.0f, 96.0f}, {16.0f, 48.0f}, "Wall", true, 8}, grm::SpawnRule_Always);
    // The sniper's bullet: 40 units per 100 ms, 120 units in one 300 ms step.
    grm::Handle bolt = world.CreateEntity<Bolt>({{100.0f, 112.0f}, {4.0f, 4.0f}, "Bolt", false, 7}, grm::SpawnRule_Always);
    world.GetEntity(bolt)->SetVelocity({40.0f, 0.0f});
    world.CreateEntity<Watcher>({{400.0f, 400.0f}, {4.0f, 4.0f}, "Watcher", false, 0}, grm::SpawnRule_Always);
}

TEST(ApplicationDriven, ALongFrameStepsTheWorldShortEnoughToHitAThinWall) {
    g_hits.clear();
    Watcher::pressesSeen = 0;
    grm::GameStateManager states;
    grm::Application app(HeadlessDesc(StartWithBoltAndWall, 300.0f), states, grm::Application::Driven{});
    PushMouseButton(true);
    ASSERT_TRUE(app.Frame());
    // The bolt touched the wall on its way from x = 100 to x = 220 instead
    // of jumping over it in one step.
    ASSERT_FALSE(g_hits.empty());
    EXPECT_EQ(g_hits.front(), g_wall);
    const grm::Entity* bolt = grm::GetWorld()->GetEntity(grm::GetWorld()->GetEntitiesByName("Bolt").front());
    EXPECT_FLOAT_EQ(bolt->GetPosition().x, 220.0f);
    // Fifteen steps of 20 ms saw the press once; the held button stays down.
    EXPECT_EQ(Watcher::pressesSeen, 1);
    EXPECT_TRUE(grm::Input::IsDown(grm::GetInput().fire));
}

void StartWithWalkerThenChangeLevel() {
    StartWithWalker();
    grm::GetApplication().SetPendingWorld<grm::World>("Level_1");
}

TEST(ApplicationDriven, ALevelChangeDropsTheCameraTargetAndTheAimReference) {
    grm::GameStateManager states;
    grm::Application app(HeadlessDesc(StartWithWalkerThenChangeLevel), states, grm::Application::Driven{});
    ASSERT_EQ(grm::GetCamera().GetTarget(), g_walker);
    ASSERT_NE(grm::GetInput().aimReference, nullptr);
    ASSERT_TRUE(app.Frame()); // installs Level_1 first
    EXPECT_EQ(app.GetCurrentLevelName(), "Level_1");
    // The next world's first entity gets the same index and UID as the old
    // walker: the camera must not follow it.
    grm::Handle stranger =
        grm::GetWorld()->CreateEntity<grm::Entity>({{500.0f, 500.0f}, {16.0f, 16.0f}, "X", false, 0}, grm::SpawnRule_Always);
    EXPECT_EQ(stranger, g_walker);
    EXPECT_EQ(grm::GetCamera().GetTarget(), grm::NullHandle);
    EXPECT_EQ(grm::GetInput().aimReference, nullptr);
    ASSERT_TRUE(app.Frame());
    EXPECT_EQ(grm::GetCamera().GetTarget(), grm::NullHandle);
}

class ThrowingState : public grm::GameStates {
public:
    ThrowingState() { name = "Throwing"; }
    void Enter() override { throw std::runtime_error("level \"Level_9\" not found"); }
};
class StartState : public grm::GameStates {
public:
    StartState() { name = "Start"; }
    bool Update(float) override {
        manager->ChangeState("Throwing");
        return true;
    }
};

TEST(ApplicationDriven, AnExceptionInAFrameTearsDownAndIsPassedOn) {
    grm::GameStateManager states;
    StartState start;
    ThrowingState throwing;
    states.AddState(&start);
    states.AddState(&throwing);
    states.ChangeState("Start");
    grm::Application app(HeadlessDesc(StartWithWalker), states, grm::Application::Driven{});
    states.PlayMenuMusic();
    EXPECT_THROW(app.Frame(), std::runtime_error);
    // Torn down: no world, no renderer, no accessor into the application,
    // no music left on the sound system; further frames do nothing.
    EXPECT_EQ(grm::GetWorld(), nullptr);
    EXPECT_FALSE(grm::RenderBackend::IsInitialized());
    EXPECT_NE(test::FailedAssertion([] { grm::GetApplication(); }), "");
    EXPECT_NE(test::FailedAssertion([] { grm::GetInput(); }), "");
    EXPECT_FALSE(states.IsMenuMusicPlaying());
    EXPECT_FALSE(app.Frame());
}

} // namespace
