/*
 * Turns date and time texts into checked calendar values, moves them nine hours and writes them
 * back as text. Parsers read fixed positions through Digits, whose -1 marks bad input, and pass
 * dates on to MakeDate, so a text that is no real date ends as an empty optional. The text-level
 * shifts chain these steps: parse both texts, join them with MakeQsoMoment, shift, then format the
 * result. A second path does the same shift on plain integers, without parsing or chrono types,
 * and relies on its caller for valid numbers. No state is kept between calls.
 */
#include "adif_out/date_time.h"

#include "app/ansi.h"

namespace tw {

namespace {

using namespace std::chrono;

// The value of `n` digits at `pos`, or -1 when they are not all digits.
int Digits(std::string_view s, std::size_t pos, std::size_t n) {
    // A text too short for the field counts as a failed parse, so callers need no length check of
    // their own.
    if (pos + n > s.size()) return -1;
    int v = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const char c = s[pos + k];
        if (!IsDigit(c)) return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::optional<year_month_day> MakeDate(int y, int m, int d) {
    // The range check comes before the casts to unsigned, so a negative number never reaches them;
    // ok() below then refuses dates such as 30 February.
    if (y < 0 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok()) return std::nullopt;
    return ymd;
}

// Writes exactly two characters with no terminator; from 100 up only the last two digits remain,
// so 2024 would give "24".
void Put2(char* out, unsigned v) {
    out[0] = static_cast<char>('0' + (v / 10) % 10);
    out[1] = static_cast<char>('0' + v % 10);
}

void Put2(std::string& out, unsigned v) {
    char s[2];
    Put2(s, v);
    out.append(s, 2);
}

void Put4(std::string& out, int v) {
    Put2(out, static_cast<unsigned>(v / 100));
    Put2(out, static_cast<unsigned>(v % 100));
}

}  // namespace

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is a leap year by the 400 rule, 1900 is not. The month must be 1-12 because it indexes
    // the table.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

void ShiftJstToUtc(int& y, int& m, int& d, int& h) {
    // Borrows from hour to day to month to year, stopping as soon as one absorbs it: 2024-03-01
    // 08h gives hour -1, so 23h, day 0, month 2, and day 29.
    h -= 9;
    if (h >= 0) return;
    h += 24;
    if (--d > 0) return;
    if (--m == 0) {
        m = 12;
        --y;
    }
    // Month and year must already be stepped back here, since the new day is the last one of that
    // earlier month.
    d = DaysInMonth(y, m);
}

void AppendYyyymmdd(std::string& out, int y, int m, int d) {
    char s[8];
    Put2(s, static_cast<unsigned>(y / 100));
    Put2(s + 2, static_cast<unsigned>(y % 100));
    Put2(s + 4, static_cast<unsigned>(m));
    Put2(s + 6, static_cast<unsigned>(d));
    out.append(s, 8);
}

void AppendHhmm(std::string& out, int h, int m) {
    char s[4];
    Put2(s, static_cast<unsigned>(h));
    Put2(s + 2, static_cast<unsigned>(m));
    out.append(s, 4);
}

QsoMinutes ShiftJstToUtc(QsoMinutes jst) { return jst - hours{9}; }
QsoMinutes ShiftUtcToJst(QsoMinutes utc) { return utc + hours{9}; }

std::optional<QsoMinutes> MakeQsoMoment(year_month_day date, int hour, int minute) {
    if (!date.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
    return QsoMinutes{sys_days{date}} + hours{hour} + minutes{minute};
}

int CenturyYear(int twoDigitYear) { return twoDigitYear <= 30 ? 2000 + twoDigitYear : 1900 + twoDigitYear; }

std::string CenturyPrefix(std::string_view twoDigitYear) {
    return Val(twoDigitYear.substr(0, 2)) <= 30 ? "20" : "19";
}

std::optional<year_month_day> ParseHamlogDate(std::string_view t) {
    if (t.size() == 8 && t[2] == '/' && t[5] == '/') {
        const int yy = Digits(t, 0, 2), m = Digits(t, 3, 2), d = Digits(t, 6, 2);
        // This must precede CenturyYear, which would turn a failed year of -1 into 1999.
        if (yy < 0 || m < 0 || d < 0) return std::nullopt;
        return MakeDate(CenturyYear(yy), m, d);
    }
    if (t.size() == 10 && t[4] == '/' && t[7] == '/') {
        const int y = Digits(t, 0, 4), m = Digits(t, 5, 2), d = Digits(t, 8, 2);
        if (y < 0 || m < 0 || d < 0) return std::nullopt;
        return MakeDate(y, m, d);
    }
    return std::nullopt;
}

std::optional<year_month_day> ParseYyyymmdd(std::string_view t) {
    std::string s;
    s.reserve(8);
    // Slashes are dropped wherever they stand, but parts must keep their leading zeros: "2024/5/3"
    // leaves six characters and is refused.
    for (char c : t)
        if (c != '/') s.push_back(c);
    if (s.size() != 8) return std::nullopt;
    const int y = Digits(s, 0, 4), m = Digits(s, 4, 2), d = Digits(s, 6, 2);
    if (y < 0 || m < 0 || d < 0) return std::nullopt;
    return MakeDate(y, m, d);
}

std::optional<HourMinute> ParseHhmm(std::string_view t) {
    int h, m;
    // Only the first five or four characters are read, so "08:30J" and "0830J" both give 8 and 30.
    if (t.size() >= 5 && t[2] == ':') {
        h = Digits(t, 0, 2);
        m = Digits(t, 3, 2);
    } else {
        h = Digits(t, 0, 2);
        m = Digits(t, 2, 2);
    }
    if (h < 0 || m < 0 || h > 23 || m > 59) return std::nullopt;
    return HourMinute{h, m};
}

std::string FormatYyyymmdd(year_month_day d) {
    std::string s;
    AppendYyyymmdd(s, static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
                   static_cast<int>(static_cast<unsigned>(d.day())));
    return s;
}

std::string FormatYymmdd(year_month_day d) { return FormatYyyymmdd(d).substr(2); }

std::string FormatHamlogDate(year_month_day d) {
    std::string s;
    // The century is lost here; ParseHamlogDate restores it only for 1931-2030.
    Put2(s, static_cast<unsigned>(static_cast<int>(d.year()) % 100));
    s.push_back('/');
    Put2(s, static_cast<unsigned>(d.month()));
    s.push_back('/');
    Put2(s, static_cast<unsigned>(d.day()));
    return s;
}

// floor rounds towards the earlier day, which matters before 1970: 1969-12-31 23:00 is -60 minutes
// and must give day -1, not day 0.
year_month_day DateOf(QsoMinutes t) { return year_month_day{floor<days>(t)}; }

namespace {
hh_mm_ss<minutes> TimeOf(QsoMinutes t) { return hh_mm_ss<minutes>{t - floor<days>(t)}; }
}  // namespace

std::string FormatHhmm(QsoMinutes t) {
    const auto hm = TimeOf(t);
    std::string s;
    AppendHhmm(s, static_cast<int>(hm.hours().count()), static_cast<int>(hm.minutes().count()));
    return s;
}

std::string FormatHhColonMm(QsoMinutes t) {
    std::string s = FormatHhmm(t);
    s.insert(2, 1, ':');
    return s;
}

std::string FormatStamp(QsoMinutes t) {
    const auto d = DateOf(t);
    std::string s;
    Put4(s, static_cast<int>(d.year()));
    s.push_back('/');
    Put2(s, static_cast<unsigned>(d.month()));
    s.push_back('/');
    Put2(s, static_cast<unsigned>(d.day()));
    s.push_back(' ');
    s.append(FormatHhColonMm(t));
    return s;
}

// Both texts are parsed before either is overwritten, which keeps them intact on failure. The zone
// letter is not examined, so the caller must pass JST only: "20240503" and "0830J" become
// "20240502" and "2330U".
bool ShiftJstToUtcText(std::string& date, std::string& time) {
    const auto d = ParseYyyymmdd(date);
    const auto hm = ParseHhmm(time);
    if (!d || !hm) return false;
    const auto t = MakeQsoMoment(*d, hm->hour, hm->minute);
    if (!t) return false;
    const QsoMinutes u = ShiftJstToUtc(*t);
    date = FormatYyyymmdd(DateOf(u));
    time = FormatHhmm(u) + "U";
    return true;
}

std::optional<ShiftedStamp> ShiftUtcToJstText(std::string_view date, std::string_view time) {
    const auto d = ParseYyyymmdd(date);
    const auto hm = ParseHhmm(time);
    if (!d || !hm) return std::nullopt;
    const auto t = MakeQsoMoment(*d, hm->hour, hm->minute);
    if (!t) return std::nullopt;
    const QsoMinutes j = ShiftUtcToJst(*t);
    // All three texts come from the shifted moment, so date and time agree across midnight:
    // 2004/12/31 15:00 gives "2005/01/01 00:00", "050101" and "0000".
    return ShiftedStamp{FormatStamp(j), FormatYymmdd(DateOf(j)), FormatHhmm(j)};
}

}  // namespace tw
