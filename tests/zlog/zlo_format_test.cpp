// The zlo binary format: date-time decoding, codes, record writing and reading.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "support/test_support.h"
#include "zlog/zlo_format.h"

using twtest::S;

namespace {

// Brings a decoded time to text, with "none" for no value, so that a failed comparison shows
// readable dates. Seconds do not appear.
std::string Ymdhm(const std::optional<tw::ZDateTime>& t) {
    if (!t) return "none";
    char b[32];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d", t->year, t->month, t->day, t->hour, t->minute);
    return b;
}

// Lays the double out lowest byte first by shifting its bits, which gives the file's byte order
// whatever the host's is.
std::optional<tw::ZDateTime> DecodeDouble(double d) {
    unsigned char b[8];
    const auto bits = std::bit_cast<std::uint64_t>(d);
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(bits >> (8 * i));
    return tw::DecodeZloDateTime(b);
}

TEST(ZloDateTime, Decodes) {
    // The two arrays differ by 0x20 in byte 4, the lowest byte of the upper half. At this size of
    // number that step is exactly one day.
    const unsigned char d36892[8] = {0, 0, 0, 0, 0x80, 0x03, 0xE2, 0x40};
    const unsigned char d36893[8] = {0, 0, 0, 0, 0xA0, 0x03, 0xE2, 0x40};
    EXPECT_EQ(Ymdhm(tw::DecodeZloDateTime(d36892)), "2001-01-01 00:00");
    EXPECT_EQ(Ymdhm(tw::DecodeZloDateTime(d36893)), "2001-01-02 00:00");
    // Seconds are dropped, not rounded to the minute: 36892.999 is 23:58:33.6 and reads 23:58. In
    // a negative serial the whole part picks the day and the fraction still counts forward from
    // its midnight, so -1.25 is one day before 1899-12-30, at 06:00.
    struct Case {
        double serial;
        const char* want;
    } cases[] = {
        {36892.5, "2001-01-01 12:00"},
        {36892.999, "2001-01-01 23:58"},
        {41547.5234375, "2013-09-30 12:33"},
        // 12:34 stored a hair below the minute still reads 12:34
        {std::nextafter(41547.0 + (12 * 60 + 34) / 1440.0, 0.0), "2013-09-30 12:34"},
        // 23:59:59.9996 rounds to the next day's midnight
        {41547.0 + 86399.9996 / 86400.0, "2013-10-01 00:00"},
        // outside the range of the byte rule
        {32767.5, "1989-09-16 12:00"},
        {73051.25, "2100-01-01 06:00"},
        {0.0, "1899-12-30 00:00"},
        {-1.25, "1899-12-29 06:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(Ymdhm(DecodeDouble(c.serial)), c.want) << c.serial;
    // Not a number, or a day far beyond the calendar, must give no value instead of a wrong date.
    EXPECT_EQ(Ymdhm(DecodeDouble(std::nan(""))), "none");
    EXPECT_EQ(Ymdhm(DecodeDouble(1e300)), "none");
}

// Decoding from the two 32-bit halves of the double (one day = 32 units of the
// upper half), which holds for the days 32768 to 65535.
std::string ByteRule(const unsigned char b[8]) {
    const std::uint64_t H = (std::uint64_t(b[7]) << 24) | (b[6] << 16) | (b[5] << 8) | b[4];
    const std::uint64_t L = (std::uint64_t(b[3]) << 24) | (b[2] << 16) | (b[1] << 8) | b[0];
    // 1088553856 is 0x40E20380, the upper half of serial 36892, which is 2001-01-01. D is
    // therefore the distance from that day in 1/32 days.
    const std::int64_t D = static_cast<std::int64_t>(H) - 1088553856;
    // Rounds down for days before 2001 too, which keeps r within 0 to 31. For D = -1 the day is -1
    // and r is 31; plain division would give day 0 and a negative time.
    const std::int64_t days = D >= 0 ? D / 32 : -((-D + 31) / 32);
    const std::int64_t r = D - 32 * days;
    // A day is 32 * 2^32 units of the lower half, or about 1590728.63 per second. The divisor
    // drops the fraction, so S comes out up to about 0.03 seconds high late in the day. That lifts
    // a value stored a hair below a minute onto it, without reaching the next minute from second
    // 59.
    const double S = (static_cast<double>(r) * 4294967296.0 + static_cast<double>(L)) / 1590728.0;
    const std::int64_t minutes = static_cast<std::int64_t>(std::floor(S / 60));
    tw::ZDateTime t;
    tw::ZCivilFromDays(tw::ZDaysFromCivil(2001, 1, 1) + days, t.year, t.month, t.day);
    t.hour = static_cast<int>(minutes / 60);
    t.minute = static_cast<int>(minutes % 60);
    return Ymdhm(t);
}

TEST(ZloDateTime, AgreesWithTheByteRuleInsideItsRange) {
    int checked = 0;
    for (double day = 32768; day < 65536; day += 997) {
        for (int minute = 0; minute < 1440; ++minute) {
            // The two edges of a minute: second 0 may be stored slightly low and must not fall
            // back, and second 59 must not move on.
            for (int sec : {0, 59}) {
                const double v = day + (minute * 60 + sec) / 86400.0;
                unsigned char b[8];
                const auto bits = std::bit_cast<std::uint64_t>(v);
                for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(bits >> (8 * i));
                ASSERT_EQ(Ymdhm(tw::DecodeZloDateTime(b)), ByteRule(b)) << v;
                ++checked;
            }
        }
    }
    // 33 days of 1440 minutes with two seconds each make 95040 comparisons; the bound catches a
    // loop that silently ran short.
    EXPECT_GT(checked, 90000);
}

// The last minute of a leap day, where an error in the calendar or in rounding would change the
// date.
TEST(ZloDateTime, EncodeDecodesBack) {
    const tw::ZDateTime t{2024, 2, 29, 23, 59};
    EXPECT_EQ(Ymdhm(DecodeDouble(tw::EncodeZloDateTime(t))), "2024-02-29 23:59");
    EXPECT_EQ(tw::EncodeZloDateTime({2001, 1, 1, 12, 0}), 36892.5);
}

TEST(ZloCodes, Modes) {
    EXPECT_EQ(tw::ZloModeCode("CW"), 0);
    EXPECT_EQ(tw::ZloModeCode("SSB"), 1);
    EXPECT_EQ(tw::ZloModeCode("FM"), 2);
    EXPECT_EQ(tw::ZloModeCode("AM"), 3);
    EXPECT_EQ(tw::ZloModeCode("RTTY"), 4);
    EXPECT_EQ(tw::ZloModeCode("FT4"), 5);
    EXPECT_EQ(tw::ZloModeCode("FT8"), 6);
    EXPECT_EQ(tw::ZloModeCode("Other"), 7);
    EXPECT_EQ(tw::ZloModeCode("RTY"), 7);  // only the full name is RTTY
    EXPECT_EQ(tw::ZloModeCode(""), 7);     // never CW for a mode that is not CW
    // Reading is not the mirror of writing: RTTY is stored as 4 and comes back as RTY. The flag
    // selects the newer mode list, in which 5 is FT4; under the older list it reads Other. A code
    // past the list gives an empty text.
    EXPECT_EQ(tw::ZloModeText(4, false), "RTY");
    EXPECT_EQ(tw::ZloModeText(5, false), "Other");
    EXPECT_EQ(tw::ZloModeText(5, true), "FT4");
    EXPECT_EQ(tw::ZloModeText(8, true), "");
}

// Pins the byte offsets of the 256-byte record. Texts have a length byte in front, and numbers are
// stored lowest byte first.
TEST(ZloRecord, WritesTheLayout) {
    tw::ZloQso q;
    q.time = {2001, 1, 1, 12, 0};
    q.call = "KH6/JA1ABCDEF";  // 13 characters: 12 are kept
    q.nrSent = "001";
    q.nrRcvd = "1001";
    q.multi1 = "1001";
    q.rstSent = 599;
    q.rstRcvd = -10;
    q.serial = 70000;
    q.mode = 6;
    q.band = 4;
    q.points = 2;
    q.op = "JA1OPR";
    const std::string memo = "(14074) " + std::string(60, 'x');
    q.memo = memo;  // longer than the 64-byte field
    q.tx = 3;
    const std::string r = tw::BuildZloRecord(q);
    ASSERT_EQ(r.size(), 256u);
    double d;
    std::memcpy(&d, r.data(), 8);
    EXPECT_EQ(d, 36892.5);
    EXPECT_EQ(r.substr(8, 13), "\x0cKH6/JA1ABCDE");
    // The literal is split because a hex escape takes in every hex digit that follows, so
    // "\x03001" would not be four characters.
    EXPECT_EQ(r.substr(21, 4), "\x03" "001");
    EXPECT_EQ(r.substr(52, 5), "\x04" "1001");
    // 599 is 0x0257 and -10 is 0xFFF6 in 16 bits, each with its low byte first.
    EXPECT_EQ(r.substr(84, 4), std::string("\x57\x02\xF6\xFF", 4));  // 599 and -10
    EXPECT_EQ(r.substr(88, 4), std::string("\x70\x11\x01\x00", 4));  // 70000
    EXPECT_EQ(r[92], 6);
    EXPECT_EQ(r[93], 4);
    EXPECT_EQ(r.substr(95, 5), "\x04" "1001");
    EXPECT_EQ(r[157], 1);
    EXPECT_EQ(r[158], 0);
    EXPECT_EQ(r[159], 2);
    EXPECT_EQ(r.substr(160, 7), "\x06JA1OPR");
    // The memo has 68 bytes, eight of frequency and 60 of filler; the length byte must give the 64
    // that were kept.
    EXPECT_EQ(static_cast<unsigned char>(r[175]), 64);
    EXPECT_EQ(r.substr(176, 8), "(14074) ");
    EXPECT_EQ(r.substr(240, 3), std::string(3, '\0'));  // CQ, dupe and reserve stay clear
    EXPECT_EQ(r[243], 3);
    EXPECT_EQ(r.substr(244), std::string(12, '\0'));
}

// A cut at 64 bytes would split the last two-byte character, so the length drops to 63 and no
// stray lead byte remains.
TEST(ZloRecord, ShortStringsCutAtCharacterBoundaries) {
    tw::ZloQso q;
    q.time = {2024, 1, 1, 0, 0};
    const std::string memo = std::string(63, 'a') + S(u8"東");
    q.memo = memo;  // 65 bytes: the half character goes
    const std::string r = tw::BuildZloRecord(q);
    EXPECT_EQ(static_cast<unsigned char>(r[175]), 63);
    const std::string h = tw::BuildZloHeader("JA1ZLG", S(u8"ALL JA コンテスト"), tw::kZloZoneJst);
    EXPECT_EQ(h.substr(8, 7), "\x06JA1ZLG");
    // 0xFDE4 is -540 as a signed 16-bit number: nine hours in minutes, with the sign reversed
    // against JST's offset from UTC.
    EXPECT_EQ(h.substr(84, 2), std::string("\xE4\xFD", 2));
    // Seven single-byte characters and five of two bytes make 17.
    EXPECT_EQ(static_cast<unsigned char>(h[175]), 17);
    EXPECT_EQ(h.substr(176, 17), S(u8"ALL JA コンテスト"));
}

TEST(ZloRead, HeaderAndRecordFromBytes) {
    std::string file = tw::BuildZloHeader("JA1ZLG", "", tw::kZloZoneUtc);
    file[175] = static_cast<char>(200);  // a length byte beyond the field is clamped
    tw::ZloQso q;
    q.time = {2024, 5, 3, 0, 12};
    q.call = "JA1ZZZ";
    q.rstSent = -10;
    q.rstRcvd = 599;
    q.mode = 5;
    q.band = 16;  // outside the band list
    q.memo = "(7012)";
    file += tw::BuildZloRecord(q);
    file += std::string(200, '\0');  // a trailing partial record is ignored
    const auto h = tw::ParseZloHeader(file);
    EXPECT_FALSE(h.extended);
    EXPECT_EQ(h.qsoCount, 1);
    EXPECT_EQ(h.contestName.size(), 64u);
    EXPECT_EQ(h.zoneWord, 32767);
    EXPECT_FALSE(tw::ZloUsesNewModeList(file, h));
    std::string withStart = file;
    const double start = 45292.0;
    // The start time lies in the header at offset 248. The header parsed from the unchanged file
    // is passed again, so the difference in the result comes from these bytes.
    std::memcpy(&withStart[248], &start, 8);  // a contest start time: zLog 2.8.5.1 or later
    EXPECT_TRUE(tw::ZloUsesNewModeList(withStart, h));
    const auto v = tw::ReadZloRecord(file, h, 1, false);
    EXPECT_EQ(Ymdhm(v.time), "2024-05-03 00:12");
    EXPECT_EQ(v.call, "JA1ZZZ");
    EXPECT_EQ(v.rstSent, "-10");
    EXPECT_EQ(v.rstRcvd, "599");
    EXPECT_EQ(v.mode, "Other");
    EXPECT_EQ(v.band, "");
    EXPECT_EQ(v.memo, "(7012)");
}

// The old file has zone word 0, neither the UTC nor the JST value. In the extended one the
// frequency is a field of its own, so the (7000) in the memo is left there as text.
TEST(ZloRead, Fixtures) {
    const auto old = tw::ReadZloContestName(twtest::FixturePath("zlog/zlog2x_old.zlo"));
    EXPECT_EQ(old.contestName, S(u8"ALL JA コンテスト"));
    EXPECT_EQ(old.stationCall, "JA1ZLG");
    EXPECT_EQ(old.qsoCount, 3);
    EXPECT_EQ(old.zoneWord, 0);
    const auto ext = tw::ReadZloContestName(twtest::FixturePath("zlog/zlog_ext.zlox"));
    EXPECT_TRUE(ext.extended);
    EXPECT_EQ(ext.qsoCount, 2);
    EXPECT_EQ(ext.contestName, "CQ WPX Contest");
    const std::string bytes = twtest::ReadBytes(twtest::FixturePath("zlog/zlog_ext.zlox"));
    const auto v = tw::ReadZloRecord(bytes, ext, 1, tw::ZloUsesNewModeList(bytes, ext));
    EXPECT_EQ(v.freqKhz, "7012.3");
    EXPECT_EQ(v.memo, "QRP (7000)");
}

}  // namespace
