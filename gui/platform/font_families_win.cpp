#include "font_families.h"

namespace tw::gui {

// Windows' own Japanese fonts first; IPAGothic is what Wine finds on a Linux host.
QStringList JapaneseFontFamilies() {
    return {QStringLiteral("MS Gothic"), QStringLiteral("Meiryo"), QStringLiteral("Yu Gothic"),
            QStringLiteral("IPAGothic")};
}

}  // namespace tw::gui
