// The content against the formats' own validators (Node packages installed
// into tools/node by scripts/install-deps): every model through the Khronos
// glTF validator, the level project through the official LDtk JSON schema.
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kNodeDir = std::string(GRELM_SOURCE_DIR) + "/tools/node";

struct CommandResult {
    int status = -1;
    std::string output;
};

// Runs a shell command and collects its standard output.
CommandResult Shell(const std::string& command)
{
    CommandResult run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> chunk{};
    size_t n = 0;
    while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) {
        run.output.append(chunk.data(), n);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

::testing::AssertionResult NodePackagesInstalled()
{
    for (const char* package : {"gltf-validator", "ajv-cli"}) {
        if (!fs::exists(kNodeDir + "/node_modules/" + package)) {
            return ::testing::AssertionFailure() << package << " is not installed in tools/node (run scripts/install-deps)";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(Validators, EveryModelPassesTheKhronosGltfValidator)
{
    ASSERT_TRUE(NodePackagesInstalled());
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator("resources/models")) {
        const std::string path = entry.path().string();
        if (path.ends_with(".glb") || path.ends_with(".gltf")) files.insert(path);
    }
    ASSERT_EQ(files.size(), 15u) << "the game loads 12 .glb and 3 .gltf models";

    std::string command = "node " + Quote(kNodeDir + "/validate-gltf.js");
    // Appended in two steps: GCC 12 at -O3 reports a false -Wrestrict overlap
    // for `" " + Quote(f)` (a literal prepended to a temporary string).
    for (const std::string& f : files) {
        command += ' ';
        command += Quote(f);
    }
    const CommandResult run = Shell(command);
    std::istringstream lines(run.output);
    std::string line;
    std::set<std::string> reported;
    while (std::getline(lines, line)) {
        const nlohmann::json report = nlohmann::json::parse(line);
        const std::string file = report["file"];
        reported.insert(file);
        EXPECT_EQ(report["errors"], 0) << file << "\n" << report["messages"].dump(1);
        EXPECT_EQ(report["warnings"], 0) << file << "\n" << report["messages"].dump(1);
    }
    EXPECT_EQ(reported, files);
    EXPECT_EQ(run.status, 0);
}

// Validates a JSON file with ajv-cli against the LDtk schema (made usable by
// ajv: draft-07's "https" meta-schema address in its "http" form).
CommandResult ValidateLevelProject(const std::string& projectJson)
{
    std::ifstream in(std::string(GRELM_SOURCE_DIR) + "/tools/ldtk/JSON_SCHEMA.json");
    std::string schema((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "https://json-schema.org/draft-07/schema#";
    const size_t at = schema.find(from);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) schema.replace(at, from.size(), "http://json-schema.org/draft-07/schema#");
    const std::string schemaPath = test::OutputPath("ldtk-schema.json");
    const std::string dataPath = test::OutputPath("ldtk-project.json");
    std::ofstream(schemaPath) << schema;
    std::ofstream(dataPath) << projectJson;
    return Shell(Quote(kNodeDir + "/node_modules/.bin/ajv") + " validate --strict=false -s " + Quote(schemaPath) +
                 " -d " + Quote(dataPath) + " 2>&1");
}

TEST(Validators, LevelProjectMatchesTheLdtkSchema)
{
    ASSERT_TRUE(NodePackagesInstalled());
    std::ifstream in("resources/MainLevel.ldtk");
    const std::string project((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(project.empty());
    const CommandResult valid = ValidateLevelProject(project);
    EXPECT_EQ(valid.status, 0) << valid.output;
    EXPECT_NE(valid.output.find(" valid"), std::string::npos) << valid.output;

    // The schema is really applied: a layer without its size is refused.
    nlohmann::json broken = nlohmann::json::parse(project);
    broken["levels"][1]["layerInstances"][0].erase("__cWid");
    const CommandResult invalid = ValidateLevelProject(broken.dump());
    EXPECT_NE(invalid.status, 0) << invalid.output;
    EXPECT_NE(invalid.output.find("__cWid"), std::string::npos) << invalid.output;
}

} // namespace
