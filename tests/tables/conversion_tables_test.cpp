#include "tables/conversion_tables.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

using namespace tw;

TEST(ConversionTables, LoadStopsAtAnEmptyNumberColumn) {
    twtest::TempDir dir;
    twtest::WriteBytes(dir / "Band_tbl.ini",
                       "\"1\",\"20m\",\"14\",\"20m\",\"2\"\r\n2,40M,7,\"a, b\",4\r\n\"\",\"80M\",\"3.5\",\"\",\"\"\r\n"
                       "\"4\",\"6M\",\"50\",\"\",\"\"\r\n");
    const auto rows = LoadBandTable(dir / "Band_tbl.ini");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][3], "a, b");  // a quoted field may hold commas
    EXPECT_EQ(rows[1][4], "4");
    ConversionTables t;
    t.band = rows;
    const BandRow* r = LookupBandTable(t, " 20M ");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ((*r)[2], "14");
    EXPECT_EQ(LookupBandTable(t, "80M"), nullptr);
}

TEST(ConversionTables, ModeRowsChain) {
    ConversionTables t;
    t.mode = {{"1", "USB", "SSB"}, {"2", "RTTY", "RTY"}, {"3", "ssb", "PH"}};
    EXPECT_EQ(MapModeByTable(t, "USB"), "PH");
    EXPECT_EQ(MapModeByTable(t, "rtty"), "RTY");
    EXPECT_EQ(MapModeByTable(t, "CW"), "CW");
}

TEST(ConversionTables, ModeLookupBothDirectionsAndTheCsvRelookup) {
    ConversionTables t;
    t.mode = {{"1", "PSK31", "PSK"}, {"2", "BPSK31", "PSK31"}, {"3", "USB", "SSB"},
              {"4", "SSB", "PH"},    {"5", "AAAA", "BBBB"},    {"6", "BBBB", "AAAA"}};
    const ModeLookup toCsv(t, ModeLookup::Direction::AdifToCsv);
    const ModeLookup toAdif(t, ModeLookup::Direction::CsvToAdif);
    struct Case {
        const char* mode;
        const char* walk;    // one walk, ADIF -> CSV
        const char* forCsv;  // the L->H form
        const char* toAdif;  // one walk, CSV -> ADIF
    } cases[] = {
        {"BPSK31", "PSK31", "PSK", "BPSK31"},  // the second lookup of a result over 3 bytes
        {"usb", "PH", "usb", "usb"},           // rows chain within one walk; 3 bytes: no L->H lookup
        {"SSB", "PH", "SSB", "USB"},           // 3 bytes or fewer: never looked up for the CSV
        {"AAAA", "AAAA", "AAAA", "BBBB"},      // rows that go round end where they began
        {"RTTY", "RTTY", "RTTY", "RTTY"},      // no row
        {"PSK", "PSK", "PSK", "BPSK31"},
        {"PH", "PH", "PH", "SSB"},             // a walk never goes back to an earlier row
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toCsv.Map(c.mode), c.walk) << c.mode;
        EXPECT_EQ(MapModeByTable(t, c.mode), c.walk) << c.mode;
        EXPECT_EQ(toCsv.MapForCsv(c.mode), c.forCsv) << c.mode;
        EXPECT_EQ(toAdif.Map(c.mode), c.toAdif) << c.mode;
    }
}

TEST(ConversionTables, LookupsUseTheFirst20And30Rows) {
    ConversionTables t;
    for (int i = 0; i < 22; ++i) t.band.push_back({std::to_string(i + 1), "B" + std::to_string(i), "f", "", ""});
    EXPECT_NE(LookupBandTable(t, "B19"), nullptr);
    EXPECT_EQ(LookupBandTable(t, "B20"), nullptr);
}

TEST(ConversionTables, SaveWritesEveryFilledRowQuoted) {
    twtest::TempDir dir;
    std::vector<BandRow> rows;
    for (int i = 0; i < 15; ++i) rows.push_back({std::to_string(i + 1), "B" + std::to_string(i), "f", "", ""});
    rows.push_back({"16", "", "", "", ""});
    rows.push_back({"17", "X", "", "", ""});
    SaveBandTable(dir / "Band_tbl.ini", rows);
    const auto back = LoadBandTable(dir / "Band_tbl.ini");
    EXPECT_EQ(back.size(), 15u);  // more than the old 10, up to the first empty ADIF column
    const std::string bytes = twtest::ReadBytes(dir / "Band_tbl.ini");
    EXPECT_EQ(bytes.substr(0, 23), "\"1\",\"B0\",\"f\",\"\",\"\"\r\n\"2\"");
}

TEST(ConversionTables, ShippedTablesLoad) {
    ConversionTables t;
    t.band = LoadBandTable(twtest::DataPath("band_tbl.ini"));
    t.mode = LoadModeTable(twtest::DataPath("mode_tbl.ini"));
    ASSERT_NE(LookupBandTable(t, "20m"), nullptr);
    EXPECT_EQ((*LookupBandTable(t, "3CM"))[2], "10G");
    EXPECT_EQ(MapModeByTable(t, "RTTY"), "RTY");
    EXPECT_EQ(MapModeByTable(t, "PSK31"), "PSK");
}
