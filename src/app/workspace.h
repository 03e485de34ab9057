// Everything one program run works with: the program folder, the settings,
// the conversion state, and the tables built from the data files (loaded or
// built once, on first use, by their own subsystems). The desktop program owns
// one workspace; each command-line run makes one.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "app/conv_state.h"
#include "app/platform.h"
#include "app/settings.h"

namespace tw {

struct ConversionTables;  // tables/conversion_tables.h
struct RefTables;         // refdata/ref_tables.h

class Workspace {
public:
    explicit Workspace(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }
    // A data file of the program folder, found without regard to case.
    std::filesystem::path File(std::string_view name) const;
    std::filesystem::path SettingsFile() const { return folder_ / kSettingsFileName; }
    // Saves the settings record (ini_write); false when the file could not be written.
    bool SaveSettings() const;

    Settings settings;
    // The settings as read from the file, when known: a save then writes only
    // the keys changed since, so another run's changes in between are kept.
    std::optional<Settings> settingsAsRead;
    ConvState state;
    // Band and mode tables, loaded by tables/ (GetConversionTables).
    std::shared_ptr<ConversionTables> tables;
    // Reference tables (DXCC, league list, code tables), built by refdata/.
    std::shared_ptr<RefTables> ref;
    const Clock* clock = &SystemClock();

private:
    std::filesystem::path folder_;
};

}  // namespace tw
