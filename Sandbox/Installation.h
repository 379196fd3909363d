#pragma once
// Installation: how the game sits on a Linux system. Its name (executable,
// data and settings folders), its version, where it finds its resources and
// where it keeps the files it writes. main uses it before the engine starts.
//
// Resources: the game and the engine name every file by a path under
// "./resources/". The game looks for a folder resources/ holding the level
// project in three places, in this order: the working folder, the folder of
// the executable (the build tree's game/), and the installation's data folder
// (<prefix>/share/grelm/, found relative to <prefix>/bin/). It then makes the
// parent of the first one its working folder, so every "./resources/..."
// path works wherever the game was started from, and files the game writes
// go to the XDG folders, never to the working folder.
#include <filesystem>
#include <string>
#include <vector>

// The game's name on the system ("grelm", from the build).
extern const char* const GameName;
// The file that marks a resource folder.
inline constexpr const char* ResourceMarker = "MainLevel.ldtk";

// The version the build was made from ("0.1").
std::string GameVersion();

// The resource folders to look at, in order, for a game started in
// `workingFolder` whose executable lies in `executableFolder` (empty:
// unknown, only the working folder is looked at).
std::vector<std::filesystem::path> ResourceCandidates(const std::filesystem::path& workingFolder,
                                                      const std::filesystem::path& executableFolder);

// Finds the resource folder (see above), logs the choice once and moves into
// its parent. Returns "" on success, else a message naming every place
// looked at.
std::string EnterResourceFolder();

// The places resources are looked for, for the help text: one indented line each.
std::string DescribeResourcePlaces();

// Where the GUI keeps its settings: $XDG_CONFIG_HOME/grelm/imgui.ini (default
// ~/.config/grelm/imgui.ini); empty when no home folder is known.
std::string GuiSettingsFile();
// The player's settings: $XDG_CONFIG_HOME/grelm/settings.ini (default
// ~/.config/grelm/settings.ini); empty when no home folder is known.
std::filesystem::path SettingsFile();
// The folder for recordings: $XDG_DATA_HOME/grelm/recordings (default
// ~/.local/share/grelm/recordings); empty when no home folder is known.
std::filesystem::path RecordingsFolder();
