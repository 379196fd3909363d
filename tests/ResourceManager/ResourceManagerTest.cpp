/*
 * Tests grm::ResourceManager's handle table and its caching of levels and models. AddResource
 * hands out one Handle per distinct path string, and the getters check both parts of a handle
 * before returning anything. LoadLevel and LoadModel read a file at most once per path: later
 * calls return the first result even after the file changes, disappears or failed to load.
 */
#include "Core/Log.h"
#include "Graphics/RenderBackend.h"
#include "ResourceManager/ResourceManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using grm::Handle;
using grm::ResourceManager;

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Handle{0, 1} then Handle{1, 2}: each new path takes the next slot and the next number in the
// second part. Paths are compared as plain strings, so "./resources/a.glb" and "resources/a.glb"
// are two resources.
TEST(ResourceManager, HandlesFollowTheTablePatternAndPathsAreExact) {
    ResourceManager resources;
    auto first = resources.AddResource("./resources/a.glb");
    auto second = resources.AddResource("resources/a.glb"); // another spelling: another resource
    auto again = resources.AddResource("./resources/a.glb");
    EXPECT_EQ(first.handle, (Handle{0, 1}));
    EXPECT_FALSE(first.alreadyLoaded);
    EXPECT_EQ(second.handle, (Handle{1, 2}));
    EXPECT_FALSE(second.alreadyLoaded);
    EXPECT_EQ(again.handle, first.handle);
    EXPECT_TRUE(again.alreadyLoaded);

    test::LogCapture log;
    // Three bad handles: slot 0 with the wrong second part, a slot past the table, and NullHandle.
    // Each of the two getters logs once per handle, giving 6 errors.
    for (Handle stale : {Handle{0, 2}, Handle{7, 1}, grm::NullHandle}) {
        EXPECT_EQ(resources.GetResource(stale), nullptr);
        EXPECT_EQ(resources.GetLevelProject(stale), nullptr);
    }
    EXPECT_EQ(log.Count(grm::LogError, "GetResource called on Resource with different UID"), 6);
}

TEST(ResourceManager, LevelsAreReadOnce) {
    // Works on a copy, so the overwrite below leaves the fixture intact.
    std::string path = test::OutputPath("resource_manager_level.ldtk");
    std::filesystem::copy_file(test::FixturePath("ldtk/placement.ldtk"), path,
                               std::filesystem::copy_options::overwrite_existing);
    ResourceManager resources;
    Handle level = resources.LoadLevel(path);
    EXPECT_EQ(level, (Handle{0, 1}));
    ASSERT_NE(resources.GetLevelProject(level), nullptr);
    EXPECT_EQ(resources.GetLevelProject(level)->getLevel("Level_0").pxWid(), 128);

    WriteText(path, "not a level any more");
    // The path is already known, so the same handle comes back without rereading the now broken
    // file, and the project still reads 128 px.
    EXPECT_EQ(resources.LoadLevel(path), level);
    EXPECT_EQ(resources.GetLevelProject(level)->getLevel("Level_0").pxWid(), 128);
}

TEST(ResourceManager, AnUnreadableLevelThrowsAndKeepsAnEmptyProject) {
    ResourceManager resources;
    try {
        resources.LoadLevel("no/such/MainLevel.ldtk");
        ADD_FAILURE() << "no error";
    } catch (const ldtk::Error& error) {
        EXPECT_STREQ(error.what(),
                     "LDtkLoader exception (in ldtk::World::loadFromFile): no/such/MainLevel.ldtk: cannot open the file");
    }
    // The loadFromFile error passes out of LoadLevel, yet slot {0, 1} was already made and holds a
    // World with no worlds.
    const ldtk::World* project = resources.GetLevelProject({0, 1});
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(project->worlds().empty());
}

TEST(ResourceManager, ModelsAreLoadedOnceAndFailuresStayCached) {
    // LoadModel builds GPU-side models, so the backend is started first, without a window.
    grm::RenderBackend::InitializeHeadless();
    std::string good = test::OutputPath("resource_manager_model.glb");
    std::string bad = test::OutputPath("resource_manager_broken.gltf");
    std::filesystem::copy_file(test::FixturePath("gltf/textured_quad.glb"), good,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(test::FixturePath("gltf/index32.gltf"), bad, std::filesystem::copy_options::overwrite_existing);

    ResourceManager resources;
    grm::Model* model = resources.LoadModel(good);
    ASSERT_NE(model, nullptr);
    // A second load returns the same model without reading the file again.
    std::filesystem::remove(good);
    EXPECT_EQ(resources.LoadModel(good), model);

    test::LogCapture log;
    EXPECT_EQ(resources.LoadModel(bad), nullptr);
    EXPECT_EQ(log.Count(grm::LogError, "[GLTF PARSER]: unsupported index type"), 1);
    // Cached as null: even a now valid file is not loaded again.
    std::filesystem::copy_file(test::FixturePath("gltf/textured_quad.glb"), bad,
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(resources.LoadModel(bad), nullptr);
    // Still one parser error: the second call returned the cached null without parsing the
    // replaced file.
    EXPECT_EQ(log.Count(grm::LogError, "[GLTF PARSER]: unsupported index type"), 1);
    // A missing file is a failed load too.
    EXPECT_EQ(resources.LoadModel("./resources/models/none.glb"), nullptr);
}

} // namespace
