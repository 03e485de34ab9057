// The start-up sequence that runs before any window: program folder, settings,
// run log, required-file check, first-start settings file. The desktop
// program and the command line both call it.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/platform.h"
#include "app/run_log.h"
#include "app/settings.h"

namespace tw {

// The eight data files that must be in the program folder, in check order
// (UTF-8 names, matched without regard to case).
const std::array<const char*, 8>& RequiredFileNames();

// The missing ones, in check order.
std::vector<std::string> FindMissingRequiredFiles(const std::filesystem::path& folder);

// The message of the required-file check (CP932): each missing file's full
// path followed by two line ends, then a line end and the closing sentence.
std::string MissingFilesMessage(const std::filesystem::path& folder, const std::vector<std::string>& missing);

struct StartupOptions {
    std::optional<std::filesystem::path> folder;  // --home
    RunLog* log = nullptr;                         // the desktop program's trace; null: no log
    const Clock* clock = nullptr;                  // for the log name; null: system clock
};

struct StartupResult {
    std::filesystem::path folder;        // strPath
    Settings settings;
    std::vector<std::string> missing;    // required files not found (nothing written then)
    std::string missingMessage;          // CP932, empty when nothing is missing
    bool createdSettings = false;        // this run wrote the first Tarnwick.ini
    bool ok() const { return missing.empty(); }
};

// Why "Tarnwick.ini" in `folder` cannot be created or replaced (CP932, with
// the file's name), or empty when it can: the file must be a regular file
// (or absent) and the folder must take a new file beside it.
std::string SettingsWriteProblem(const std::filesystem::path& folder);

// Runs the sequence. With a log, the trace lines are written as far as the
// settings allow ("Tarnwick.Show" is left to the window that shows itself).
StartupResult RunStartup(const StartupOptions& options);

}  // namespace tw
