/*
 * Finds data files in the program folder and saves the settings against the record last read.
 */
#include "app/workspace.h"

#include "app/text_file.h"

namespace tw {

std::filesystem::path Workspace::File(std::string_view name) const { return FindFileNoCase(folder_, name); }

bool Workspace::SaveSettings() const {
    return ini_write(SettingsFile(), settings, settingsAsRead ? &*settingsAsRead : nullptr);
}

}  // namespace tw
