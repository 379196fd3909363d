// The GUI keeps its settings file only where it is told to, creating the
// file's folder; without being told it writes nothing.
#include "Graphics/Gfx/Gui.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// One GUI frame with a window, then the GUI ends (which saves its settings).
void RunOneFrame(const std::string& settingsFile) {
    grm::gfx::Gui gui(640.0f, 480.0f);
    if (!settingsFile.empty()) gui.SetSettingsFile(settingsFile);
    gui.BeginPlatformFrame();
    gui.NewFrame();
    gui.Render();
}

TEST(GuiSettings, WrittenWhereToldWithItsFolderCreated) {
    const std::filesystem::path root = test::OutputPath("gui-settings");
    std::filesystem::remove_all(root);
    const std::filesystem::path file = root / "config" / "game" / "imgui.ini";
    RunOneFrame(file.string());
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    std::ifstream in(file);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.rfind("[Window]", 0), 0u) << first;
}

TEST(GuiSettings, NoFileUnlessAsked) {
    const std::filesystem::path here = std::filesystem::current_path() / "imgui.ini";
    std::filesystem::remove(here);
    RunOneFrame("");
    EXPECT_FALSE(std::filesystem::exists(here));
}

TEST(GuiSettings, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten) {
    const std::filesystem::path root = test::OutputPath("gui-settings-blocked");
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::ofstream(root / "file") << "not a folder";
    test::LogCapture log;
    RunOneFrame((root / "file" / "game" / "imgui.ini").string());
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].first, 1);
    EXPECT_EQ(log.Messages()[0].second.rfind("Cannot create the folder of the GUI settings file", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(root / "file" / "game"));
}

// A settings file of thousands of windows (the library reads it in time
// quadratic in its entries) is set aside with a warning; the GUI starts
// afresh and writes a small file of its own.
TEST(GuiSettings, AnOversizedFileIsSetAside) {
    const std::filesystem::path root = test::OutputPath("gui-settings-huge");
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    const std::filesystem::path file = root / "imgui.ini";
    {
        std::ofstream out(file);
        for (int i = 0; i < 10000; ++i) out << "[Window][w" << i << "]\nPos=1,1\nSize=2,2\n\n";
    }
    const std::uintmax_t size = std::filesystem::file_size(file);
    ASSERT_GT(size, grm::gfx::Gui::MaxSettingsFileBytes);
    test::LogCapture log;
    RunOneFrame(file.string());
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].second, "The GUI settings file \"" + file.string() + "\" is " + std::to_string(size) +
                                            " bytes, over the 256 KiB it may have; it was moved to \"" +
                                            file.string() + ".too-large\"");
    EXPECT_EQ(std::filesystem::file_size(file.string() + ".too-large"), size);
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_LT(std::filesystem::file_size(file), 4096u);
}

} // namespace
