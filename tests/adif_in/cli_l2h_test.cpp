#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct CliCase {
    twtest::TempDir dir;
    fs::path home = dir / "home";

    CliCase() {
        twtest::CopyDataFiles(home);
        for (const auto& e : fs::directory_iterator(twtest::FixturePath("adif_in/home")))
            fs::copy_file(e.path(), home / e.path().filename(), fs::copy_options::overwrite_existing);
        fs::copy_file(twtest::FixturePath("adif_in/n1mm_utf8.adi"), dir / "n1mm.adi");
        twtest::RunCli({"--home", home.string(), "settings"});  // the first start writes Tarnwick.ini
    }
    twtest::CliResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--home", home.string(), "l2h"});
        return twtest::RunCli(args);
    }
};

TEST(CliL2h, ConvertsWithTheRunsSettingsAndReportsRecordByRecord) {
    CliCase c;
    const std::string settingsBefore = twtest::ReadBytes(c.home / "Tarnwick.ini");
    const auto r = c.Run({"--set", "Op_1=3", "--set", "Chk_9=1", "--set", "Op_2=2", "--set", "Chk_10=1", "--set",
                          "Chk_16=1", (c.dir / "n1mm.adi").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "入力数: 7 件\n変換数: 6 件\n読み飛ばし: 1 件\n警告: 4 件\n");
    EXPECT_EQ(r.err,
              "n1mm.adi record 3: warning: JCC/JCG/ナンバーがコードの形でないので Code を空にしました: 599\n"
              // José is written with its length in characters, 千葉県千葉市 in Shift-JIS bytes
              "n1mm.adi record 5: warning: 値の長さがバイト数で書かれていないので、文字数 (または Shift-JIS のバイト数) で読みました\n"
              "n1mm.adi record 5: warning: Shift-JIS にない文字を \"?\" にしました: 1 文字\n"
              "n1mm.adi record 6: TIME_ON が時刻ではありません: 2561\n"
              "n1mm.adi record 7: warning: 値の長さがバイト数で書かれていないので、文字数 (または Shift-JIS のバイト数) で読みました\n"
              // the test folder has the shipped seed league master
              "JCC_JCG.mas は同梱の最小版です (都道府県庁所在地と東京23区のみ)。"
              "JARL のリストをダウンロードして JCC_JCG.mas を作成して下さい\n");
    EXPECT_EQ(twtest::ReadBytes(c.dir / "n1mm.csv"), twtest::ReadBytes(twtest::FixturePath("adif_in/n1mm_ja_jst.csv")));
    // --set is for this run only.
    EXPECT_EQ(twtest::ReadBytes(c.home / "Tarnwick.ini"), settingsBefore);
}

TEST(CliL2h, OutputOptionAndEncodingOverride) {
    CliCase c;
    const auto r = c.Run({"-o", (c.dir / "out.csv").string(), "--encoding", "cp932", "--set", "Chk_16=1",
                          (c.dir / "n1mm.adi").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string out = twtest::ReadBytes(c.dir / "out.csv");
    // Taken as CP932, the UTF-8 bytes of the name stay as they are (its length of 4 keeps
    // the first byte of the é) and nothing is counted as unmappable.
    EXPECT_NE(out.find("\"Jos\xC3\""), std::string::npos);
    EXPECT_EQ(r.err.find("Shift-JIS"), std::string::npos);
    EXPECT_FALSE(fs::exists(c.dir / "n1mm.csv"));
}

TEST(CliL2h, UsageErrorsAndFailures) {
    CliCase c;
    auto r = c.Run({"--encoding", "latin1", (c.dir / "n1mm.adi").string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("--encoding must be auto, cp932 or utf-8"), std::string::npos);
    r = c.Run({});
    EXPECT_EQ(r.code, 2);
    r = c.Run({(c.dir / "missing.adi").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("missing.adi"), std::string::npos);
    EXPECT_NE(r.err.find("ファイルを開けません"), std::string::npos);
}

}  // namespace
