// Calendar arithmetic for the zLog formats: civil dates <-> day numbers, the
// date texts of the ALL file and the HAMLOG rows, and shifts by whole minutes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

struct ZDateTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
constexpr std::int64_t ZDaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
void ZCivilFromDays(std::int64_t days, int& y, int& m, int& d);

// "yyyy/mm/dd" or "yy/mm/dd" (a two-digit year is 20yy for 00-29, 19yy for
// 30-99) and "hh:mm" (seconds after a second ":" are ignored). Nothing when the
// texts do not form a valid moment.
std::optional<ZDateTime> ParseZDateTime(std::string_view date, std::string_view time);

// The moment moved by a number of minutes, with the calendar carrying over.
ZDateTime AddMinutes(const ZDateTime& t, std::int64_t minutes);

std::string FormatDateSlash4(const ZDateTime& t);  // yyyy/mm/dd
std::string FormatDateSlash2(const ZDateTime& t);  // yy/mm/dd
std::string FormatTimeColon(const ZDateTime& t);   // hh:mm
// The same texts written at `out` (10 and 5 bytes) when the values fit the
// fixed widths (years 0-9999, months and days 0-99, hours and minutes
// 0-99); false otherwise, when only the Format functions give the text.
bool PutDateSlash4(char* out, const ZDateTime& t);
bool PutTimeColon(char* out, const ZDateTime& t);

}  // namespace tw
