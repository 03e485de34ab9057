// The commands cty and call, run in-process on a program folder with the
// shipped data files.
#include <gtest/gtest.h>

#include "app/platform.h"
#include "support/test_support.h"

namespace {

using twtest::RunCli;
using twtest::TempDir;

std::string Home(const TempDir& dir) { return tw::PathToUtf8(dir.path()); }

// The lookup's lines: fixtures/cli_cases/call_lookup.
TEST(CliCall, NeedsACallsign) {
    TempDir dir;
    twtest::CopyDataFiles(dir.path());
    // The data files are in place, so the code 2 comes from the missing argument and not from a
    // missing table.
    EXPECT_EQ(RunCli({"--home", Home(dir), "call"}).code, 2);
}

TEST(CliCty, ImportsTheFolderCountryFileOrReportsItMissing) {
    TempDir dir;
    twtest::CopyDataFiles(dir.path());
    // Overwriting is allowed because the copied data files may already include a cty.dat, and
    // copy_file would otherwise fail on it.
    std::filesystem::copy_file(twtest::FixturePath("refdata/cty_small.dat"), dir / "cty.dat",
                               std::filesystem::copy_options::overwrite_existing);
    auto r = RunCli({"--home", Home(dir), "cty"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "dxcc_hl.dat を作成しました。\nエンティティ数: 100\n処理終了\n");
    EXPECT_EQ(twtest::ReadBytes(dir / "dxcc_hl.dat"), twtest::ReadBytes(twtest::FixturePath("refdata/cty_small_expected.dat")));

    // Taken after the good import, so that the failed one below can be shown to leave the file
    // alone. The folder still holds a usable cty.dat, so the error also shows that a path argument
    // is not replaced by it.
    const std::string before = twtest::ReadBytes(dir / "dxcc_hl.dat");
    r = RunCli({"--home", Home(dir), "cty", Home(dir) + "/none.dat"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, Home(dir) + "/none.dat: ファイルを開けません\n");
    EXPECT_EQ(twtest::ReadBytes(dir / "dxcc_hl.dat"), before);
}

}  // namespace
