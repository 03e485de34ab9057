// The h2l and eqsl commands of tarnwick-cli on a program folder with the shipped data.
#include <gtest/gtest.h>

#include "app/ini_file.h"
#include "app/settings.h"
#include "hamlog/hdb_builder.h"
#include "support/test_support.h"

namespace {

// A program folder with the shipped data files, passed to the command as --home. Each test builds
// its own, so settings and outputs of one test do not reach the next.
struct Home {
    twtest::TempDir dir;
    Home() { twtest::CopyDataFiles(dir.path()); }
    std::string path() const { return dir.path().string(); }
    // Returns the full path as text, so that it can serve both as a command argument and as the
    // start of the expected error line.
    std::string Put(const std::string& name, const std::string& bytes) const {
        twtest::WriteBytes(dir / name, bytes);
        return (dir / name).string();
    }
};

}  // namespace

TEST(CliH2l, ConvertsWithOverridesForThisRunOnly) {
    Home home;
    const auto in = home.Put("log.csv", twtest::ReadBytes(twtest::FixturePath("adif_out/log.csv")));
    auto r = twtest::RunCli({"--home", home.path(), "h2l", "--set", "Chk_3=1", "--set", "Op_2=0", in});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "入力数: 9 件\n変換数: 5 件\n");
    EXPECT_EQ(r.err, "");
    const std::string adif = twtest::ReadBytes(home.dir / "log.adi");
    // Searching backwards from position 0 can match only at the very start, so the header has to
    // be the first bytes of the file.
    EXPECT_EQ(adif.rfind("<ADIF_VER:5>2.1.8\r\n", 0), 0u);
    tw::Settings saved;
    tw::ini_read(home.dir / "Tarnwick.ini", saved);
    // The run above converted 5 of 9 records under Chk_3=1. The saved 0 lets the eqsl run below,
    // which has no --set, convert all 9.
    EXPECT_EQ(saved.Chk_3, 0);  // the override was not saved
    EXPECT_EQ(saved.Op_2, 2);

    r = twtest::RunCli({"--home", home.path(), "eqsl", "-o", (home.dir / "up.adi").string(), in});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "入力数: 9 件\n変換数: 9 件\n");
    EXPECT_EQ(twtest::ReadBytes(home.dir / "up.adi").find("<RST_RCVD:"), std::string::npos);
}

// Skipped rows reported one by one: fixtures/cli_cases/h2l_skipped_rows.

TEST(CliH2l, RefusalsAndUsage) {
    Home home;
    // The date has no slashes and the time neither colon nor zone letter; such a file is refused
    // as the old format with exit code 1, and no output file may appear.
    const auto old = home.Put("old.csv", "\"JA1ABC\",\"240503\",\"1012\"\r\n");
    auto r = twtest::RunCli({"--home", home.path(), "h2l", old});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, old + ": ﾌｧｲﾙ形式が [ 旧 ] なので不適切です。\n");
    EXPECT_FALSE(std::filesystem::exists(home.dir / "old.adi"));

    const auto notDb = home.Put("Hamlog.hdb", "not a database");
    // With no -o the output takes the input's name with .adi, so this earlier file is the one a
    // refused run must leave as it was.
    home.Put("Hamlog.adi", "previous");
    r = twtest::RunCli({"--home", home.path(), "eqsl", notDb});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, notDb + ": HAMLOG のデータベース (Hamlog.hdb) の形式ではありません\n");
    EXPECT_EQ(twtest::ReadBytes(home.dir / "Hamlog.adi"), "previous");

    r = twtest::RunCli({"--home", home.path(), "h2l", home.Put("log.dat", "")});
    // Exit code 2 stands for a wrong command line, here an extension that does not tell the input
    // type and no --type beside it. A file refused for its content gives 1.
    EXPECT_EQ(r.code, 2) << r.err;
    const auto good = home.Put("good.csv", twtest::ReadBytes(twtest::FixturePath("adif_out/log.csv")));
    // The input itself is convertible, so the code 2 can only come from the unknown settings key.
    r = twtest::RunCli({"--home", home.path(), "h2l", "--set", "NoSuchKey=1", good});
    EXPECT_EQ(r.code, 2) << r.err;
}

TEST(CliH2l, DatabaseByTypeOption) {
    Home home;
    twtest::HdbRecord rec;
    twtest::SetCallLeftAligned(rec, "JA1ABC");
    // Year and zone are left at the defaults of HdbRecord, which give 2024 and JST in the expected
    // text.
    rec.month = 5;
    rec.day = 3;
    rec.hour = 10;
    rec.minute = 12;
    rec.freq = "7";
    rec.mode = "CW";
    rec.qsl = "J";
    const auto in = home.Put("backup.dat", twtest::BuildHdb({rec}));
    const auto r = twtest::RunCli({"--home", home.path(), "eqsl", "--type", "hdb", in});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "入力数: 1 件\n変換数: 1 件\n");
    const std::string adif = twtest::ReadBytes(home.dir / "backup.adi");
    // 10:12 JST less nine hours is 01:12 on the same day, and 7 MHz becomes 40M. The log has no
    // reports, so RST_SENT is written with length 0.
    EXPECT_NE(adif.find("<CALL:6>JA1ABC <QSO_DATE:8:d>20240503 <TIME_ON:4>0112 <MODE:2>CW <BAND:3>40M <FREQ:1>7 "
                        "<RST_SENT:0>  <EOR>\r\n\r\n"),
              std::string::npos);
}
