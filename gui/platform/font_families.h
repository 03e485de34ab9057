// The platform's fonts with Japanese glyphs, best first: the desktop program's
// font list (one source file per platform, chosen by gui/CMakeLists.txt).
#pragma once

#include <QStringList>

namespace tw::gui {

QStringList JapaneseFontFamilies();

}  // namespace tw::gui
