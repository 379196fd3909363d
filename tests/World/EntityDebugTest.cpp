// The entity's debug lines, captured through Dear ImGui's text logging.
#include "World/World.h"

#include "support/WorldFixtures.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>

namespace {

std::string g_clipboard;

// Runs two GUI frames in which `entity` writes its debug lines into a
// window; returns the text written and the window's size in the second.
std::string DebugText(grm::Entity& entity, ImVec2* size) {
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(800, 600);
    io.DeltaTime = 1.0f / 60.0f;
    io.SetClipboardTextFn = [](void*, const char* text) { g_clipboard = text; };
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    for (int frame = 0; frame < 2; ++frame) {
        ImGui::NewFrame();
        ImGui::Begin("Debug");
        *size = ImGui::GetWindowSize();
        ImGui::LogToClipboard();
        entity.DrawDebugInfo();
        ImGui::LogFinish();
        ImGui::End();
        ImGui::EndFrame();
    }
    ImGui::DestroyContext(context);
    return g_clipboard;
}

TEST(EntityDebug, WritesTheEntitysValues) {
    test::SizedWorld world;
    world.CreateEntity<test::Recorder>(test::Box({0, 0}, {8, 8}, false), grm::SpawnRule_Always);
    grm::SpawnInfo info = test::Box({12.4f, 99.6f}, {32, 16}, true, "Wall");
    info.type = 8;
    grm::Handle handle = world.CreateEntity<test::Recorder>(info, grm::SpawnRule_Always);
    ImVec2 size;
    std::string text = DebugText(*world.GetEntity(handle), &size);
    EXPECT_EQ(text,
              "Type: 8\n"
              "Position: 12 ; 100\n"
              "Size: 32 ; 16\n"
              "Handle(Index, UID): 1 ; 2\n"
              "Blocks Collision: yes\n");
    EXPECT_EQ(size.x, 250.0f);
    EXPECT_EQ(size.y, 210.0f);
}

} // namespace
