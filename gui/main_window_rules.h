// Small pure rules of the main window, kept apart from the widgets so they can
// be read (and tested) on their own.
#pragma once

#include <QString>
#include <string>

namespace tw::gui {

// What the time-conversion refresh shows for the selected Option1 index (-1: none).
struct TimeModeView {
    std::string mode;  // "None", "ALL_J", "ALL_J_adi", "ALL_U", "J_2_U" (empty: none selected)
    QString j2u;       // lblJ2U
    QString j2uText;   // lblJ2U_
};
TimeModeView TimeModeFor(int selected, bool adifInput);

// The year the Check12 rule takes from a short-date text: "20" + the first two
// characters of an 8-byte date, the first four of a 10-byte date, else nothing.
QString YearFromShortDate(const std::string& shortDate);

// "入力数: N 件" / "変換数: N 件".
QString InputCountText(long long n);
QString ConvCountText(long long n);

}  // namespace tw::gui
