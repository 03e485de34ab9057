// Dates and times of QSOs: the HAMLOG and ADIF text forms, the two-digit-year
// century rule, and the nine-hour shifts between JST and UTC.
//
// The shifts are calendar arithmetic to the minute: on std::chrono types, and
// on plain numbers for the per-record step of the ADIF writers.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

// A moment to the minute (no zone attached: the caller knows whether it is
// JST or UTC).
using QsoMinutes = std::chrono::sys_time<std::chrono::minutes>;

// Exactly nine hours back / forward.
QsoMinutes ShiftJstToUtc(QsoMinutes jst);
QsoMinutes ShiftUtcToJst(QsoMinutes utc);

// The days of a month (1-12) of a proleptic Gregorian year.
int DaysInMonth(int year, int month);
// The nine hours back on numbers: a valid date and an hour 0-23 become the
// UTC date and hour (the minute does not change).
void ShiftJstToUtc(int& year, int& month, int& day, int& hour);
// Appends "yyyymmdd" / "hhmm" of numbers, the digits FormatYyyymmdd and
// FormatHhmm give for the same values.
void AppendYyyymmdd(std::string& out, int year, int month, int day);
void AppendHhmm(std::string& out, int hour, int minute);

// Builds a moment; none when the date is not a calendar date or the time is
// outside 00:00-23:59.
std::optional<QsoMinutes> MakeQsoMoment(std::chrono::year_month_day date, int hour, int minute);

// The century of a two-digit HAMLOG year: 0-30 give 2000-2030, 31-99 give 1931-1999.
int CenturyYear(int twoDigitYear);
// "20" for a two-digit year text whose value is 30 or less, otherwise "19".
std::string CenturyPrefix(std::string_view twoDigitYear);

// Text forms. Parsing accepts exactly the digits of the form; none otherwise.
// "yy/mm/dd" (HAMLOG) with the century rule; "yyyy/mm/dd" is accepted as well.
std::optional<std::chrono::year_month_day> ParseHamlogDate(std::string_view text);
// "yyyymmdd", possibly with "/" between the parts ("yyyy/mm/dd").
std::optional<std::chrono::year_month_day> ParseYyyymmdd(std::string_view text);
// "hhmm" or "hh:mm", followed by anything (a zone letter); hour and minute.
struct HourMinute {
    int hour = 0;
    int minute = 0;
};
std::optional<HourMinute> ParseHhmm(std::string_view text);

std::string FormatYyyymmdd(std::chrono::year_month_day d);  // "20240503"
std::string FormatYymmdd(std::chrono::year_month_day d);    // "240503"
std::string FormatHamlogDate(std::chrono::year_month_day d);  // "24/05/03"
std::string FormatStamp(QsoMinutes t);                      // "2024/05/03 00:12"
std::string FormatHhmm(QsoMinutes t);                       // "0012"
std::string FormatHhColonMm(QsoMinutes t);                  // "00:12"
std::chrono::year_month_day DateOf(QsoMinutes t);

// The text-level shift of the ADIF writers: `date` yyyymmdd (possibly with
// "/"), `time` hhmm or hh:mm followed by the zone letter. On success `date`
// becomes yyyymmdd and `time` hhmm + "U". False (nothing changed) when the
// texts do not form a valid moment.
bool ShiftJstToUtcText(std::string& date, std::string& time);

// The text-level shift towards HAMLOG and zLog: `date` yyyy/mm/dd (or
// yyyymmdd), `time` hh:mm (or hhmm). None when they do not form a valid moment.
struct ShiftedStamp {
    std::string stamp;   // "yyyy/mm/dd hh:mm"
    std::string yymmdd;  // "050101"
    std::string hhmm;    // "0000"
};
std::optional<ShiftedStamp> ShiftUtcToJstText(std::string_view date, std::string_view time);

}  // namespace tw
