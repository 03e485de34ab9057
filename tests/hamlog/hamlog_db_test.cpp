/*
 * Checks the reading of Hamlog.hdb files by building databases with known content and comparing
 * what comes back. A test takes the record from Sample(), changes what it is about, lets
 * BuildHdb() turn the records into bytes and Write() store them, then reads them through HamlogDb
 * or the context functions. Records are numbered from 1. Files that cannot be read have to end in
 * an Error. The temporary folder is declared before the reader, so the file is closed before the
 * folder goes.
 */
#include "hamlog/hamlog_db.h"

#include <gtest/gtest.h>

#include "app/error.h"
#include "app/messages.h"
#include "hamlog/hdb_builder.h"
#include "support/test_support.h"

using namespace tw;
using twtest::S;

namespace {

// The call fills the six bytes of CALLS exactly and leaves IGN blank. With utc unset the time
// reads back with a "J".
twtest::HdbRecord Sample() {
    twtest::HdbRecord r;
    twtest::SetCallLeftAligned(r, "JA1ABC");
    r.century = 20;
    r.year = 24;
    r.month = 5;
    r.day = 3;
    r.hour = 10;
    r.minute = 12;
    r.code = "1001";
    r.gl = "PM95";
    r.qsl = "J *";
    r.his = "59";
    r.my = "59";
    r.freq = "7";
    r.mode = "SSB";
    r.name = S(u8"山田太郎");
    r.qth = S(u8"東京都千代田区");
    r.rmk1 = S(u8"初QSO　ありがとう");
    r.rmk2 = "say \"hi\"";
    r.flag = 8;
    return r;
}

// The name is the same for each call, so a new file replaces the last one in that folder; a reader
// of the old file should be closed first.
std::filesystem::path Write(const twtest::TempDir& dir, const std::string& bytes) {
    const auto p = dir / "Hamlog.hdb";
    twtest::WriteBytes(p, bytes);
    return p;
}

}  // namespace

TEST(HamlogDb, ReadsFieldsInTheLibraryTextForms) {
    twtest::TempDir dir;
    auto a = Sample();
    auto b = Sample();
    b.century = 19;
    b.year = 99;
    b.month = 12;
    b.day = 31;
    b.hour = 0;
    b.minute = 12;
    b.utc = true;           // 00 8C = 00:12 U
    b.hourFlags = 0x40;     // flag bits above the hour are masked off
    b.qsl = " *";           // the QSL characters keep their positions
    HamlogDb db(Write(dir, twtest::BuildHdb({a, b})));
    ASSERT_EQ(db.RecordCount(), 2);

    HamlogRecord r;
    ASSERT_TRUE(db.Read(1, r));
    EXPECT_EQ(r.Call, "JA1ABC");
    // The century is stored but left out of the text: 20 and 24 give "24", and 19 and 99 give "99"
    // below.
    EXPECT_EQ(r.Date, "24/05/03");
    EXPECT_EQ(r.Time, "10:12J");
    EXPECT_EQ(r.Name, S(u8"山田太郎"));     // 8 bytes of a 12-byte field, trailing blanks trimmed
    EXPECT_EQ(r.QTH, S(u8"東京都千代田区"));
    EXPECT_EQ(r.Rmks1, S(u8"初QSO　ありがとう"));
    EXPECT_EQ(r.Rmks2, "say \"hi\"");       // quotes are not doubled
    EXPECT_EQ(r.QSL, "J *");
    EXPECT_EQ(r.dx_flag, "8");
    // Field numbers count the values of a record from 1, with Rmks1 as 13 and Rmks2 as 14. They do
    // not follow the file, where RMK1 is the 15th descriptor.
    EXPECT_EQ(db.FieldText(13), r.Rmks1);

    ASSERT_TRUE(db.Read(2, r));
    EXPECT_EQ(r.Date, "99/12/31");
    EXPECT_EQ(r.Time, "00:12U");
    EXPECT_EQ(r.QSL, " *");
}

// Blanks in front of the suffix mark it as a separate part, and a "/" is put in unless it has one.
// A suffix at the start of IGN simply continues CALLS, so "P5/4L4" and "FN" join without a slash.
TEST(HamlogDb, PortableCallForms) {
    struct Case {
        std::string calls, ign, expected;
    } cases[] = {
        {"JA1ABC", "/1", "JA1ABC/1"},                              // one left-aligned call
        {"JO3OPP", std::string(13, ' ') + "3", "JO3OPP/3"},        // suffix right-aligned, no "/"
        {"JO3OPP", std::string(12, ' ') + "/3", "JO3OPP/3"},       // suffix right-aligned with "/"
        {"P5/4L4", "FN", "P5/4L4FN"},
        {"JA1A", "", "JA1A"},
    };
    twtest::TempDir dir;
    std::vector<twtest::HdbRecord> recs;
    for (const auto& c : cases) {
        auto r = Sample();
        r.calls = c.calls;
        r.ign = c.ign;
        recs.push_back(r);
    }
    HamlogDb db(Write(dir, twtest::BuildHdb(recs)));
    HamlogRecord r;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        ASSERT_TRUE(db.Read(static_cast<std::int64_t>(k + 1), r));
        EXPECT_EQ(r.Call, cases[k].expected) << k;
    }
}

TEST(HamlogDb, FieldsFoundByNameAndDeletedRecordsMarked) {
    // Another field order and wider fields: offsets come from the descriptors.
    auto fields = twtest::HamlogFields();
    // The widths, 28 and 54, move with the names, so RMK1 shifts as well.
    std::swap(fields[13], fields[15]);  // QTH <-> RMK2
    fields[12].width = 20;              // NAME 20
    auto a = Sample();
    auto d = Sample();
    d.deleted = true;
    twtest::TempDir dir;
    const auto file = Write(dir, twtest::BuildHdb({d, a}, fields));

    HamlogContext ctx;
    ASSERT_EQ(HamlogOpen(ctx, file), 0);
    HamlogRecord r;
    // A deleted record gives false but keeps its number, so the good one is still record 2.
    EXPECT_FALSE(ReadHamlogDbRecord(ctx, 1, r));
    ASSERT_TRUE(ReadHamlogDbRecord(ctx, 2, r));
    EXPECT_EQ(r.Name, S(u8"山田太郎"));
    EXPECT_EQ(r.QTH, S(u8"東京都千代田区"));
    EXPECT_EQ(ThwString(ctx, 14), "say \"hi\"");
    HamlogClose(ctx);

    DbfContext dbf;
    dbf_open(file, dbf);
    EXPECT_EQ(dbf_rcount(dbf), 2);  // the count of the header includes deleted records
    dbf_close(dbf);
}

TEST(HamlogDb, RefusesWhatIsNotAHamlogDatabase) {
    twtest::TempDir dir;
    // Expects the constructor itself to throw, with the given message and the path of the file.
    auto expectRefused = [&](const std::string& bytes, const std::string& message) {
        const auto p = Write(dir, bytes);
        try {
            HamlogDb db(p);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), message);
            EXPECT_EQ(e.file(), p);
        }
    };
    const std::string good = twtest::BuildHdb({Sample(), Sample()});
    expectRefused("", msg::NotHamlogDatabase());
    expectRefused("\"JA1ABC\",\"24/05/03\",\"10:12J\"\r\n", msg::NotHamlogDatabase());  // a CSV file
    auto noRmk = twtest::HamlogFields();
    noRmk.pop_back();
    expectRefused(twtest::BuildHdb({Sample()}, noRmk), msg::NotHamlogDatabase());  // RMK2 missing
    std::string noTerminator = good;
    // 32 header bytes and 16 descriptors of 32 bytes put the 0x0D that ends the list at offset
    // 544.
    noTerminator[32 + 16 * 32] = 'X';
    expectRefused(noTerminator, msg::NotHamlogDatabase());
    // A record takes 209 bytes. The cut removes the end mark and 99 bytes of the second record,
    // while the header still promises two.
    expectRefused(good.substr(0, good.size() - 100), msg::HamlogDbTruncated());
}

TEST(HamlogDb, DamagedFilesAreRefusedOrReadWithinBounds) {
    // Header, descriptors and records with bytes changed at random: the reader
    // either refuses the file with its message or reads every record.
    const std::string good = twtest::BuildHdb({Sample(), Sample(), Sample()});
    // A fixed seed gives the same damage on each run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    twtest::TempDir dir;
    int refused = 0, read = 0;
    for (int round = 0; round < 300; ++round) {
        std::string bytes = good;
        const int changes = 1 + static_cast<int>(next() % 4);
        for (int k = 0; k < changes; ++k) {
            const std::size_t at = (round % 2 ? next() % 600 : next()) % bytes.size();  // header area half the time
            // The upper bits are used because the low bits of such a generator repeat after a few
            // steps.
            bytes[at] = static_cast<char>(next() >> 16);
        }
        if (round % 7 == 0) bytes.resize(next() % bytes.size());
        const auto p = Write(dir, bytes);
        try {
            HamlogDb db(p);
            HamlogRecord r;
            // The result is ignored, as damage may mark a record deleted. An exception other than
            // Error would fail the test.
            for (std::int64_t n = 1; n <= db.RecordCount(); ++n) db.Read(n, r);
            ++read;
        } catch (const Error& e) {
            EXPECT_FALSE(e.message().empty());
            ++refused;
        }
    }
    // Both outcomes must occur, or the rounds would have tested only one of the two paths.
    EXPECT_GT(refused, 0);
    EXPECT_GT(read, 0);
}
