// The settings commands: a change of the settings record is written to
// Tarnwick.ini at once. The window carries on when the file cannot be written
// (the change holds for the session, and it says so); the CLI's
// "settings KEY=VALUE" fails instead.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/messages.h"
#include "app/settings.h"
#include "app/workspace.h"

namespace tw {

struct SettingChange {
    const SettingKey* key = nullptr;
    std::string value;  // CP932, the key's text form
};

// Sets each key to its value and writes Tarnwick.ini. Throws tw::Error
// (the file cannot be written, naming it) when the file cannot be written:
// the old file then stays as it was.
void ChangeSettings(Workspace& ws, const std::vector<SettingChange>& changes);

// The window's change: its controls have set the settings record already.
// Writes Tarnwick.ini; when that fails, the notice to show.
std::optional<Notice> SaveSettingsChange(const Workspace& ws);

}  // namespace tw
