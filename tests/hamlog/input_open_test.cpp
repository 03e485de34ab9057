/*
 * Tests opening a HAMLOG log, CSV or database, as a workspace's input. The file-based cases write
 * bytes into a temporary folder, open them through OpenHamlogCsv or OpenHamlogDb, and check both
 * the returned accepted flag and message and what was left in ws.state. A refused old CSV still
 * updates part of that state, whereas a thrown Error leaves the earlier input in place. The last
 * case needs no files, since the type comes from the name alone.
 */
#include "hamlog/input_open.h"

#include <gtest/gtest.h>

#include "app/error.h"
#include "app/messages.h"
#include "app/workspace.h"
#include "hamlog/hdb_builder.h"
#include "support/expect_error.h"
#include "support/test_support.h"

using namespace tw;

namespace {
// Fifteen quoted fields without a line end, so each test decides how many rows are terminated.
const std::string kRow = "\"JA1ABC\",\"24/05/03\",\"10:12J\",\"59\",\"59\",\"7\",\"SSB\",\"1001\",\"\",\"J\",\"\",\"\",\"\",\"\",\"0\"";
}

TEST(InputOpen, CsvAcceptedCountsLineEndsAndDerivesTheOutputPath) {
    twtest::TempDir dir;
    std::filesystem::create_directories(dir / "Log.2024");
    const auto file = dir / "Log.2024" / "hamlog.csv";
    twtest::WriteBytes(file, kRow + "\r\n" + kRow + "\r\n" + kRow + "\r\n");
    Workspace ws(dir.path());
    ws.settings.Op_1 = 0;
    const auto r = OpenHamlogCsv(ws, file);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.message, msg::CsvDescription());
    EXPECT_EQ(ws.state.InType, "csv");
    EXPECT_EQ(ws.state.CsvKind, "csv_dx_flag_1");
    EXPECT_EQ(ws.state.InCount, 3);
    EXPECT_EQ(ws.state.OutPath, dir / "Log.2024" / "hamlog.adi");  // the folder's dot is not the extension
    EXPECT_EQ(ws.state.TimeMode, "ALL_U");
    EXPECT_EQ(ws.settings.Op_1, 2);

    twtest::WriteBytes(file, kRow + "\r\n" + kRow + "\r\n" + kRow);  // no final line end
    OpenHamlogCsv(ws, file);
    // Three rows but only two CR LF pairs give 2: the count is of line ends, not of rows.
    EXPECT_EQ(ws.state.InCount, 2);
}

TEST(InputOpen, CsvOldFormatRefused) {
    twtest::TempDir dir;
    const auto file = dir / "old.csv";
    twtest::WriteBytes(file, "\"JA1ABC\",\"240503\",\"1012\"\r\n");
    Workspace ws(dir.path());
    // A marker value: if the refused file were counted, its single line end would turn 7 into 1.
    ws.state.InCount = 7;
    const auto r = OpenHamlogCsv(ws, file);
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(r.message, msg::CsvOldFormat());
    EXPECT_EQ(ws.state.CsvKind, "csv_old");
    EXPECT_EQ(ws.state.InCheck, 2);
    EXPECT_EQ(ws.state.InCount, 7);  // no count is made
}

TEST(InputOpen, FailuresLeaveThePreviousInput) {
    twtest::TempDir dir;
    const auto good = dir / "good.csv";
    twtest::WriteBytes(good, kRow + "\r\n");
    Workspace ws(dir.path());
    OpenHamlogCsv(ws, good);

    const auto empty = dir / "empty.csv";
    twtest::WriteBytes(empty, "");
    EXPECT_THROW_MSG(OpenHamlogCsv(ws, empty), msg::CsvNoRows());
    const auto notDb = dir / "Hamlog.hdb";
    // CSV text under an .hdb name: the content is checked, not just the extension.
    twtest::WriteBytes(notDb, kRow);
    try {
        OpenHamlogDb(ws, notDb);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), msg::NotHamlogDatabase());
    }
    EXPECT_EQ(ws.state.InPath, good);
    EXPECT_EQ(ws.state.InType, "csv");
}

TEST(InputOpen, DatabaseCount) {
    twtest::TempDir dir;
    const auto file = dir / "Hamlog.hdb";
    twtest::WriteBytes(file, twtest::BuildHdb(std::vector<twtest::HdbRecord>(4)));
    Workspace ws(dir.path());
    const auto r = OpenHamlogDb(ws, file);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.message, msg::HdbDescription());
    EXPECT_EQ(ws.state.InType, "hdb");
    EXPECT_EQ(ws.state.InCount, 4);
    EXPECT_EQ(ws.state.OutPath, dir / "Hamlog.adi");
}

TEST(InputOpen, TypeFromTheFileName) {
    EXPECT_EQ(HamlogInputTypeOf("a/Hamlog.HDB"), "hdb");
    EXPECT_EQ(HamlogInputTypeOf("a/log.Csv"), "csv");
    // The .txt extension alone is not enough: LogList.txt counts as CSV, while other.txt gives an
    // empty type.
    EXPECT_EQ(HamlogInputTypeOf("a/LogList.txt"), "csv");
    EXPECT_EQ(HamlogInputTypeOf("a/other.txt"), "");
    EXPECT_EQ(HamlogInputTypeOf("a/log.adi"), "");
}
