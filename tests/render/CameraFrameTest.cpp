// The camera's place in the real frame: it follows its target after the
// world update and the game's update callback, before the world renders.
#include "Core/Application.h"
#include "Core/Services.h"
#include "World/Camera.h"
#include "World/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int g_frame = 0;
std::vector<float> g_focusAtUpdate; // camera focus x seen by the update callback
std::vector<float> g_focusAtRender; // and by the world's render

// A 512 x 512 world whose target entity jumps from x = 100 to x = 200 in the
// second frame's world update.
struct FollowWorld : grm::World {
    void Init(grm::Handle, std::string levelName, unsigned cellSize) override {
        m_levelName = std::move(levelName);
        BuildSimulation(512, 512, cellSize);
        target = CreateEntity<grm::Entity>({{100, 50}, {16, 16}, "Target", true, 4}, grm::SpawnRule_Always);
        grm::GetCamera().SetTarget(target);
    }
    void Update(float dt) override {
        if (g_frame == 2) GetEntity(target)->SetPosition({200, 50});
        World::Update(dt);
    }
    void Render() override {
        g_focusAtRender.push_back(grm::GetCamera().GetFocus().x);
        World::Render();
    }
    grm::Handle target;
};

struct PlayState : grm::GameStates {
    PlayState() { name = "Play"; }
    bool Update(float) override {
        ++g_frame;
        return true;
    }
};

void OnStart() { grm::GetApplication().SetWorld<FollowWorld>("Level_0"); }

void OnUpdate(float) {
    g_focusAtUpdate.push_back(grm::GetCamera().GetFocus().x);
    if (g_frame == 2) grm::GetApplication().Quit();
}

TEST(CameraFrame, FollowsAfterTheWorldUpdateAndBeforeTheWorldRenders) {
    grm::GameStateManager states;
    PlayState play;
    states.AddState(&play);
    states.ChangeState("Play");
    {
        grm::ApplicationDesc desc{test::FixturePath("ldtk/Typical_TopDown_example.ldtk"), OnUpdate, OnStart};
        grm::Application application(desc, states);
    }
    ASSERT_EQ(g_focusAtUpdate.size(), 2u);
    ASSERT_EQ(g_focusAtRender.size(), 2u);
    EXPECT_EQ(g_focusAtUpdate[0], 100.0f);
    EXPECT_EQ(g_focusAtRender[0], 100.0f);
    EXPECT_EQ(g_focusAtUpdate[1], 100.0f) << "the camera has not moved yet when the game's update runs";
    EXPECT_GT(g_focusAtRender[1], 100.0f) << "it has followed the target when the world renders";
}

} // namespace
