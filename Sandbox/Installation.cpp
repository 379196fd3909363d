/*
 * Locates the game's resource folder and the per-user files it writes. ResourceCandidates builds
 * the ordered search list from the working and executable folders. EnterResourceFolder and
 * DescribeResourcePlaces both use that list, so the help shows exactly the places searched.
 * EnterResourceFolder must run before any "./resources/" path is opened, since it changes the
 * working folder.
 */
#include "Installation.h"

#include "Core/Log.h"
#include "Core/Paths.h"

#include <system_error>

const char* const GameName = GRELM_GAME_NAME;

std::string GameVersion() { return GRELM_VERSION; }

std::vector<std::filesystem::path> ResourceCandidates(const std::filesystem::path& workingFolder,
                                                      const std::filesystem::path& executableFolder) {
    // The working folder comes first, so a resources/ folder there wins over an installed one.
    std::vector<std::filesystem::path> candidates{workingFolder / "resources"};
    if (!executableFolder.empty()) {
        candidates.push_back(executableFolder / "resources");
        // GRELM_DATA_FROM_BIN: the data folder relative to the installed
        // executable's folder (or absolute when the build was told so).
        candidates.push_back((executableFolder / GRELM_DATA_FROM_BIN / "resources").lexically_normal());
    }
    return candidates;
}

namespace {

std::filesystem::path WorkingFolder() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    // If the working folder cannot be read, "." keeps it in the list instead of failing the
    // search.
    return error ? std::filesystem::path(".") : folder;
}

} // namespace

std::string EnterResourceFolder() {
    const std::vector<std::filesystem::path> candidates =
        ResourceCandidates(WorkingFolder(), grm::paths::ExecutableFolder());
    const std::optional<std::filesystem::path> found = grm::paths::FirstFolderWith(candidates, ResourceMarker);
    if (!found) {
        std::string message = std::string("cannot find the game's resources (a folder resources/ holding ") +
                              ResourceMarker + "); looked in:\n";
        for (const std::filesystem::path& candidate : candidates) message += "  " + candidate.string() + "\n";
        return message;
    }
    std::error_code error;
    // The parent becomes the working folder, not resources/ itself, so paths keep their
    // "./resources/" prefix.
    std::filesystem::current_path(found->parent_path(), error);
    if (error) return "cannot enter " + found->parent_path().string() + ": " + error.message() + "\n";
    grm::Log(grm::LogInfo, "Resources: " + found->string());
    return {};
}

std::string DescribeResourcePlaces() {
    std::string places;
    for (const std::filesystem::path& candidate : ResourceCandidates(WorkingFolder(), grm::paths::ExecutableFolder())) {
        places += "  " + candidate.string() + "\n";
    }
    return places;
}

std::string GuiSettingsFile() {
    std::filesystem::path folder = grm::paths::UserConfigFolder(GameName);
    // An empty folder gives an empty result rather than a bare "imgui.ini" relative to the working
    // folder.
    return folder.empty() ? std::string() : (folder / "imgui.ini").string();
}

std::filesystem::path SettingsFile() {
    std::filesystem::path folder = grm::paths::UserConfigFolder(GameName);
    return folder.empty() ? folder : folder / "settings.ini";
}

std::filesystem::path RecordingsFolder() {
    std::filesystem::path folder = grm::paths::UserDataFolder(GameName);
    return folder.empty() ? folder : folder / "recordings";
}
