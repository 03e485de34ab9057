/*
 * Turns plain values into main window texts: an option index into a mode with its labels, a short
 * date into a year, a count into a line. The functions share no state and may be called in any
 * order.
 */
#include "main_window_rules.h"

#include "app/messages.h"
#include "qt_text.h"

namespace tw::gui {

TimeModeView TimeModeFor(int selected, bool adifInput) {
    switch (selected) {
    case 0:
        return {"None", QString(), U(u8"時刻の変換はしません")};
    case 1:
        if (adifInput) return {"ALL_J_adi", U(u8"UTC + 9 --> JST"), U(u8"全てを JST に変換")};
        return {"ALL_J", U(u8"UTC + 9 --> JST"), U(u8"ADIF は UTC が一般的")};
    case 2:
        return {"ALL_U", U(u8"JST - 9  --> UTC"), U(u8"全てを UTC に変換")};
    case 3:
        return {"J_2_U", U(u8"UTC + 9 --> JST"), U(u8"JA 局のみ JST に変換")};
    // Index -1 and anything above 3 leave the mode and both texts empty.
    default:
        return {};
    }
}

QString YearFromShortDate(const std::string& d) {
    if (d.size() == 8) return QStringLiteral("20") + QString::fromLatin1(d.substr(0, 2).c_str());
    if (d.size() == 10) return QString::fromLatin1(d.substr(0, 4).c_str());
    return QString();
}

QString InputCountText(long long n) {
    return Q(msg::InputCountPrefix()) + QString::number(n) + Q(msg::CountSuffix());
}
QString ConvCountText(long long n) { return Q(msg::ConvCountPrefix()) + QString::number(n) + Q(msg::CountSuffix()); }

}  // namespace tw::gui
