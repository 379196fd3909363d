#pragma once
// Paths: where a program finds its files and keeps its own, the Linux way.
//
//  - ExecutableFolder: the folder of the running executable, so an installed
//    game can find data that lies at a fixed place relative to it.
//  - FirstFolderWith: the first of several candidate folders that holds a
//    given file; a game searches its resources this way.
//  - UserConfigFolder / UserDataFolder: the per-user folders of the XDG base
//    directory rules ($XDG_CONFIG_HOME/<app>, default ~/.config/<app>;
//    $XDG_DATA_HOME/<app>, default ~/.local/share/<app>). They are only
//    named here; whoever writes into one creates it first.
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace grm::paths {

// The folder holding the running executable (symbolic links resolved);
// empty when the system does not say.
std::filesystem::path ExecutableFolder();

// The first of `candidates` that holds a regular file named `file`, or none.
std::optional<std::filesystem::path> FirstFolderWith(std::span<const std::filesystem::path> candidates,
                                                     std::string_view file);

// One XDG base folder with the application's subfolder: `value` (the
// variable's value) when it is an absolute path, else home/defaultUnderHome
// when home is absolute; empty when neither is usable. Null and relative
// values count as unset, as the XDG rules ask.
std::filesystem::path XdgFolder(const char* value, const char* home, std::string_view defaultUnderHome,
                                std::string_view app);

// $XDG_CONFIG_HOME/app (default ~/.config/app): settings. Empty when neither
// the variable nor a home folder is known.
std::filesystem::path UserConfigFolder(std::string_view app);
// $XDG_DATA_HOME/app (default ~/.local/share/app): files the user keeps,
// such as recordings. Empty when neither the variable nor a home folder is known.
std::filesystem::path UserDataFolder(std::string_view app);

} // namespace grm::paths
