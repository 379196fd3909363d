// Start-up stops cleanly when the level project cannot be loaded: the
// reader's error leaves the constructor (the entry point prints it and exits
// with 1) before any window opens, and no accessor keeps pointing into the
// Application.
#include "Core/Application.h"
#include "Core/Services.h"
#include "ResourceManager/Ldtk.h"
#include "support/AssertCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

TEST(ApplicationStart, AnUnloadableLevelProjectStopsWithTheReadersMessage) {
    std::string malformed = test::OutputPath("application_start_malformed.ldtk");
    std::ofstream(malformed) << "{\"jsonVersion\": \"1.5.3\", \"defs\": {\"layers\": []}, \"levels\": 7}";
    const std::pair<std::string, std::string> cases[] = {
        {"./resources/NoSuchLevel.ldtk",
         "LDtkLoader exception (in ldtk::World::loadFromFile): ./resources/NoSuchLevel.ldtk: cannot open the file"},
        {malformed, "LDtkLoader exception (in ldtk::World::loadFromFile): " + malformed +
                        ": levels: expected an array, found number"},
    };
    for (const auto& [path, message] : cases) {
        grm::GameStateManager states;
        try {
            grm::Application application({path, nullptr, nullptr}, states);
            ADD_FAILURE() << "started with " << path;
        } catch (const ldtk::Error& error) {
            EXPECT_EQ(error.what(), message);
        }
        EXPECT_NE(test::FailedAssertion([] { grm::GetApplication(); }), "");
        EXPECT_NE(test::FailedAssertion([] { grm::GetResourceManager(); }), "");
        EXPECT_NE(test::FailedAssertion([] { grm::GetInput(); }), "");
    }
}

} // namespace
