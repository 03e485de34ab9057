// The commands cty and call, run in-process on a program folder with the
// shipped data files.
#include <gtest/gtest.h>

#include "app/platform.h"
#include "support/test_support.h"

namespace {

using twtest::RunCli;
using twtest::TempDir;

std::string Home(const TempDir& dir) { return tw::PathToUtf8(dir.path()); }

TEST(CliCall, PrintsOneTabSeparatedLinePerCallsign) {
    TempDir dir;
    twtest::CopyDataFiles(dir.path());
    const auto r = RunCli({"--home", Home(dir), "call", "KH6/JA1XXX", "JA1XXX", "JA1XXX/MM", "7A1XXX"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "KH6/JA1XXX\t1\tKH6\tJA1XXX\tKH6\t$DX\tKH6/JA1XXX\t\tHawaii\n"
              "JA1XXX\t1\tJA\tJA1XXX\t \t\t\t500A\tJapan\n"
              "JA1XXX/MM\t1\t\tJA1XXX\tMM\t\t\t\t\n"
              "7A1XXX\t0\tYB\t7A1XXX\t \t\t\t\tIndonesia\n");
    EXPECT_EQ(RunCli({"--home", Home(dir), "call"}).code, 2);
}

TEST(CliCty, ImportsTheFolderCountryFileOrReportsItMissing) {
    TempDir dir;
    twtest::CopyDataFiles(dir.path());
    std::filesystem::copy_file(twtest::FixturePath("refdata/cty_small.dat"), dir / "cty.dat",
                               std::filesystem::copy_options::overwrite_existing);
    auto r = RunCli({"--home", Home(dir), "cty"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "dxcc_hl.dat を作成しました。\nエンティティ数: 100\n処理終了\n");
    EXPECT_EQ(twtest::ReadBytes(dir / "dxcc_hl.dat"), twtest::ReadBytes(twtest::FixturePath("refdata/cty_small_expected.dat")));

    const std::string before = twtest::ReadBytes(dir / "dxcc_hl.dat");
    r = RunCli({"--home", Home(dir), "cty", Home(dir) + "/none.dat"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, Home(dir) + "/none.dat: ファイルを開けません\n");
    EXPECT_EQ(twtest::ReadBytes(dir / "dxcc_hl.dat"), before);
}

}  // namespace
