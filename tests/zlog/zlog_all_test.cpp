// The ALL text format: header, fixed columns, band column, memo, reader.
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "zlog/zlog_all.h"
#include "zlog/zlog_calendar.h"
#include "zlog/zlog_freq.h"

using twtest::S;

namespace {

// A complete QSO in UTC that formats without any cut. Tests overwrite just the fields they are
// about; the late hour on New Year's Eve makes a shift to JST change day, month and year.
tw::ZLogAllQso Qso() {
    tw::ZLogAllQso q;
    q.date = "2013/12/31";
    q.time = "15:30";
    q.call = "JA1ZZZ";
    q.rstSent = "599";
    q.nrSent = "100";
    q.rstRcvd = "599";
    q.nrRcvd = "13M";
    q.freqMHz = "7.0125";
    q.bandName = "40M";
    q.mode = "CW";
    q.points = "1";
    return q;
}

// The formatters do not check their input, so a month of 0 or 100 is printed as it stands. The
// short year is the last two digits: 12345 gives 45 and -1 gives 99.
TEST(ZLogCalendar, DateAndTimeTexts) {
    struct Case {
        tw::ZDateTime t;
        const char *slash4, *slash2, *colon;
    } cases[] = {
        {{2024, 5, 3, 9, 7}, "2024/05/03", "24/05/03", "09:07"},
        {{1999, 12, 31, 23, 59}, "1999/12/31", "99/12/31", "23:59"},
        {{5, 0, 0, 0, 0}, "0005/00/00", "05/00/00", "00:00"},
        {{-1, 100, 7, -5, 123}, "-001/100/07", "99/100/07", "-5:123"},  // printf's forms
        {{12345, 1, 2, 3, 4}, "12345/01/02", "45/01/02", "03:04"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tw::FormatDateSlash4(c.t), c.slash4);
        EXPECT_EQ(tw::FormatDateSlash2(c.t), c.slash2);
        EXPECT_EQ(tw::FormatTimeColon(c.t), c.colon);
    }
}

TEST(ZLogCalendar, ParsesDateAndTimeTexts) {
    // Years may have up to six digits; seven are refused. Two-digit years fall into two centuries,
    // 24 becoming 2024 and 30 becoming 1930. Whatever follows a second colon is ignored, but a
    // missing minute, a blank inside a number or an extra slash makes the whole moment invalid.
    struct Case {
        const char *date, *time, *want;  // want "" when the texts form no moment
    } cases[] = {
        {"2024/02/29", "23:59", "2024/02/29 23:59"},
        {"24/2/9", "1:5", "2024/02/09 01:05"},          // short forms, a two-digit year
        {"30/01/01", "00:00", "1930/01/01 00:00"},
        {"000123/01/01", "00:00:99x", "0123/01/01 00:00"},  // six digits; seconds ignored
        {"2023/02/29", "00:00", ""},  {"2024/13/01", "00:00", ""}, {"2024/01/00", "00:00", ""},
        {"0000001/01/01", "00:00", ""},  // seven digits
        {"2024/01", "00:00", ""},     {"2024/01/01/", "00:00", ""}, {"/01/01", "00:00", ""},
        {"2024/01/01", "24:00", ""},  {"2024/01/01", "12", ""},     {"2024/01/01", "12:", ""},
        {"2024/01/01", ":30", ""},    {"2024/01/01", "1 :30", ""},  {"2024/01/0a", "00:00", ""},
    };
    for (const auto& c : cases) {
        const auto t = tw::ParseZDateTime(c.date, c.time);
        EXPECT_EQ(t ? tw::FormatDateSlash4(*t) + " " + tw::FormatTimeColon(*t) : "", c.want) << c.date << " " << c.time;
    }
    // A NUL byte after the day is no part of a date.
    EXPECT_FALSE(tw::ParseZDateTime(std::string_view("2024/01/01\0", 11), "00:00"));
}

// Leading blanks and a sign are accepted, reading stops at the first character that does not
// belong to the number, and a text without digits gives 0. The comparison is exact, so a result
// one rounding step away fails.
TEST(ZLogFreq, LeadingNumberIsTheNearestDouble) {
    struct Case {
        const char* text;
        double want;
    } cases[] = {
        {"1.92", 1.92},   {"  +7.0125MHz", 7.0125}, {"-.5", -0.5}, {"5.", 5.0},   {".25", 0.25},
        {"10368.1", 10368.1}, {"x", 0},             {"-", 0},      {"", 0},
        {"123456789012345.6", 123456789012345.6},  // more than 15 digits: the long way
        {"0.1000000000000000055511151231257827", 0.1},
    };
    for (const auto& c : cases) EXPECT_EQ(tw::ZlogLeadingNumber(c.text), c.want) << c.text;
}

// A line counts as a header by its opening words, in exact case, even when no zone follows; the
// zone is then None.
TEST(ZLogAll, HeaderNamesTheZone) {
    EXPECT_EQ(tw::FormatZLogAllHeader(false), "zLog for Windows [ ALL UTC ]  by Tarnwick.exe ver 5.29");
    EXPECT_EQ(tw::FormatZLogAllHeader(true), "zLog for Windows [ ALL JST ]  by Tarnwick.exe ver 5.29");
    EXPECT_EQ(tw::ZLogAllHeaderZoneOf(tw::FormatZLogAllHeader(true)), tw::ZLogAllHeaderZone::Jst);
    EXPECT_EQ(tw::ZLogAllHeaderZoneOf(tw::FormatZLogAllHeader(false)), tw::ZLogAllHeaderZone::Utc);
    EXPECT_EQ(tw::ZLogAllHeaderZoneOf("zLog for Windows "), tw::ZLogAllHeaderZone::None);
    EXPECT_TRUE(tw::IsZLogAllHeader("zLog for Windows "));
    EXPECT_FALSE(tw::IsZLogAllHeader("zlog for windows"));
}

// The columns have fixed widths, so the blanks in the expected texts matter. With JST chosen just
// the date and time change: band, frequency and exchanges stay the same.
TEST(ZLogAll, LineColumnsUtcAndJst) {
    const auto utc = tw::FormatZLogAllLine(Qso(), false);
    EXPECT_EQ(utc.text,
              "2013/12/31 15:30 JA1ZZZ       599 100     599 13M     -     -     7    CW   1  (7012)");
    // 15:30 UTC on New Year's Eve is 00:30 JST the next year.
    const auto jst = tw::FormatZLogAllLine(Qso(), true);
    EXPECT_EQ(jst.text,
              "2014/01/01 00:30 JA1ZZZ       599 100     599 13M     -     -     7    CW   1  (7012)");
    ASSERT_TRUE(jst.when);
    EXPECT_EQ(tw::FormatDateSlash4(*jst.when) + " " + tw::FormatTimeColon(*jst.when), "2014/01/01 00:30");
    // The line object also hands out the values it printed, with the half kHz of 7.0125 dropped.
    EXPECT_EQ(jst.band, "7");
    EXPECT_EQ(jst.khz, "7012");
}

TEST(ZLogAll, LongValuesAreCutAtCharacterBoundaries) {
    auto q = Qso();
    q.call = "KH6/JA1ABCDEFG";  // 14 characters: the last is lost
    const std::string ward = S(u8"東京都新宿区");
    q.nrRcvd = ward;  // 12 bytes into 8: four whole characters
    const auto l = tw::FormatZLogAllLine(q, false);
    // The call column has 13 places from 17 on. A call that fills them leaves no blank before the
    // report.
    EXPECT_EQ(l.text.substr(17, 13), "KH6/JA1ABCDEF");
    EXPECT_EQ(l.text.substr(46, 8), S(u8"東京都新"));
    // The columns behind a cut value must still begin at their places, here 54 and 60.
    EXPECT_EQ(l.text.substr(54, 12), "-     -     ");
}

// The frequency is tried first and the band name helps when it yields nothing: 0.136 with 2M gives
// 144. A frequency slightly outside a band, such as 1.921, gives an empty text. A name can fail
// where its frequency works, as 3CM does against 10368.1.
TEST(ZLogAll, BandColumn) {
    struct Case {
        const char* freq;
        const char* band;
        const char* want;
    } cases[] = {
        {"7.0125", "", "7"},  {"7.3", "40M", "7"},    {"", "20m", "14"},   {"1.92", "", "1.9"},
        {"1.921", "", ""},    {"10368.1", "", "10G"}, {"", "3CM", ""},     {"433.8", "", "430"},
        {"", "70CM", ""},     {"5850", "", "5600"},   {"0.136", "2M", "144"},
    };
    for (const auto& c : cases) EXPECT_EQ(tw::BandFromFrequency(c.freq, c.band), c.want) << c.freq << "/" << c.band;
}

// MHz text becomes whole kHz by cutting or padding the decimals to three: 7.0125 gives 7012 and 21
// gives 21000.
TEST(ZLogAll, KhzText) {
    EXPECT_EQ(tw::FreqToKhzText("7.0125"), "7012");
    EXPECT_EQ(tw::FreqToKhzText("14.02"), "14020");
    EXPECT_EQ(tw::FreqToKhzText("21"), "21000");
}

// The operator has 19 places, percent signs included. Fifteen letters just fit with both closing
// signs, and a sixteenth pushes one of them out. Blanks fill the rest if something follows, so
// (7012) starts after nine of them behind %%JA1OPR%%, and are dropped at the end of the memo. The
// radio number takes six places.
TEST(ZLogAll, Memo) {
    struct Case {
        const char* op;
        const char* tx;
        const char* nrRcvd;
        const char* comment;
        const char* freq;
        const char* want;
    } cases[] = {
        {"JA1OPR", "", "", "", "", "%%JA1OPR%%"},
        {"JA1OPR", "", "", "", "7.0125", "%%JA1OPR%%         (7012)"},
        {"ABCDEFGHIJKLMNO", "", "", "", "", "%%ABCDEFGHIJKLMNO%%"},
        {"ABCDEFGHIJKLMNOP", "", "", "", "", "%%ABCDEFGHIJKLMNOP%"},
        {"", "2", "", "", "14.025", "TX#2  (14025)"},
        {"", "", "100", "PSE QSL", "", "PSE QSL"},
        // a received exchange taken from the comment keeps it out of the memo
        {"", "", "PSE QSL", "PSE QSL", "", ""},
    };
    for (const auto& c : cases) {
        auto q = Qso();
        q.op = c.op;
        q.radioNr = c.tx;
        q.nrRcvd = c.nrRcvd;
        q.comment = c.comment;
        q.freqMHz = c.freq;
        const auto l = tw::FormatZLogAllLine(q, false);
        EXPECT_EQ(l.memo(), c.want) << c.op << "/" << c.tx << "/" << c.comment;
        // The memo starts at column 79, after the points. Position 79 is still valid for substr
        // when the memo is empty, because the columns before it are padded.
        EXPECT_EQ(l.text.substr(79), c.want);
    }
}

// JST is asked for, but without a valid moment there is nothing to shift, so both texts go out
// unchanged and `when` stays empty.
TEST(ZLogAll, DateAndTimeThatFormNoMomentAreWrittenAsGiven) {
    auto q = Qso();
    q.date = "2013/02/30";
    const auto l = tw::FormatZLogAllLine(q, true);
    EXPECT_FALSE(l.when);
    EXPECT_EQ(l.text.substr(0, 17), "2013/02/30 15:30 ");
}

TEST(ZLogAll, EmptyFrequencyUsesBandNameAndLeavesNoFrequencyInMemo) {
    auto q = Qso();
    q.freqMHz = "";
    q.bandName = "20m";
    const auto l = tw::FormatZLogAllLine(q, false);
    EXPECT_EQ(l.band, "14");
    EXPECT_EQ(l.memo(), "");
    // Without a memo the line ends right after the padded points column.
    EXPECT_EQ(l.text.size(), 79u);
}

TEST(ZLogAll, ReaderTakesWholeCallModeAndMemo) {
    // As zLog writes it: operator, TX# and the frequency behind them.
    const std::string line =
        "2024/06/01 12:34 " "KH6/JA1ABCDE " "599 " "1001H   " "59  " "13M     " "13    " "-     "
        "7    " "RTTY " "1  " "%%JA1OPR%%         " "TX#1  " "(7012.3) PSE QSL";
    const auto f = tw::ParseZLogAllLine(line);
    EXPECT_EQ(f.date, "24/06/01");
    EXPECT_EQ(f.time, "12:34");
    EXPECT_EQ(f.call, "KH6/JA1ABCDE");
    EXPECT_EQ(f.rstSent, "599");
    EXPECT_EQ(f.rstRcvd, "59");
    EXPECT_EQ(f.band, "7");
    EXPECT_EQ(f.mode, "RTTY");
    EXPECT_EQ(f.memo, "%%JA1OPR%%         TX#1  (7012.3) PSE QSL");

    // A line that stops early is no error: the columns beyond its end read as empty texts.
    const auto shortLine = tw::ParseZLogAllLine("2024/06/01 12:34 JA1ZZZ       599 100     599 13M");
    EXPECT_EQ(shortLine.call, "JA1ZZZ");
    EXPECT_EQ(shortLine.band, "");
    EXPECT_EQ(shortLine.mode, "");
    EXPECT_EQ(shortLine.memo, "");
}

// Uses values that nearly fill their columns, such as a 12-character call and signed reports, to
// show that the reader's columns match the writer's. The date comes back with a two-digit year.
TEST(ZLogAll, WriterAndReaderAgree) {
    auto q = Qso();
    q.call = "KH6/JA1ABCDE";
    q.rstSent = "-10";
    q.rstRcvd = "-15";
    q.mode = "JT65";
    q.op = "JA1OPR";
    q.radioNr = "12";
    const auto l = tw::FormatZLogAllLine(q, false);
    const auto f = tw::ParseZLogAllLine(l.text);
    EXPECT_EQ(f.date, "13/12/31");
    EXPECT_EQ(f.time, "15:30");
    EXPECT_EQ(f.call, q.call);
    EXPECT_EQ(f.rstSent, "-10");
    EXPECT_EQ(f.rstRcvd, "-15");
    EXPECT_EQ(f.band, "7");
    EXPECT_EQ(f.mode, "JT65");
    // The frequency survives through the memo alone, found behind the operator and radio number.
    // 7.0125 went in and 7.012 comes back, since the memo holds whole kHz.
    EXPECT_EQ(tw::FreqFromMemo(f.memo, f.band), "7.012");
}

}  // namespace
