/*
 * Answers three questions from constant tables: which edges a band name has, which band a
 * frequency falls in, and whether a mode name is known. Names are trimmed and upper-cased before
 * an exact comparison, so the table entries themselves have to be upper case. The band lookup
 * tries the whole-MHz ranges first and falls back on the exact edges of a chosen list of bands,
 * which it fetches by name from the same table that serves the edge queries.
 */
#include "adif_out/adif_enums.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "app/ansi.h"

namespace tw {

namespace {

struct NamedBand {
    std::string_view name;
    BandEdges edges;
};

// The band enumeration of ADIF 3.1, MHz.
constexpr NamedBand kBands[] = {
    {"2190M", {0.1357, 0.1378}}, {"630M", {0.472, 0.479}},   {"560M", {0.501, 0.504}},
    {"160M", {1.8, 2.0}},        {"80M", {3.5, 4.0}},        {"60M", {5.06, 5.45}},
    {"40M", {7.0, 7.3}},         {"30M", {10.1, 10.15}},     {"20M", {14.0, 14.35}},
    {"17M", {18.068, 18.168}},   {"15M", {21.0, 21.45}},     {"12M", {24.89, 24.99}},
    {"10M", {28.0, 29.7}},       {"8M", {40.0, 45.0}},       {"6M", {50.0, 54.0}},
    {"5M", {54.000001, 69.9}},   {"4M", {70.0, 71.0}},       {"2M", {144.0, 148.0}},
    {"1.25M", {222.0, 225.0}},   {"70CM", {420.0, 450.0}},   {"33CM", {902.0, 928.0}},
    {"23CM", {1240.0, 1300.0}},  {"13CM", {2300.0, 2450.0}}, {"9CM", {3300.0, 3500.0}},
    {"6CM", {5650.0, 5925.0}},   {"3CM", {10000.0, 10500.0}}, {"1.25CM", {24000.0, 24250.0}},
    {"6MM", {47000.0, 47200.0}}, {"4MM", {75500.0, 81000.0}}, {"2.5MM", {119980.0, 123000.0}},
    {"2MM", {134000.0, 149000.0}}, {"1MM", {241000.0, 250000.0}}, {"SUBMM", {300000.0, 7500000.0}},
};

// HAMLOG's band ranges, whole MHz.
struct WholeMhzBand {
    double low, high;
    std::string_view band;
};
// These ranges differ from the edges in kBands in both directions: 7.5 MHz counts as 40M here
// although kBands ends that band at 7.3, while 147 MHz gets no band although kBands runs 2M up to
// 148. No two ranges overlap, so their order does not affect the result.
constexpr WholeMhzBand kHamlogBands[] = {
    {1, 2, "160M"},       {3, 4, "80M"},         {7, 8, "40M"},         {10, 11, "30M"},
    {14, 15, "20M"},      {18, 19, "17M"},       {21, 22, "15M"},       {24, 25, "12M"},
    {28, 30, "10M"},      {50, 54, "6M"},        {144, 146, "2M"},      {430, 440, "70CM"},
    {1200, 1300, "23CM"}, {2300, 2450, "13CM"},  {5600, 5850, "6CM"},   {10000, 10250, "3CM"},
};
// The ADIF bands whose edges hold frequencies those ranges leave without a band.
constexpr std::string_view kBandsBeyondHamlog[] = {"2190M", "630M", "560M", "60M",   "33CM", "9CM", "3CM",
                                                   "1.25CM", "6MM", "4MM",  "2.5MM", "2MM",  "1MM"};

// Modes, submodes and import-only modes of ADIF 3.1, upper case, sorted.
constexpr std::string_view kModes[] = {
    "8PSK1000", "8PSK1000F", "8PSK1200F", "8PSK125", "8PSK125F", "8PSK125FL", "8PSK250", "8PSK250F",
    "8PSK250FL", "8PSK500", "8PSK500F", "AM", "AMTORFEC", "ARDOP", "ASCI", "ATV", "C4FM", "CHIP", "CHIP128",
    "CHIP64", "CLO", "CONTESTI", "CW", "DIGITALVOICE", "DMR", "DOM-M", "DOM11", "DOM16", "DOM22", "DOM4",
    "DOM44", "DOM5", "DOM8", "DOM88", "DOMINO", "DOMINOEX", "DOMINOF", "DSTAR", "DYNAMIC", "FAX", "FM",
    "FMHELL", "FREEDV", "FSK31", "FSK441", "FSKH105", "FSKH245", "FSKHELL", "FSQCALL", "FST4", "FST4W", "FT4",
    "FT8", "GTOR", "HELL", "HELL80", "HELLX5", "HELLX9", "HFSK", "ISCAT", "ISCAT-A", "ISCAT-B", "JS8", "JT4",
    "JT44", "JT4A", "JT4B", "JT4C", "JT4D", "JT4E", "JT4F", "JT4G", "JT65", "JT65A", "JT65B", "JT65B2",
    "JT65C", "JT65C2", "JT6M", "JT9", "JT9-1", "JT9-10", "JT9-2", "JT9-30", "JT9-5", "JT9A", "JT9B", "JT9C",
    "JT9D", "JT9E", "JT9E FAST", "JT9F", "JT9F FAST", "JT9G", "JT9G FAST", "JT9H", "JT9H FAST", "JTMS", "LSB",
    "M17", "MFSK", "MFSK11", "MFSK128", "MFSK128L", "MFSK16", "MFSK22", "MFSK31", "MFSK32", "MFSK4", "MFSK64",
    "MFSK64L", "MFSK8", "MSK144", "MT63", "NAVTEX", "OLIVIA", "OLIVIA 16/1000", "OLIVIA 16/500",
    "OLIVIA 32/1000", "OLIVIA 4/125", "OLIVIA 4/250", "OLIVIA 8/250", "OLIVIA 8/500", "OPERA", "OPERA-BEACON",
    "OPERA-QSO", "PAC", "PAC2", "PAC3", "PAC4", "PAX", "PAX2", "PCW", "PKT", "PSK", "PSK10", "PSK1000",
    "PSK1000C2", "PSK1000R", "PSK1000RC2", "PSK125", "PSK125C12", "PSK125R", "PSK125RC10", "PSK125RC12",
    "PSK125RC16", "PSK125RC4", "PSK125RC5", "PSK250", "PSK250C6", "PSK250R", "PSK250RC2", "PSK250RC3",
    "PSK250RC5", "PSK250RC6", "PSK250RC7", "PSK2K", "PSK31", "PSK500", "PSK500C2", "PSK500C4", "PSK500R",
    "PSK500RC2", "PSK500RC3", "PSK500RC4", "PSK63", "PSK63F", "PSK63RC10", "PSK63RC20", "PSK63RC32",
    "PSK63RC4", "PSK63RC5", "PSK800C2", "PSK800RC2", "PSKAM10", "PSKAM31", "PSKAM50", "PSKFEC31", "PSKHELL",
    "Q15", "Q65", "QPSK125", "QPSK250", "QPSK31", "QPSK500", "QPSK63", "QRA64", "QRA64A", "QRA64B", "QRA64C",
    "QRA64D", "QRA64E", "ROS", "ROS-EME", "ROS-HF", "ROS-MF", "RTTY", "RTTYM", "SIM31", "SITORB", "SLOWHELL",
    "SSB", "SSTV", "T10", "THOR", "THOR-M", "THOR100", "THOR11", "THOR16", "THOR22", "THOR25X4", "THOR4",
    "THOR5", "THOR50X1", "THOR50X2", "THOR8", "THRB", "THRBX", "THRBX1", "THRBX2", "THRBX4", "THROB1",
    "THROB2", "THROB4", "TOR", "USB", "V4", "VARA FM 1200", "VARA FM 9600", "VARA HF", "VARA SATELLITE", "VOI",
    "WINMOR", "WSPR",
};

// A decimal number and nothing else (blanks around it allowed).
std::optional<double> DecimalValue(std::string_view text) {
    // The sign test is needed for "-", which from_chars would accept as part of the number.
    const std::string_view t = TrimView(text);
    if (t.empty() || t.front() == '-' || t.front() == '+') return std::nullopt;
    double v = 0;
    // The fixed format takes no exponent: for "1e3" parsing stops after the 1, and the test that
    // the whole text was used then rejects it. "14,2" fails the same way at the comma.
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<BandEdges> AdifBandEdges(std::string_view band) {
    std::string scratch;
    // `key` may refer to `scratch`, so `scratch` has to live as long as `key` is used.
    const std::string_view key = UCaseTrimView(band, scratch);
    for (const auto& b : kBands)
        if (b.name == key) return b.edges;
    return std::nullopt;
}

bool FreqInsideAdifBand(std::string_view freqMHz, std::string_view band) {
    const auto edges = AdifBandEdges(band);
    const auto f = DecimalValue(freqMHz);
    // An unknown band and an unreadable frequency give the same false as a frequency outside the
    // edges, so a caller that must tell them apart has to test the band with AdifBandEdges.
    if (!edges || !f) return false;
    // Keeps the edges inclusive despite floating-point rounding. It has to stay far below the
    // 0.000001 MHz gap between 6M and 5M, so that 54.0 belongs to 6M and not to 5M as well.
    constexpr double eps = 1e-9;
    return *f >= edges->lowMHz - eps && *f <= edges->highMHz + eps;
}

std::string_view BandOfMhz(double rowMHz, double MHz) {
    constexpr double eps = 1e-9;
    for (const auto& r : kHamlogBands)
        if (rowMHz >= r.low - eps && rowMHz <= r.high + eps) return r.band;
    // Reached only when no whole-MHz range matched. With both arguments 10400, the 3CM row above
    // ends at 10250, but the 3CM edges here reach 10500 and give the band. Bands of kBands in
    // neither list, such as 4M, are never returned: 70.2 MHz yields an empty view.
    for (const std::string_view name : kBandsBeyondHamlog) {
        // Dereferenced without a test, so each name in kBandsBeyondHamlog must also be a row of
        // kBands.
        const BandEdges e = *AdifBandEdges(name);
        if (MHz >= e.lowMHz - eps && MHz <= e.highMHz + eps) return name;
    }
    return {};
}

bool IsAdifMode(std::string_view mode) {
    // The binary search relies on this order, so an entry added in the wrong place stops the
    // build. The order is by character code, which puts "JT9-1" before "JT9A". Letter case is not
    // checked here, and an entry with lower-case letters would never be found.
    static_assert(std::is_sorted(std::begin(kModes), std::end(kModes)));
    std::string scratch;
    return std::binary_search(std::begin(kModes), std::end(kModes), UCaseTrimView(mode, scratch));
}

}  // namespace tw
