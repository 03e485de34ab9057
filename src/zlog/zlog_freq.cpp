#include "zlog/zlog_freq.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include "app/ansi.h"

namespace tw {

double ZlogLeadingNumber(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const std::size_t start = i;
    const bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // The digits as one integer and the count of decimals: with at most 15
    // digits the integer and the power of ten are exact doubles, and their
    // quotient is the double nearest to the text, as from_chars gives it.
    static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t digits = 0;
    int count = 0, decimals = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') digits = digits * 10 + (s[i++] - '0'), ++count;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') digits = digits * 10 + (s[i++] - '0'), ++count, ++decimals;
    }
    if (count == 0) return 0;
    if (count <= 15) {
        const double v = static_cast<double>(digits) / kPow10[decimals];
        return negative ? -v : v;
    }
    std::string_view num = s.substr(start, i - start);
    if (!num.empty() && num[0] == '+') num.remove_prefix(1);
    std::string text(num);
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (text[0] == '.') text.insert(0, "0");
    if (text.size() > 1 && text[0] == '-' && text[1] == '.') text.insert(1, "0");
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

namespace {

struct BandRange {
    double from, to;
    const char* text;
};

// Band column of the ALL file by frequency (MHz, both bounds inclusive).
constexpr BandRange kBandByFreq[] = {
    {1.8, 1.92, "1.9"},     {3.5, 3.9, "3.5"},      {7.0, 7.21, "7"},       {10.0, 10.16, "10"},
    {14.0, 14.4, "14"},     {18.0, 18.2, "18"},     {21.0, 21.4, "21"},     {24.0, 25.0, "24"},
    {28.0, 30.0, "28"},     {50.0, 55.0, "50"},     {144.0, 147.0, "144"},  {430.0, 441.0, "430"},
    {1200.0, 1310.0, "1200"}, {2400.0, 2451.0, "2400"}, {5600.0, 5851.0, "5600"},
    {10000.0, 10500.0, "10G"},
};

// Frequency of a band text (numeric value of the text, bounds inclusive).
constexpr BandRange kFreqByBand[] = {
    {1, 2, "1.9"},          {3, 4, "3.5"},          {7, 8, "7"},            {10, 11, "10"},
    {14, 15, "14"},         {18, 19, "18"},         {21, 22, "21"},         {24, 25, "24"},
    {28, 30, "28"},         {50, 54, "50"},         {144, 146, "144"},      {430, 440, "430"},
    {1200, 1300, "1200"},   {2300, 2450, "2400"},   {5600, 5850, "5600"},   {10000, 10500, "10000"},
};

constexpr const char* kZloBands[] = {"1.9", "3.5", "7",   "10",   "14",   "18",   "21",   "24",
                                     "28",  "50",  "144", "430", "1200", "2400", "5600", "10G"};

// Numeric value of a band text, where a "G" after the number means GHz.
double BandTextValue(std::string_view band) {
    const std::string t = UCase(Trim(band));
    double v = ZlogLeadingNumber(t);
    if (!t.empty() && t.back() == 'G') v *= 1000;
    return v;
}

bool IsKhzNumber(std::string_view t) {
    bool digits = false, dot = false;
    for (char c : t) {
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !dot) {
            dot = true;
        } else {
            return false;
        }
    }
    return digits;
}

}  // namespace

std::string_view BandFromFrequency(std::string_view freqMHz, std::string_view bandName) {
    const double f = ZlogLeadingNumber(freqMHz);
    for (const auto& r : kBandByFreq)
        if (f >= r.from && f <= r.to) return r.text;
    // The band name in metres, as N1MM writes it ("40M"), or "10G"-style names.
    std::string name = Replace(bandName, "M", "");
    const std::string up = UCase(Trim(name));
    if (!up.empty() && up.back() == 'G') {
        const double g = ZlogLeadingNumber(up) * 1000;
        for (const auto& r : kBandByFreq)
            if (g >= r.from && g <= r.to) return r.text;
        return {};
    }
    const double b = ZlogLeadingNumber(name);
    struct Metre {
        double m;
        const char* text;
    };
    static constexpr Metre kMetres[] = {{160, "1.9"}, {80, "3.5"}, {40, "7"},  {30, "10"},
                                        {20, "14"},   {17, "18"},  {15, "21"}, {12, "24"},
                                        {10, "28"},   {6, "50"},   {2, "144"}};
    for (const auto& m : kMetres)
        if (b == m.m) return m.text;
    return {};
}

std::string FreqToKhzText(std::string_view f) {
    const auto dot = f.find('.');
    if (dot == std::string_view::npos) return std::string(f).append("000");
    std::string_view rest = f.substr(dot + 1);
    rest = rest.substr(0, rest.find('.'));
    std::string khz(f.substr(0, dot));
    khz.append(rest.substr(0, 3)).append(3 - std::min<std::size_t>(rest.size(), 3), '0');
    return khz;
}

std::optional<std::string> KhzTextToMHz(std::string_view khz) {
    const std::string_view t = TrimView(khz);
    if (!IsKhzNumber(t)) return std::nullopt;
    std::string_view whole = t.substr(0, t.find('.'));
    while (whole.size() > 1 && whole[0] == '0') whole.remove_prefix(1);
    if (whole.empty()) whole = "0";
    // Always three decimals, whole kHz: the form the HAMLOG side gives a
    // frequency read from a zLog log ("7.000", "144.100"). The digits, with
    // zeros before them to at least four, get the point before their last three.
    const std::size_t zeros = whole.size() < 4 ? 4 - whole.size() : 0;
    const std::size_t digits = zeros + whole.size(), point = digits - 3;
    std::string mhz(digits + 1, '0');
    for (std::size_t i = zeros; i < digits; ++i) mhz[i < point ? i : i + 1] = whole[i - zeros];
    mhz[point] = '.';
    return mhz;
}

std::string FreqFromMemo(std::string_view memo, std::string_view bandText) {
    // "(", "0" and ")" are never the second byte of a double-byte character:
    // the bytes found are whole characters, and a search by bytes finds what
    // a search by characters finds.
    if (memo.find("(0)") != std::string_view::npos) return FreqFromBandText(bandText);
    for (std::size_t from = 0;;) {
        const std::size_t open = memo.find('(', from);
        if (open == std::string_view::npos) break;
        const std::size_t close = memo.find(')', open + 1);
        if (close == std::string_view::npos) break;
        if (auto mhz = KhzTextToMHz(memo.substr(open + 1, close - open - 1))) return std::move(*mhz);
        from = close + 1;
    }
    return FreqFromBandText(bandText);
}

std::string FreqFromBandText(std::string_view bandText) {
    const double v = BandTextValue(bandText);
    for (const auto& r : kFreqByBand)
        if (v >= r.from && v <= r.to) return r.text;
    return {};
}

std::optional<int> ZloBandCode(std::string_view bandText) {
    const std::string_view t = TrimView(bandText);
    for (int i = 0; i < 16; ++i)
        if (t == kZloBands[i]) return i;
    return std::nullopt;
}

std::string_view ZloBandText(int code) {
    if (code < 0 || code > 15) return {};
    return kZloBands[code];
}

}  // namespace tw
