#include "zlog/zlog_calendar.h"

#include <cstdio>

namespace tw {

void ZCivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

namespace {

int DaysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
    return kDays[m - 1];
}

// The number of one to six digits at `i` that ends at `stop` or at the end
// of the text; `i` moves to the stop. -1 for no digits, more than six or
// another byte.
int Number(std::string_view s, std::size_t& i, char stop) {
    const std::size_t from = i;
    int v = 0;
    for (; i < s.size() && s[i] != stop; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9' || i - from == 6) return -1;
        v = v * 10 + (c - '0');
    }
    return i == from ? -1 : v;
}

}  // namespace

std::optional<ZDateTime> ParseZDateTime(std::string_view date, std::string_view time) {
    ZDateTime t;
    std::size_t i = 0;
    t.year = Number(date, i, '/');
    const std::size_t yearDigits = i;
    if (i == date.size()) return std::nullopt;
    t.month = Number(date, ++i, '/');
    if (i == date.size()) return std::nullopt;
    t.day = Number(date, ++i, '\0');
    if (t.year < 0 || t.month < 1 || t.month > 12 || t.day < 1 || i != date.size()) return std::nullopt;
    if (yearDigits <= 2) t.year += t.year < 30 ? 2000 : 1900;
    if (t.day > DaysInMonth(t.year, t.month)) return std::nullopt;
    i = 0;
    t.hour = Number(time, i, ':');
    if (i == time.size()) return std::nullopt;
    t.minute = Number(time, ++i, ':');  // seconds after a second ":" are ignored
    if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59) return std::nullopt;
    return t;
}

ZDateTime AddMinutes(const ZDateTime& t, std::int64_t minutes) {
    std::int64_t total = (ZDaysFromCivil(t.year, t.month, t.day) * 24 + t.hour) * 60 + t.minute + minutes;
    std::int64_t days = total >= 0 ? total / 1440 : -((-total + 1439) / 1440);
    std::int64_t rem = total - days * 1440;
    ZDateTime r;
    ZCivilFromDays(days, r.year, r.month, r.day);
    r.hour = static_cast<int>(rem / 60);
    r.minute = static_cast<int>(rem % 60);
    return r;
}

namespace {

// Writes `v` in `digits` decimal digits at `out`; false when it does not fit.
bool PutDigits(char* out, int v, int digits) {
    if (v < 0) return false;
    for (int k = digits - 1; k >= 0; --k, v /= 10) out[k] = static_cast<char>('0' + v % 10);
    return v == 0;
}

// Three fixed-width numbers with a separator: "a/b/c" (10 or 8 bytes).
bool PutSlashed(char* out, int a, int aDigits, int b, int c) {
    if (!PutDigits(out, a, aDigits) || !PutDigits(out + aDigits + 1, b, 2) || !PutDigits(out + aDigits + 4, c, 2))
        return false;
    out[aDigits] = out[aDigits + 3] = '/';
    return true;
}

// The text `fits` says is in `b` (n bytes), else printf's form of x, y, z.
std::string TextOr(bool fits, char (&b)[48], std::size_t n, const char* longForm, int x, int y, int z) {
    if (fits) return std::string(b, n);
    std::snprintf(b, sizeof b, longForm, x, y, z);
    return b;
}

int TwoDigitYear(int year) { return ((year % 100) + 100) % 100; }

}  // namespace

bool PutDateSlash4(char* out, const ZDateTime& t) { return PutSlashed(out, t.year, 4, t.month, t.day); }

bool PutTimeColon(char* out, const ZDateTime& t) {
    if (!PutDigits(out, t.hour, 2) || !PutDigits(out + 3, t.minute, 2)) return false;
    out[2] = ':';
    return true;
}

std::string FormatDateSlash4(const ZDateTime& t) {
    char b[48];
    return TextOr(PutDateSlash4(b, t), b, 10, "%04d/%02d/%02d", t.year, t.month, t.day);
}

std::string FormatDateSlash2(const ZDateTime& t) {
    char b[48];
    const int yy = TwoDigitYear(t.year);
    return TextOr(PutSlashed(b, yy, 2, t.month, t.day), b, 8, "%02d/%02d/%02d", yy, t.month, t.day);
}

std::string FormatTimeColon(const ZDateTime& t) {
    char b[48];
    return TextOr(PutTimeColon(b, t), b, 5, "%02d:%02d", t.hour, t.minute, 0);
}

}  // namespace tw
