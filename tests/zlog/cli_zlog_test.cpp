// The command line: n1mm, and zLog inputs of h2l / eqsl.
#include <gtest/gtest.h>

#include "app/codec.h"
#include "app/messages.h"
#include "support/test_support.h"

namespace {

// Runs the command line against a temporary home folder and checks exit codes, messages and the
// bytes of the files it writes. A test starts by making a Home, whose constructor copies the data
// files in; the folder is then passed with --home, and inputs are placed in it too, so results can
// be looked for beside them. The n1mm tests compare with stored files and check refusals, and the
// h2l test compares a run on one thread with a run on three.
struct Home {
    twtest::TempDir dir;
    Home() { twtest::CopyDataFiles(dir.path()); }
    std::string path() const { return dir.path().string(); }
    std::string Copy(const char* fixture, const char* name) const {
        std::filesystem::copy_file(twtest::FixturePath(fixture), dir / name);
        return (dir / name).string();
    }
};

TEST(CliN1mm, WritesTheThreeFilesBesideTheInputOrBase) {
    Home h;
    const auto in = h.Copy("zlog/n1mm_contest.adi", "contest.adi");
    const auto r = twtest::RunCli({"--home", h.path(), "n1mm", "--rcvd", "SRX", "--set", "utc_jst_str=only_JA_JST",
                                   "--set", "TX_NR_tenki=Yes", "--set", "TX_NR_rmks=Rmks2", "--set",
                                   "set_STX=100", in});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("STATION_CALLSIGN : JA1ZLG\n"), std::string::npos);
    EXPECT_NE(r.out.find("CONTEST_ID : ALL JA Contest 2024\n"), std::string::npos);
    EXPECT_NE(r.out.find(tw::Cp932ToUtf8(tw::msg::ConvCountPrefix()) + "4"), std::string::npos);
    EXPECT_EQ(twtest::ReadBytes(h.dir / "contest.csv"), twtest::ReadBytes(twtest::FixturePath("zlog/n1mm_contest.csv")));
    EXPECT_EQ(twtest::ReadBytes(h.dir / "contest.all"), twtest::ReadBytes(twtest::FixturePath("zlog/n1mm_contest.all")));
    EXPECT_TRUE(std::filesystem::exists(h.dir / "contest.zlo"));
    // Record 3 is skipped and reported on the error stream, yet the exit code stays 0: four of the
    // five records are still converted.
    EXPECT_NE(r.err.find("contest.adi record 3: "), std::string::npos);

    // The value of -o is a base without an extension, from which all three names are made. The
    // source name is given in lower case here and is accepted as SRX was.
    const auto r2 = twtest::RunCli({"--home", h.path(), "n1mm", "--rcvd", "srx", "-o", (h.dir / "out").string(),
                                    "--set", "utc_jst_str=ALL_UTC", in});
    ASSERT_EQ(r2.code, 0) << r2.err;
    EXPECT_TRUE(std::filesystem::exists(h.dir / "out.csv"));
    EXPECT_TRUE(std::filesystem::exists(h.dir / "out.all"));
    EXPECT_TRUE(std::filesystem::exists(h.dir / "out.zlo"));
}

TEST(CliN1mm, RefusesWithoutRcvdOrTimeOption) {
    Home h;
    const auto in = h.Copy("zlog/n1mm_contest.adi", "contest.adi");
    const auto noRcvd = twtest::RunCli({"--home", h.path(), "n1mm", "--set", "utc_jst_str=ALL_UTC", in});
    EXPECT_EQ(noRcvd.code, 2);
    EXPECT_NE(noRcvd.err.find("tarnwick-cli n1mm: --rcvd が必要です: "), std::string::npos) << noRcvd.err;
    // Arguments that are refused give code 2, as with RST here, which is not accepted as a source.
    // A missing time option is found later and gives code 1.
    const auto badRcvd = twtest::RunCli({"--home", h.path(), "n1mm", "--rcvd", "RST", in});
    EXPECT_EQ(badRcvd.code, 2);
    const auto noTime = twtest::RunCli({"--home", h.path(), "n1mm", "--rcvd", "SRX", in});
    EXPECT_EQ(noTime.code, 1);
    EXPECT_NE(noTime.err.find(tw::Cp932ToUtf8(tw::msg::N1mmChooseTimeOption())), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(h.dir / "contest.csv"));
}

TEST(CliZlo, SkippedRecordsKeepTheirNumbersInPiecesOfOneRecord) {
    // A zlo whose records 2 and 4 have no date: converted one record per
    // piece on three threads, the report names the same records as one pass.
    Home h;
    std::string file = twtest::ReadBytes(twtest::FixturePath("zlog/zlog29_utc.zlo"));
    ASSERT_EQ(file.size(), 4u * 256);  // a header and three QSO records
    const std::string good = file.substr(256, 256);
    // Five records follow the 256-byte header: good, zeros, good, zeros, good. The skipped ones
    // are therefore numbers 2 and 4, counted from 1.
    file = file.substr(0, 256) + good + std::string(256, '\0') + good + std::string(256, '\0') + good;
    twtest::WriteBytes(h.dir / "gaps.zlo", file);
    std::vector<std::string> reports;
    for (const int threads : {1, 3}) {
        const twtest::WorkShapeScope shape(threads, threads == 1 ? 0 : 1);
        // Both passes write the same gaps.adi, so the second one finds the file of the first and
        // needs --overwrite.
        const auto r = twtest::RunCli({"--home", h.path(), "h2l", "--overwrite", "-o", (h.dir / "gaps.adi").string(),
                                       (h.dir / "gaps.zlo").string()});
        ASSERT_EQ(r.code, 0) << r.err;
        reports.push_back(r.err);
    }
    // Two empty reports would be equal as well, so the record numbers are also looked for below.
    EXPECT_EQ(reports[0], reports[1]);
    EXPECT_NE(reports[1].find("gaps.zlo record 2:"), std::string::npos) << reports[1];
    EXPECT_NE(reports[1].find("gaps.zlo record 4:"), std::string::npos) << reports[1];
}

}  // namespace
