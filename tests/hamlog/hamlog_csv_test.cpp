#include "hamlog/hamlog_csv.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

using namespace tw;
using twtest::S;

namespace {
using V = std::vector<std::string>;
}

TEST(HamlogCsvRow, SplitsQuoteAware) {
    struct Case {
        std::string row;
        V values;
    } cases[] = {
        {"\"a\",\"b\",\"c\"", {"a", "b", "c"}},
        {"a,b,c", {"a", "b", "c"}},                         // unquoted reads the same
        {"\"TNX QSO, 73\",\"x\"", {"TNX QSO, 73", "x"}},    // comma inside quotes stays
        {"\"say \\\"hi\\\" 73\",\"x\"", {"say \\\"hi\\\" 73", "x"}},  // \" does not close
        {"\"a\"\"b\",\"c\"", {"a\"b", "c"}},               // "" stands for one
        {"\"\",\"\",", {"", "", ""}},                      // empty values, empty last value
        {"\"unclosed,still", {"unclosed,still"}},          // no closing quote: rest of the row
        {"", {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitCsvRow(c.row), c.values) << c.row;
}

TEST(HamlogCsvRow, DoubleByteTextWithTrailBytesLikeSymbols) {
    // ソ (83 5C), 表 (95 5C) and the full-width space (81 40) hide "\" and "@".
    const std::string row = "\"" + S(u8"ソ表　@") + "\",\"" + S(u8"能") + "\"";
    EXPECT_EQ(SplitCsvRow(row), (V{S(u8"ソ表　@"), S(u8"能")}));
}

TEST(HamlogCsvRow, ReadsFourteenValuesAndFourDigitYears) {
    HamlogRecord r;
    EXPECT_EQ(ReadHamlogCsvRow("\"JA1ABC/1\",\"2024/05/03\",\"10:12J\",\"59\",\"59\",\"7\",\"SSB\",\"1001\",\"PM95\","
                               "\"J *\",\"N\",\"Q\",\"R1, with comma\",\"R2\",\"0\"",
                               r),
              15u);
    EXPECT_EQ(r.Call, "JA1ABC/1");
    EXPECT_EQ(r.Date, "24/05/03");
    EXPECT_EQ(r.QSL, "J *");
    EXPECT_EQ(r.Rmks1, "R1, with comma");
    EXPECT_EQ(r.Rmks2, "R2");
    EXPECT_EQ(r.dx_flag, "");  // column 15 is never read

    // 14 values are enough; 13 are not (the record is left alone).
    HamlogRecord r14;
    EXPECT_EQ(ReadHamlogCsvRow("A,24/01/01,00:00U,1,2,3,4,5,6,7,8,9,10,11", r14), 14u);
    EXPECT_EQ(r14.Rmks2, "11");
    HamlogRecord r13;
    EXPECT_EQ(ReadHamlogCsvRow("A,24/01/01,00:00U,1,2,3,4,5,6,7,8,9,10", r13), 13u);
    EXPECT_EQ(ReadHamlogCsvRow("\"a,b\",\"c\"", r13), 2u);
}

TEST(HamlogCsvRow, ViewsReadWhatTheRecordReads) {
    // Doubled quotes in a kept value and past column 14, an unclosed last
    // value, a four-digit year: the views give the record's values.
    for (const std::string row :
         {"\"JA1ABC\",\"2024/05/03\",\"10:12J\",\"5\"\"9\",\"59\",\"7\",\"SSB\",\"1001\",\"PM95\",\"J *\",\"N\","
          "\"Q\",\"say \"\"hi\"\"\",\"R2\",\"x\"\"y\"",
          "A,24/01/01,00:00U,1,2,3,4,5,6,7,8,9,10,\"unclosed, 11"}) {
        HamlogRecord rec, spill;
        HamlogValues views;
        ASSERT_EQ(ReadHamlogCsvRow(row, views, spill), ReadHamlogCsvRow(row, rec)) << row;
        const HamlogValues want(rec);
        for (auto v : {&HamlogValues::Call, &HamlogValues::Date, &HamlogValues::HisRST, &HamlogValues::QSL,
                       &HamlogValues::Rmks1, &HamlogValues::Rmks2})
            EXPECT_EQ(views.*v, want.*v) << row;
    }
}

TEST(HamlogCsvRow, ParseCsvTextRowsAndWidth) {
    std::size_t wide = 9;
    const auto grid = ParseCsvText("a,\"b,c\"\r\nd\ne\r\r\n1,2,3,4", 3, &wide);
    ASSERT_EQ(grid.size(), 5u);  // CR LF, LF and CR end rows; an empty row stays a row
    EXPECT_EQ(grid[0], (V{"a", "b,c"}));
    EXPECT_EQ(grid[3], V{""});
    EXPECT_EQ(grid[4], (V{"1", "2", "3"}));
    EXPECT_EQ(wide, 1u);
    EXPECT_TRUE(ParseCsvText("").empty());
}

TEST(HamlogCsvRow, WritesFifteenQuotedValues) {
    HamlogRecord r;
    r.Call = "JA1ABC";
    r.Date = "24/05/03";
    r.Time = "10:12J";
    r.Rmks1 = S(u8"TNX, 73 ソ");
    r.Rmks2 = "say \"hi\"";
    r.dx_flag = "0";
    std::size_t changed = 9;
    EXPECT_EQ(FormatHamlogCsvRow(r, &changed),
              "\"JA1ABC\",\"24/05/03\",\"10:12J\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"" + S(u8"TNX, 73 ソ") +
                  "\",\"say 'hi'\",\"0\"");
    EXPECT_EQ(changed, 1u);  // the double quotes became ' in one value

    // What is written reads back to the same values.
    std::string line;
    EXPECT_EQ(AppendHamlogCsvRow(line, r), 1u);
    ASSERT_EQ(line.substr(line.size() - 2), "\r\n");
    HamlogRecord back;
    ASSERT_EQ(ReadHamlogCsvRow(line.substr(0, line.size() - 2), back), 15u);
    EXPECT_EQ(back.Rmks1, r.Rmks1);
    EXPECT_EQ(back.Rmks2, "say 'hi'");
}
