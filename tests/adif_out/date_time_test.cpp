/*
 * Checks the date and time helpers behind the ADIF export: moving a logged moment between JST and
 * UTC, and reading dates with a two-digit or four-digit year. The shift to UTC edits its two
 * strings in place and tells by its return value whether it did, while the shift to JST returns
 * new texts or nothing.
 */
#include "adif_out/date_time.h"

#include <gtest/gtest.h>

using namespace tw;

TEST(DateTime, ShiftJstToUtcAcrossDayMonthYearAndLeapDays) {
    // Slashes and colons are accepted and dropped, and the zone letter turns from J to U. 05:00 on
    // 1 March less nine hours is 20:00 on 29 February in 2004, but on the 28th in 2005.
    struct Case {
        std::string date, time, wantDate, wantTime;
    } cases[] = {
        {"20050101", "0859J", "20041231", "2359U"},
        {"2004/03/01", "05:00J", "20040229", "2000U"},
        {"20050301", "0500J", "20050228", "2000U"},
        {"20050615", "09:00J", "20050615", "0000U"},
        {"19991231", "2330J", "19991231", "1430U"},
        {"20000101", "0500J", "19991231", "2000U"},
    };
    for (auto c : cases) {
        std::string d = c.date, t = c.time;
        ASSERT_TRUE(ShiftJstToUtcText(d, t)) << c.date;
        EXPECT_EQ(d, c.wantDate);
        EXPECT_EQ(t, c.wantTime);
    }
}

TEST(DateTime, InvalidMomentsAreNotShifted) {
    for (const auto& [date, time] : std::vector<std::pair<std::string, std::string>>{
             {"20241301", "1200J"}, {"20240230", "1200J"}, {"20240101", ""}, {"20240101", "2460J"},
             {"2024011", "1200J"}, {"", "1200J"}}) {
        // The shift works in place, so copies are passed and then compared with the originals.
        std::string d = date, t = time;
        EXPECT_FALSE(ShiftJstToUtcText(d, t)) << date << " " << time;
        EXPECT_EQ(d, date);
        EXPECT_EQ(t, time);
    }
}

TEST(DateTime, ShiftUtcToJstForms) {
    const auto s = ShiftUtcToJstText("2004/12/31", "15:00");
    ASSERT_TRUE(s);
    // 15:00 plus nine hours is 24:00, written as 00:00 of the next day.
    EXPECT_EQ(s->stamp, "2005/01/01 00:00");
    EXPECT_EQ(s->yymmdd, "050101");
    EXPECT_EQ(s->hhmm, "0000");
    EXPECT_FALSE(ShiftUtcToJstText("  ", "15:00"));
}

TEST(DateTime, CenturyRule) {
    for (const auto& [yy, year] : std::vector<std::pair<std::string, int>>{
             {"99/12/31", 1999}, {"05/01/02", 2005}, {"30/06/01", 2030}, {"31/06/01", 1931}, {"00/01/01", 2000}}) {
        const auto d = ParseHamlogDate(yy);
        ASSERT_TRUE(d) << yy;
        EXPECT_EQ(static_cast<int>(d->year()), year) << yy;
    }
    // Two-digit years up to 30 belong to the 2000s, those from 31 on to the 1900s.
    EXPECT_EQ(CenturyPrefix("30"), "20");
    EXPECT_EQ(CenturyPrefix("31"), "19");
    EXPECT_FALSE(ParseHamlogDate("24/13/01"));
    EXPECT_FALSE(ParseHamlogDate("240501"));
    EXPECT_EQ(static_cast<int>(ParseHamlogDate("2024/05/03")->year()), 2024);
}
