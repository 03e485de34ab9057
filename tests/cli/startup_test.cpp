// The start-up sequence as the command line and the desktop program run it.
#include "app/startup.h"

#include <gtest/gtest.h>

#include "app/platform.h"
#include "app/run_log.h"
#include "support/test_support.h"

using namespace tw;
using twtest::S;
namespace fs = std::filesystem;

namespace {

// Puts the same one-line placeholder under each name from RequiredFileNames(), so the list alone
// decides how many files there are. That is enough for tests that need the files to be present,
// not to hold usable tables.
void WriteEightFiles(const fs::path& dir) {
    for (const char* name : RequiredFileNames()) twtest::WriteBytes(dir / PathFromUtf8(name), "x\r\n");
}

class FixedClock final : public Clock {
public:
    // A single-digit hour, minute and second, so that the run log's name shows which of them are
    // padded.
    LocalDateTime Now() const override { return {2024, 1, 5, 9, 8, 7}; }
};

}  // namespace

TEST(Startup, EmptyFolderNamesEveryMissingFileInOrder) {
    twtest::TempDir dir;
    const auto r = twtest::RunCli({"--home", dir.path().string(), "check"});
    EXPECT_EQ(r.code, 1);
    std::string want;
    // Each missing path is followed by an empty line, in the order of RequiredFileNames(). The
    // closing sentence brings one more CR LF of its own, and the output ends with a bare LF.
    for (const char* name : RequiredFileNames()) want += dir.path().string() + twtest::kSep + name + "\r\n\r\n";
    want += "\r\n一旦、終了しますので、不足ファイルをコピー後に再度起動して下さい\n";
    EXPECT_EQ(r.err, want);
    EXPECT_FALSE(fs::exists(dir / "Tarnwick.ini"));  // nothing written
}

TEST(Startup, TwoMissingFilesMessage) {
    twtest::TempDir dir;
    WriteEightFiles(dir.path());
    fs::remove(dir / "dxcc_hl.dat");
    fs::remove(dir / "mode_tbl.ini");
    const auto missing = FindMissingRequiredFiles(dir.path());
    // An ASSERT, because the message below is built from this list.
    ASSERT_EQ(missing, (std::vector<std::string>{"dxcc_hl.dat", "mode_tbl.ini"}));
    const std::string base = dir.path().string() + twtest::kSep;
    // The text itself has no line end after the closing sentence, unlike the standard error of the
    // command line.
    EXPECT_EQ(MissingFilesMessage(dir.path(), missing),
              base + "dxcc_hl.dat\r\n\r\n" + base + "mode_tbl.ini\r\n\r\n\r\n" +
                  S(u8"一旦、終了しますので、不足ファイルをコピー後に再度起動して下さい"));
}

TEST(Startup, FirstStartWritesSettingsAndTheRunLog) {
    twtest::TempDir dir;
    WriteEightFiles(dir.path());
    fs::rename(dir / "band_tbl.ini", dir / "Band_tbl.ini");  // names match without regard to case
    RunLog log;
    FixedClock clock;
    StartupOptions o;
    o.folder = dir.path();
    o.log = &log;
    o.clock = &clock;
    const auto r = RunStartup(o);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.createdSettings);
    const std::string ini = twtest::ReadBytes(dir / "Tarnwick.ini");
    EXPECT_EQ(ini, twtest::ReadBytes(twtest::FixturePath("app/new_Tarnwick.ini")));
    log.Line("Tarnwick.Show");
    EXPECT_EQ(log.path(), dir / "20240105_90807.txt");
    // The expected log in order: a heading, the folder with a trailing separator, WINDIR (empty
    // where it is not set), the full text of the new settings file, then the line added after
    // start-up.
    const std::string want = "Tarnwick_log.txt\r\nstrPath : " + dir.path().string() + twtest::kSep + "\r\nwin_dir : " +
                             tw::GetEnv("WINDIR").value_or("") + "\r\n" +
                             "ini_write_new:\r\n" + ini + "Tarnwick.Show\r\n";
    // The log object is still open here, so its lines must reach the disk without waiting for it
    // to be closed.
    EXPECT_EQ(twtest::ReadBytes(log.path()), want);
}

TEST(Startup, NoRunLogWhenSwitchedOff) {
    twtest::TempDir dir;
    WriteEightFiles(dir.path());
    // An existing settings file is kept, hence createdSettings is false, and its Chk_15=0 leaves
    // the log closed.
    twtest::WriteBytes(dir / "Tarnwick.ini", "[Config]\r\nChk_15=0\r\n");
    RunLog log;
    StartupOptions o;
    o.folder = dir.path();
    o.log = &log;
    const auto r = RunStartup(o);
    EXPECT_TRUE(r.ok());
    EXPECT_FALSE(r.createdSettings);
    EXPECT_FALSE(log.isOpen());
}

TEST(Startup, RunLogName) {
    // The hour has no leading zero while minutes and seconds take two digits: 9, 8, 7 gives 90807.
    EXPECT_EQ(RunLogFileName({2024, 1, 5, 9, 8, 7}), "20240105_90807.txt");
    EXPECT_EQ(RunLogFileName({2024, 12, 31, 23, 59, 0}), "20241231_235900.txt");
}

TEST(Cli, SettingsShowsAndChangesKeys) {
    twtest::TempDir dir;
    WriteEightFiles(dir.path());
    const std::string home = dir.path().string();
    auto r = twtest::RunCli({"--home", home, "settings", "Chk_1", "was_moji"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Chk_1=1\nwas_moji=WAS=\n");
    r = twtest::RunCli({"--home", home, "settings", "JCC_date=2024年5月1日", "Op_1=3"});
    EXPECT_EQ(r.code, 0) << r.err;
    // Keys match without regard to case, but the output uses the settings' own spelling: jcc_date
    // comes back as JCC_date.
    r = twtest::RunCli({"--home", home, "settings", "jcc_date", "Op_1"});
    EXPECT_EQ(r.out, "JCC_date=2024年5月1日\nOp_1=3\n");
    EXPECT_NE(twtest::ReadBytes(dir / "Tarnwick.ini").find(S(u8"JCC_date=2024年5月1日")), std::string::npos);
    r = twtest::RunCli({"--home", home, "settings", "NoSuchKey=1"});
    EXPECT_EQ(r.code, 2);
}

TEST(Cli, UsageAndVersion) {
    EXPECT_EQ(twtest::RunCli({"--version"}).out, "5.29\n");
    EXPECT_EQ(twtest::RunCli({"--help"}).code, 0);
    EXPECT_EQ(twtest::RunCli({}).code, 2);
    EXPECT_EQ(twtest::RunCli({"--home"}).code, 2);
    twtest::TempDir dir;
    // The folder is empty, yet the unknown command gives the usage code 2 and not the 1 of missing
    // files.
    EXPECT_EQ(twtest::RunCli({"--home", dir.path().string(), "frobnicate"}).code, 2);
}
