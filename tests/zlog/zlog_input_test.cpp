// zLog logs as conversion input: format check, zone choice, intermediate rows.
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include "app/error.h"
#include "app/messages.h"
#include "support/test_support.h"
#include "zlog/zlog_input.h"
#include "zlog/zlog_freq.h"

using twtest::S;

namespace {

// The slash alone does not make a call DX. A part after the call goes to other with dx false, even
// JD1, while a part in front, as in KH6/JA1ZZZ, sets dx. A call with no slash comes back whole in
// main, with other empty.
TEST(ZLogCall, Split) {
    struct Case {
        const char* call;
        const char* main;
        const char* other;
        bool dx;
    } cases[] = {
        {"JA1ZZZ/1", "JA1ZZZ", "1", false},  {"JA1ZZZ/QRP", "JA1ZZZ", "QRP", false},
        {"KH6/JA1ZZZ", "JA1ZZZ", "KH6", true}, {"W1XXX", "W1XXX", "", false},
        {"JA1ZZZ/JD1", "JA1ZZZ", "JD1", false},
    };
    for (const auto& c : cases) {
        const auto s = tw::SplitZLogCall(c.call);
        EXPECT_EQ(s.main, c.main) << c.call;
        EXPECT_EQ(s.other, c.other) << c.call;
        EXPECT_EQ(s.dx, c.dx) << c.call;
    }
}

// The kHz figure is taken from a closed bracket group in the memo. A group that holds no number is
// passed over, so "(QRP) (3510)" gives 3.510. Decimals are cut, not rounded: 135.7 kHz becomes
// 0.135. A zero, no number at all or a missing closing bracket makes the result fall back to the
// band text.
TEST(ZLogFreq, FromMemoAndBandText) {
    struct Case {
        const char* memo;
        const char* band;
        const char* want;
    } cases[] = {
        // Always three decimals of whole kHz, whatever the digits and decimals.
        {"(14025) TNX", "14", "14.025"}, {"(7012)", "7", "7.012"},          {"(7012.3)", "7", "7.012"},
        {"(7000)", "7", "7.000"},        {"(50150)", "50", "50.150"},      {"(28500)", "28", "28.500"},
        {"(144100)", "144", "144.100"},  {"(1294000.0)", "1200", "1294.000"}, {"PSE QSL (21250.0)", "21", "21.250"},
        {"(135.7)", "1.9", "0.135"},
        {"(0)", "50", "50"},             {"(QRP)", "7", "7"},              {"(QRP) (3510)", "3.5", "3.510"},
        {"(QRP", "14", "14"},            {"(0)", "10G", "10000"},
    };
    for (const auto& c : cases) EXPECT_EQ(tw::FreqFromMemo(c.memo, c.band), c.want) << c.memo;
    // The ZLOX frequency field (kHz text) gives the same form.
    for (const auto& [khz, mhz] : std::vector<std::pair<const char*, const char*>>{
             {"7000.0", "7.000"}, {"144100.0", "144.100"}, {"7012.3", "7.012"}, {"28500", "28.500"},
             {"0007", "0.007"}, {".5", "0.000"}})
        EXPECT_EQ(tw::KhzTextToMHz(khz).value_or("-"), mhz) << khz;
    // A second decimal point makes the text no number, and the result is then an empty optional,
    // which value_or in the loop above would show as "-". A missing whole part is still accepted:
    // .5 kHz is cut to 0.000.
    EXPECT_FALSE(tw::KhzTextToMHz("7.0.1"));
    struct Band {
        const char* band;
        const char* want;
    } bands[] = {{"1.9", "1.9"}, {"3.5", "3.5"}, {"50", "50"},     {"430", "430"},
                 {"2400", "2400"}, {"10G", "10000"}, {"", ""},     {"9", ""}};
    // Known bands pass through as written, except that 10G becomes 10000 to stay in MHz like the
    // rest. An unknown band such as 9 gives empty text, the same result as empty input.
    for (const auto& b : bands) EXPECT_EQ(tw::FreqFromBandText(b.band), b.want) << b.band;
}

TEST(ZLogZone, ContestNameTableAndZoneWord) {
    EXPECT_TRUE(tw::IsUtcContestName("CQWW DX Contest"));
    EXPECT_TRUE(tw::IsUtcContestName(S(u8"ＯＫ／ＯＭＤＸコンテスト（ＤＸ）")));
    // The match is case sensitive: the same name in lower case is not found, so it would not be
    // taken as UTC.
    EXPECT_FALSE(tw::IsUtcContestName("cqww dx contest"));
    EXPECT_FALSE(tw::IsUtcContestName(S(u8"ALL JA コンテスト")));

    struct Case {
        const char* file;
        const char* zone;
        // True when the zone word in the file settled the zone. The word counts the minutes to add
        // to reach UTC, so -540 means a clock nine hours ahead, which is JST. A zero word leaves
        // the choice to the contest name.
        bool byWord;
        std::int64_t count;
    } cases[] = {
        {"zlog/zlog2x_old.zlo", "JST", false, 3},  // zone word 0, a domestic name
        {"zlog/zlog29_utc.zlo", "UTC", true, 3},   // 32767 for a name the table does not know
        {"zlog/zlog29_jst.zlo", "JST", true, 2},   // -540 for a name the table lists as UTC
        {"zlog/zlog_ext.zlox", "UTC", true, 2},
    };
    for (const auto& c : cases) {
        const auto z = tw::SelectZoneFromContest(twtest::FixturePath(c.file));
        EXPECT_EQ(z.zone, c.zone) << c.file;
        EXPECT_EQ(z.byZoneWord, c.byWord) << c.file;
        EXPECT_EQ(z.count, c.count) << c.file;
    }
}

TEST(ZLogInput, ZloFixturesToRows) {
    const char* names[] = {"zlog2x_old.zlo", "zlog29_utc.zlo", "zlog29_jst.zlo", "zlog_ext.zlox"};
    for (const char* name : names) {
        twtest::TempDir dir;
        tw::NoProgress progress;
        tw::ConvReport report;
        const std::string in = std::string("zlog/") + name;
        // The zone is chosen from the file first and then handed to the conversion, the same order
        // a real open needs.
        const auto zone = tw::SelectZoneFromContest(twtest::FixturePath(in)).zone;
        const auto counts = tw::ZloToIntermediate(twtest::FixturePath(in), zone, dir / "rows.csv", progress, report);
        // The expected rows are named after the part before the first dot, so zlog_ext.zlox is
        // compared with zlog_ext.rows.csv.
        const std::string stem = std::string(name).substr(0, std::string(name).find('.'));
        EXPECT_EQ(twtest::ReadBytes(dir / "rows.csv"),
                  twtest::ReadBytes(twtest::FixturePath("zlog/" + stem + ".rows.csv")))
            << name;
        // This holds for the old file too, because its unfinished tail is reported but not counted
        // as input.
        EXPECT_EQ(counts.converted, counts.input) << name;
        if (std::string(name) == "zlog2x_old.zlo") {
            // The old file ends in 100 bytes of a record zLog never finished:
            // left out, as zLog does, and said so.
            ASSERT_EQ(report.entries().size(), 1u);
            // Records are numbered from 1, so the tail is numbered one past the last whole record.
            EXPECT_EQ(report.entries()[0].record, counts.input + 1);
            EXPECT_EQ(report.entries()[0].reason, tw::msg::ZloPartialRecord());
        } else {
            EXPECT_TRUE(report.empty()) << name;
        }
    }
}

// The file is built by hand as a 256-byte header followed by 256-byte records: one good, one with
// a date that is not a number and one all zero.
TEST(ZLogInput, ZloBiasMovesTimesToUtcAndBadDatesAreReported) {
    twtest::TempDir dir;
    std::string file(256, '\0');
    // The zone word is a signed 16-bit value with its low byte first: A8 FD reads as 0xFDA8, or
    // 64936, and 64936 - 65536 = -600.
    file[84] = static_cast<char>(0xA8);  // -600: a zone ten hours east of UTC
    file[85] = static_cast<char>(0xFD);
    std::string rec(256, '\0');
    // The time is a count of days from 1899-12-30 with the time of day as the fraction, so 10/24
    // is ten o'clock. Adding the bias of -600 minutes gives 00:00 UTC on the same date.
    const double t = 45292.0 + 10.0 / 24;  // 2024-01-01 10:00 on the log's clock
    std::memcpy(rec.data(), &t, 8);
    // The call is stored as a length byte followed by its characters, so this 4 must match the
    // four characters written at offset 9.
    rec[8] = 4;
    rec.replace(9, 4, "VK2A");
    // This byte is the band code; 2 comes out as "7" in the expected row.
    rec[93] = 2;
    file += rec;
    std::string bad(256, '\0');
    const double nan = std::nan("");
    std::memcpy(bad.data(), &nan, 8);
    file += bad;
    file += std::string(256, '\0');  // an empty record: 1899-12-30 is no QSO date
    twtest::WriteBytes(dir / "bias.zlo", file);
    tw::NoProgress progress;
    tw::ConvReport report(dir / "bias.zlo");
    // JST is passed on purpose although the file has a bias: the row must still read 00:00U, which
    // shows that a nonzero zone word wins over the argument.
    const auto counts = tw::ZloToIntermediate(dir / "bias.zlo", "JST", dir / "rows.csv", progress, report);
    // Rejected records still count as input, so input minus converted equals the two report
    // entries checked below.
    EXPECT_EQ(counts.input, 3);
    EXPECT_EQ(counts.converted, 1);
    EXPECT_EQ(twtest::ReadBytes(dir / "rows.csv"),
              "\"VK2A\",\"\",\"24/01/01\",\"00:00U\",\"0\",\"0\",\"7\",\"CW\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
              "\"VK2A\"\r\n");
    ASSERT_EQ(report.entries().size(), 2u);
    EXPECT_EQ(report.entries()[0].record, 2);
    EXPECT_EQ(report.entries()[0].reason, tw::msg::ZloBadDateTime());
    EXPECT_EQ(report.entries()[1].record, 3);
}

TEST(ZLogInput, AllFileCheck) {
    twtest::TempDir dir;
    const auto zlog = tw::CheckZLogAllFormat(twtest::FixturePath("zlog/zlog_export.all"));
    EXPECT_TRUE(zlog.ok);
    EXPECT_EQ(zlog.count, 5);
    // The header of this export names no zone, so the zone has to come from elsewhere, such as the
    // argument in ZLogExportToRows.
    EXPECT_EQ(zlog.zone, tw::ZLogAllHeaderZone::None);

    twtest::WriteBytes(dir / "ours.all", "zLog for Windows [ ALL JST ]  by Tarnwick.exe ver 5.29\r\na\r\nb\r\nc\r\n");
    const auto ours = tw::CheckZLogAllFormat(dir / "ours.all");
    EXPECT_TRUE(ours.ok);
    // The check counts the lines after the header without parsing them, which is why a, b and c
    // are enough for 3.
    EXPECT_EQ(ours.count, 3);
    EXPECT_EQ(ours.zone, tw::ZLogAllHeaderZone::Jst);

    twtest::WriteBytes(dir / "txt.all", "mon day time  callsign      sent   rcvd\r\n");
    const auto txt = tw::CheckZLogAllFormat(dir / "txt.all");
    EXPECT_FALSE(txt.ok);
    // Both this file and the quoted one below are refused; the flag is what tells a zLog text
    // listing from other content, so that the user can be told which it was.
    EXPECT_TRUE(txt.zlogTxt);
    twtest::WriteBytes(dir / "csv.all", "\"JA1ZZZ\",\"24/01/01\",\"10:00J\"\r\n");
    const auto csv = tw::CheckZLogAllFormat(dir / "csv.all");
    EXPECT_FALSE(csv.ok);
    EXPECT_FALSE(csv.zlogTxt);
}

TEST(ZLogInput, ZLogExportToRows) {
    twtest::TempDir dir;
    tw::NoProgress progress;
    const auto in = twtest::FixturePath("zlog/zlog_export.all");
    tw::ConvReport report(in);
    const auto counts = tw::ZLogAllToIntermediate(in, "JST", dir / "rows.csv", progress, report);
    EXPECT_EQ(twtest::ReadBytes(dir / "rows.csv"), twtest::ReadBytes(twtest::FixturePath("zlog/zlog_export.rows.csv")));
    // The empty line counts as input, so 5 lines give 4 rows and one report entry.
    EXPECT_EQ(counts.input, 5);
    EXPECT_EQ(counts.converted, 4);
    ASSERT_EQ(report.entries().size(), 1u);
    EXPECT_EQ(report.entries()[0].record, 5);  // the empty fifth line
    EXPECT_EQ(report.entries()[0].reason, tw::msg::ZLogLineTooShort());
}

}  // namespace
