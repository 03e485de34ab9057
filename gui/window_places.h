// Where the secondary windows open: where the user last left them (kept in
// the settings file, section "Tarnwick_Windows", one "x,y,width,height" per
// window), else beside the main window on its screen, else over it.
#pragma once

#include <QRect>
#include <QWidget>
#include <filesystem>
#include <optional>

namespace tw::gui {

// Places `window` each time it is shown and stores its place each time it is
// hidden. The window's object name is its key.
void TrackPlace(QWidget* window, QWidget* main, std::filesystem::path settingsFile);

// The place stored for a key, if any.
std::optional<QRect> StoredPlace(const std::filesystem::path& settingsFile, const QString& key);

}  // namespace tw::gui
