/*
 * Writes changed settings to disk, reporting a failed save by exception or by notice.
 */
#include "commands/settings.h"

#include "app/error.h"
#include "app/messages.h"

namespace tw {

void ChangeSettings(Workspace& ws, const std::vector<SettingChange>& changes) {
    // The record changes before the save, so a throw leaves the new values in memory.
    for (const SettingChange& c : changes) SetSettingValueText(ws.settings, *c.key, c.value);
    if (!ws.SaveSettings()) throw Error(msg::CannotWriteFile(), ws.SettingsFile());
}

std::optional<Notice> SaveSettingsChange(const Workspace& ws) {
    if (ws.SaveSettings()) return std::nullopt;
    return Notice{NoticeId::SettingsNotSaved, 0, {PathToCp932(ws.SettingsFile())}};
}

}  // namespace tw
