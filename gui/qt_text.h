// Text at the edge between the core (CP932 bytes) and Qt (QString), and the
// few visual helpers every window shares (fore colours, twips).
#pragma once

#include <QColor>
#include <QDir>
#include <QMainWindow>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/codec.h"
#include "app/platform.h"

namespace tw::gui {

// CP932 bytes of the core as a QString.
inline QString Q(std::string_view cp932) {
    const std::string u = Cp932ToUtf8(cp932);
    return QString::fromUtf8(u.data(), static_cast<qsizetype>(u.size()));
}
// A UTF-8 literal of the source.
inline QString U(const char8_t* s) { return QString::fromUtf8(reinterpret_cast<const char*>(s)); }
// A QString as CP932 bytes for the core.
inline std::string ToCp932(const QString& s) { return Utf8ToCp932(s.toStdString()); }

// Qt gives paths with "/"; the core splits and shows them at the platform's separator.
inline std::filesystem::path PathFromQ(const QString& s) {
    return PathFromUtf8(QDir::toNativeSeparators(s).toStdString());
}
inline QString PathToQ(const std::filesystem::path& p) { return QString::fromStdString(PathToUtf8(p)); }

// The window colours.
inline const QColor kBlue(0, 0, 255);
inline const QColor kRed(255, 0, 0);
inline const QColor kGreen(0, 128, 0);
inline const QColor kBlack(0, 0, 0);

// Sets the text colour of a label, check box, option button or group caption.
void SetFore(QWidget* w, const QColor& c);
QColor Fore(const QWidget* w);

// Twips to pixels at the screen's real horizontal / vertical DPI.
int TwipsToPxX(const QWidget* w, int twips);
int TwipsToPxY(const QWidget* w, int twips);

// The font with Japanese glyphs the windows use.
QFont JapaneseFont(int pointSize = 9);
// The font of the table grids: Latin letters and digits from a font whose
// decimal point cannot pass for a comma ("0.136"), Japanese from JapaneseFont.
QFont GridFont(int pointSize = 10);

// The body of the viewer and the editor: the line control "Line1" under the
// menu bar, then `content` filling the rest of the window.
void SetContentBelowLine1(QMainWindow* window, QWidget* content);

}  // namespace tw::gui
