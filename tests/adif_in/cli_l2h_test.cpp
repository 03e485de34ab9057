/*
 * Checks the l2h and h2l commands from the outside: arguments go in through twtest::RunCli, and
 * the exit code, stdout, stderr and the files on disk are compared. A CliCase gives each test its
 * own temporary home and input, so no test builds on another's files. Exit code 0 stands for a
 * finished conversion, 1 for a run that was refused or failed, and 2 for a wrong command line. The
 * expected texts are UTF-8, so a message taken from tw::msg is converted from CP932 before it is
 * compared.
 */
#include <gtest/gtest.h>

#include "app/codec.h"
#include "app/messages.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// dir has to stand before home: members are initialised in declaration order, and home is built
// from dir.
struct CliCase {
    twtest::TempDir dir;
    fs::path home = dir / "home";

    CliCase() {
        twtest::CopyDataFiles(home);
        // Fixture tables replace shipped data files of the same name; without overwrite_existing,
        // copy_file would throw at the first name found in both.
        for (const auto& e : fs::directory_iterator(twtest::FixturePath("adif_in/home")))
            fs::copy_file(e.path(), home / e.path().filename(), fs::copy_options::overwrite_existing);
        fs::copy_file(twtest::FixturePath("adif_in/n1mm_utf8.adi"), dir / "n1mm.adi");
        twtest::RunCli({"--home", home.string(), "settings"});  // the first start writes Tarnwick.ini
    }
    twtest::CliResult Run(std::vector<std::string> args) {
        // The home option and the command go in front, so args holds just what follows l2h. A test
        // of another command has to call twtest::RunCli itself.
        args.insert(args.begin(), {"--home", home.string(), "l2h"});
        return twtest::RunCli(args);
    }
};

TEST(CliL2h, ConvertsWithTheRunsSettingsAndReportsRecordByRecord) {
    CliCase c;
    const std::string settingsBefore = twtest::ReadBytes(c.home / "Tarnwick.ini");
    // The same option set as {3, 1, 2, 1, "1"} in the L2hGolden table, given here as KEY=VALUE
    // text, so both tests can share one golden file.
    const auto r = c.Run({"--set", "Op_1=3", "--set", "Chk_9=1", "--set", "Op_2=2", "--set", "Chk_10=1", "--set",
                          "Chk_16=1", (c.dir / "n1mm.adi").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    // 7 read = 6 converted + 1 skipped (record 6, time 2561). The 4 warnings are records 3, 5, 5
    // and 7: record 5 counts twice, and the closing note on the league master is not counted.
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
    // Without -o the output lands beside the input, with .csv in place of .adi.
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
    // Both the length warning and the unmappable-character warning contain this word, so one
    // search rules out both.
    EXPECT_EQ(r.err.find("Shift-JIS"), std::string::npos);
    // The path given with -o takes the place of the derived one; it is not written in addition.
    EXPECT_FALSE(fs::exists(c.dir / "n1mm.csv"));
}

TEST(CliL2h, UsageErrorsAndFailures) {
    CliCase c;
    auto r = c.Run({"--encoding", "latin1", (c.dir / "n1mm.adi").string()});
    EXPECT_EQ(r.code, 2);
    // Usage errors in Japanese, the command syntax as it is.
    EXPECT_EQ(r.err, "tarnwick-cli l2h: --encoding には次のどれかを指定してください: auto, cp932, utf-8\n"
                     "usage: tarnwick-cli l2h [-o OUT] [--overwrite] [--encoding auto|cp932|utf-8] "
                     "[--set KEY=VALUE ...] INPUT\n");
    r = c.Run({});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("tarnwick-cli l2h: 入力ファイル INPUT を 1 つ指定してください\n"), std::string::npos);
    // Run would put l2h in front and turn "nosuch" into an input name, so the unknown command goes
    // to RunCli directly.
    r = twtest::RunCli({"--home", c.home.string(), "nosuch"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "tarnwick-cli: 知らないコマンドです: nosuch\n(tarnwick-cli --help を参照)\n");
    // The command line itself is valid here, so the missing file gives 1 and not the usage code 2.
    r = c.Run({(c.dir / "missing.adi").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("missing.adi"), std::string::npos);
    EXPECT_NE(r.err.find("ファイルを開けません"), std::string::npos);
}

TEST(CliL2h, StateMarkerIsTrimmed) {
    CliCase c;
    twtest::WriteBytes(c.dir / "w.adi", "<CALL:4>W1AW <QSO_DATE:8>20240101 <TIME_ON:4>0000 <STATE:2>CA <EOR>\r\n");
    // Chk_9 brings the state into the remarks and Chk_10 puts the marker before it. The spaces
    // around " ST: " are there to be trimmed.
    const auto r = c.Run({"--set", "Chk_9=1", "--set", "Op_2=0", "--set", "Chk_10=1", "--set", "was_moji= ST: ",
                          (c.dir / "w.adi").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string csv = twtest::ReadBytes(c.dir / "w.csv");
    // Searching with both quotes pins the whole column: " ST: CA" or "ST: CA" would not match.
    EXPECT_NE(csv.find("\"ST:CA\""), std::string::npos) << csv;
}

// A derived output that exists is the user's file until the user says
// otherwise: -o naming it, or --overwrite. Both conversion directions.
TEST(CliOutput, AnExistingDerivedOutputIsNotReplacedUnlessNamed) {
    CliCase c;
    // log.adi and log.csv are each other's derived output, so one pair of files serves both
    // directions.
    fs::copy_file(c.dir / "n1mm.adi", c.dir / "log.adi");
    fs::copy_file(twtest::FixturePath("adif_out/log.csv"), c.dir / "log.csv");
    const std::string userCsv = twtest::ReadBytes(c.dir / "log.csv");
    struct Form {
        const char* command;
        const char* input;
        const char* output;
    } forms[] = {{"l2h", "log.adi", "log.csv"}, {"h2l", "log.csv", "log.adi"}};
    for (const auto& f : forms) {
        const fs::path in = c.dir / f.input, out = c.dir / f.output;
        const std::string before = twtest::ReadBytes(out);
        auto r = twtest::RunCli({"--home", c.home.string(), f.command, in.string()});
        EXPECT_EQ(r.code, 1) << f.command;
        EXPECT_EQ(r.out, "") << f.command;
        EXPECT_EQ(r.err, "出力ファイルが既にあるので変換しません: " + out.string() +
                             "（置き換えるには -o で出力ファイルを指定するか --overwrite を付けてください）\n")
            << f.command;
        EXPECT_EQ(twtest::ReadBytes(out), before) << f.command;
        // An output equal to the input stays refused, even when named.
        r = twtest::RunCli({"--home", c.home.string(), f.command, "-o", in.string(), in.string()});
        EXPECT_EQ(r.code, 1) << f.command;
        // msg texts are CP932 while the captured stderr is UTF-8; without the conversion the
        // search could not match.
        EXPECT_NE(r.err.find(tw::Cp932ToUtf8(tw::msg::OutputIsInput())), std::string::npos) << r.err;
    }
    EXPECT_EQ(twtest::ReadBytes(c.dir / "log.csv"), userCsv);
    // Named with -o, or --overwrite: replaced.
    auto r = twtest::RunCli({"--home", c.home.string(), "l2h", "-o", (c.dir / "log.csv").string(),
                             (c.dir / "log.adi").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(twtest::ReadBytes(c.dir / "log.csv"), userCsv);
    // The l2h run above replaced log.csv, so the user's log is put back as the input for h2l.
    twtest::WriteBytes(c.dir / "log.csv", userCsv);
    r = twtest::RunCli({"--home", c.home.string(), "h2l", "--overwrite", (c.dir / "log.csv").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    // rfind with position 0 matches at the very start or not at all.
    EXPECT_EQ(twtest::ReadBytes(c.dir / "log.adi").rfind("<ADIF_VER:", 0), 0u);
}

}  // namespace
