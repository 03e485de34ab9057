#include "zlog/zlog_calendar.h"

#include <cstdio>

namespace tw {

std::int64_t ZDaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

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

// Digits only, at least one; the value, or -1.
int Number(std::string_view s) {
    if (s.empty() || s.size() > 6) return -1;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

int DaysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
    return kDays[m - 1];
}

}  // namespace

std::optional<ZDateTime> ParseZDateTime(std::string_view date, std::string_view time) {
    const auto s1 = date.find('/');
    if (s1 == std::string_view::npos) return std::nullopt;
    const auto s2 = date.find('/', s1 + 1);
    if (s2 == std::string_view::npos) return std::nullopt;
    const std::string_view ys = date.substr(0, s1);
    ZDateTime t;
    t.year = Number(ys);
    t.month = Number(date.substr(s1 + 1, s2 - s1 - 1));
    t.day = Number(date.substr(s2 + 1));
    if (t.year < 0 || t.month < 1 || t.month > 12 || t.day < 1) return std::nullopt;
    if (ys.size() <= 2) t.year += t.year < 30 ? 2000 : 1900;
    if (t.day > DaysInMonth(t.year, t.month)) return std::nullopt;
    const auto c = time.find(':');
    if (c == std::string_view::npos) return std::nullopt;
    t.hour = Number(time.substr(0, c));
    std::string_view rest = time.substr(c + 1);
    if (const auto c2 = rest.find(':'); c2 != std::string_view::npos) rest = rest.substr(0, c2);
    t.minute = Number(rest);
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

// Writes `v` in `digits` decimal digits at `out`; false when it does not
// fit, so the caller formats it the long way.
bool PutDigits(char* out, int v, int digits) {
    if (v < 0) return false;
    for (int k = digits - 1; k >= 0; --k, v /= 10) out[k] = static_cast<char>('0' + v % 10);
    return v == 0;
}

// "a/b/c" or "a:b" in fixed widths, without printf for the usual values.
std::string FormatParts(const int (&v)[3], const int (&w)[3], int count, char sep, const char* longForm) {
    char out[16];
    std::size_t n = 0;
    for (int k = 0; k < count; ++k) {
        if (k) out[n++] = sep;
        if (!PutDigits(out + n, v[k], w[k])) {
            char b[48];
            std::snprintf(b, sizeof b, longForm, v[0], v[1], v[2]);
            return b;
        }
        n += static_cast<std::size_t>(w[k]);
    }
    return std::string(out, n);
}

}  // namespace

std::string FormatDateSlash4(const ZDateTime& t) {
    return FormatParts({t.year, t.month, t.day}, {4, 2, 2}, 3, '/', "%04d/%02d/%02d");
}

std::string FormatDateSlash2(const ZDateTime& t) {
    return FormatParts({((t.year % 100) + 100) % 100, t.month, t.day}, {2, 2, 2}, 3, '/', "%02d/%02d/%02d");
}

std::string FormatTimeColon(const ZDateTime& t) {
    return FormatParts({t.hour, t.minute, 0}, {2, 2, 0}, 2, ':', "%02d:%02d");
}

}  // namespace tw
