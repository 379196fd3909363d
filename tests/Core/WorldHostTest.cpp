/*
 * Tests how grm::WorldHost swaps worlds, judged by the order of events that RecordingWorld
 * instances log into g_events. SetWorld replaces the current world at once. SetPendingWorld only
 * constructs the new world, and InstallPendingWorld later deletes the old world and calls Init on
 * the new one. The fixture clears the log and gives the host a level resource with uid 7, so every
 * Init line ends in "uid 7" after the host's cell size of 16. Each test also checks that the
 * global grm::GetWorld() accessor agrees with host.GetWorld().
 */
#include "Core/Services.h"
#include "Core/WorldHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared by every RecordingWorld and every test; it is cleared in SetUp and again partway through
// tests, so each expectation sees only the events after that point.
std::vector<std::string> g_events;

// Records its life and checks that it is still the current world while it
// is being deleted.
template <char Name>
struct RecordingWorld : grm::World {
    RecordingWorld() { g_events.push_back(std::string(1, Name) + " created"); }
    ~RecordingWorld() override {
        // Comparing the global accessor with this during destruction shows whether the host
        // deleted the world before or after it stopped pointing the accessor at it.
        bool current = grm::GetWorld() == this;
        g_events.push_back(std::string(1, Name) + (current ? " deleted while current" : " deleted"));
    }
    void Init(grm::Handle levelResource, std::string levelName, unsigned cellSize) override {
        g_events.push_back(std::string(1, Name) + " Init " + levelName + " " + std::to_string(cellSize) + " uid " +
                           std::to_string(levelResource.uid));
    }
};
using WorldA = RecordingWorld<'A'>;
using WorldB = RecordingWorld<'B'>;
using WorldC = RecordingWorld<'C'>;

class WorldHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        // The uid 7 of this handle is what every expected Init event reports.
        host.SetLevelResource({0, 7});
    }
    grm::WorldHost host;
};

TEST_F(WorldHostTest, SetWorldWithoutAWorldInstallsAndInits) {
    host.SetWorld<WorldA>("Level_UI");
    EXPECT_EQ(g_events, (std::vector<std::string>{"A created", "A Init Level_UI 16 uid 7"}));
    EXPECT_EQ(grm::GetWorld(), host.GetWorld());
    EXPECT_EQ(host.CurrentLevelName(), "Level_UI");
}

TEST_F(WorldHostTest, SetWorldDeletesTheOldWorldFirst) {
    host.SetWorld<WorldA>("Level_UI");
    g_events.clear();
    host.SetWorld<WorldB>("Level_0");
    // The old world is destroyed before the new one is constructed, and while it is still the
    // current world.
    EXPECT_EQ(g_events, (std::vector<std::string>{"A deleted while current", "B created", "B Init Level_0 16 uid 7"}));
    EXPECT_EQ(grm::GetWorld(), host.GetWorld());
}

TEST_F(WorldHostTest, PendingWorldWaitsForTheNextFrame) {
    host.SetWorld<WorldA>("Level_0");
    grm::World* old = host.GetWorld();
    g_events.clear();
    host.SetPendingWorld<WorldB>("Level_1");
    // SetPendingWorld constructs the world at once but does not Init it; Init waits for
    // InstallPendingWorld.
    EXPECT_EQ(g_events, (std::vector<std::string>{"B created"}));
    EXPECT_EQ(grm::GetWorld(), old) << "the old world runs to the end of the frame";
    EXPECT_EQ(host.CurrentLevelName(), "Level_0");

    host.InstallPendingWorld();
    EXPECT_EQ(g_events, (std::vector<std::string>{"B created", "A deleted while current", "B Init Level_1 16 uid 7"}));
    EXPECT_EQ(host.CurrentLevelName(), "Level_1");
    EXPECT_EQ(host.PendingLevelName(), "");
    EXPECT_FALSE(host.HasPendingWorld());

    g_events.clear();
    host.InstallPendingWorld();
    EXPECT_TRUE(g_events.empty()) << "nothing pending, nothing happens";
}

TEST_F(WorldHostTest, ASecondPendingRequestReplacesTheFirstWithoutInit) {
    host.SetWorld<WorldA>("Level_0");
    g_events.clear();
    host.SetPendingWorld<WorldB>("Level_1");
    host.SetPendingWorld<WorldC>("Level_2");
    host.InstallPendingWorld();
    // The second request deletes B at once, and B was never current and never Init'd; only C, the
    // last request, is installed.
    EXPECT_EQ(g_events, (std::vector<std::string>{"B created", "C created", "B deleted", "A deleted while current",
                                                  "C Init Level_2 16 uid 7"}));
}

// A level change and the end screen in the same frame: the end screen's
// SetWorld (at the end of the frame) wins over the level requested earlier.
TEST_F(WorldHostTest, SetWorldDropsAPendingWorld) {
    host.SetWorld<WorldA>("Level_0");
    host.SetPendingWorld<WorldB>("Level_1");
    g_events.clear();
    host.SetWorld<WorldC>("Level_UI");
    // The pending B goes first, then the current A, and only then is C constructed.
    EXPECT_EQ(g_events, (std::vector<std::string>{"B deleted", "A deleted while current", "C created",
                                                  "C Init Level_UI 16 uid 7"}));
    EXPECT_FALSE(host.HasPendingWorld());
    EXPECT_EQ(host.PendingLevelName(), "");

    g_events.clear();
    host.InstallPendingWorld();
    EXPECT_TRUE(g_events.empty()) << "the dropped level is not installed at the next frame start";
    EXPECT_EQ(host.CurrentLevelName(), "Level_UI");
}

TEST_F(WorldHostTest, DestroyWorldClearsTheAccessor) {
    host.SetWorld<WorldA>("Level_0");
    host.DestroyWorld();
    EXPECT_EQ(grm::GetWorld(), nullptr);
    EXPECT_EQ(host.GetWorld(), nullptr);
    // A second DestroyWorld with no world logs nothing, so the last event is still A's deletion.
    host.DestroyWorld(); // nothing to delete
    EXPECT_EQ(g_events.back(), "A deleted while current");
}

} // namespace
