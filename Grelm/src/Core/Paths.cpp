/*
 * Finds the folders the game reads from and writes to: the executable's folder through the
 * /proc/self/exe link, the first candidate folder that holds a given file, and the per-user XDG
 * config and data folders. The XDG functions read their variable and a home folder, then hand both
 * to XdgFolder, which takes the first one that is an absolute path and appends the app's
 * subfolder. Nothing here creates folders, and a failure gives an empty path or no value.
 */
#include "Core/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace grm::paths {

namespace {

// Null is accepted, so getenv's null for an unset variable counts as not absolute.
bool IsAbsolute(const char* value) { return value && value[0] == '/'; }

// $HOME, or the account's home folder when HOME is not set.
const char* HomeFolder() {
    const char* home = std::getenv("HOME");
    // A relative or empty HOME is ignored as well, and the password database gives the folder
    // instead.
    if (IsAbsolute(home)) return home;
    const passwd* account = getpwuid(getuid());
    return account ? account->pw_dir : nullptr;
}

} // namespace

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    // Any error, such as a system without /proc, gives an empty path instead of an exception.
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return executable.parent_path();
}

std::optional<std::filesystem::path> FirstFolderWith(std::span<const std::filesystem::path> candidates,
                                                     std::string_view file) {
    for (const std::filesystem::path& folder : candidates) {
        std::error_code error;
        // The error_code overload does not throw, so an unreadable candidate counts as not holding
        // the file.
        if (std::filesystem::is_regular_file(folder / file, error)) return folder;
    }
    return std::nullopt;
}

std::filesystem::path XdgFolder(const char* value, const char* home, std::string_view defaultUnderHome,
                                std::string_view app) {
    if (IsAbsolute(value)) return std::filesystem::path(value) / app;
    if (IsAbsolute(home)) return std::filesystem::path(home) / defaultUnderHome / app;
    // Neither value is usable.
    return {};
}

std::filesystem::path UserConfigFolder(std::string_view app) {
    return XdgFolder(std::getenv("XDG_CONFIG_HOME"), HomeFolder(), ".config", app);
}

std::filesystem::path UserDataFolder(std::string_view app) {
    return XdgFolder(std::getenv("XDG_DATA_HOME"), HomeFolder(), ".local/share", app);
}

} // namespace grm::paths
