// Where the program keeps its data files, settings, run logs and derived
// tables (the program folder, "strPath").
//
// First match wins: an explicit folder (--home, TARNWICK_HOME); the
// executable's folder when it holds the data files and is writable (portable
// use); otherwise the per-user folder (UserProgramFolder: XDG/HOME on POSIX,
// %APPDATA%\Tarnwick on Windows), created and seeded on first start from the
// installed data files (<exe>/../share/tarnwick, the data beside the
// executable, or the build's install folder).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tw {

std::filesystem::path ResolveProgramFolder(const std::optional<std::filesystem::path>& explicitFolder);

// The folders the installed data files may be found in, best first.
std::vector<std::filesystem::path> InstalledDataFolders();

// Copies every installed data file that `folder` lacks into it (never
// overwrites). Creates the folder. Returns the number of files copied.
int SeedProgramFolder(const std::filesystem::path& folder);

// The folder as the rules show it: CP932, ending in the path separator.
std::string ProgramFolderText(const std::filesystem::path& folder);

}  // namespace tw
