/*
 * Lists the font families used for Japanese text, from preferred to last resort.
 */
#include "font_families.h"

namespace tw::gui {

QStringList JapaneseFontFamilies() {
    return {QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
            QStringLiteral("MS Gothic"), QStringLiteral("Monospace")};
}

}  // namespace tw::gui
