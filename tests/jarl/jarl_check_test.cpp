// The start-up list check and the three command-line commands.
#include "refdata/jarl_check.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "app/settings.h"
#include "jarl/local_server.h"
#include "refdata/jarl_build.h"
#include "support/test_support.h"

using namespace tw;
using twtest::S;
namespace fs = std::filesystem;

namespace {

const fs::path kRoot = twtest::FixturePath("jarl/server");
const fs::path kLists = kRoot / "Japanese/A_Shiryo/A-2_jcc-jcg";

// Calling this again on the same folder replaces the stored dates. An empty string stands for a
// list that was never received.
void WriteDates(const fs::path& folder, const std::string& jcc, const std::string& jcg) {
    Settings s;
    ini_write_new(folder / kSettingsFileName, s);
    s.JCC_date = jcc;
    s.JCG_date = jcg;
    ini_write(folder / kSettingsFileName, s);
}

}  // namespace

TEST(JarlCheck, MessageTextOfTwoChangedLists) {
    // The arguments are old and new for JCC, then old and new for JCG. The empty old date is shown
    // as 受信履歴無し.
    const JarlCheckResult r = MakeJarlCheckResult("", S(u8"2026年1月1日現在"), S(u8"2025年1月1日現在"), S(u8"2026年2月1日現在"));
    EXPECT_TRUE(r.jccChanged);
    EXPECT_TRUE(r.jcgChanged);
    EXPECT_EQ(r.title, S(u8"　　ＪＣＣ　、ＪＣＧ　リストが更新されています"));
    EXPECT_EQ(r.text, S(u8"ＪＣＣリスト更新　新：　2026年1月1日現在　　旧：　受信履歴無し\r\n\r\n更新されています！"
                        u8"\r\n\r\n"
                        u8"ＪＣＧリスト更新　新：　2026年2月1日現在　　旧：　2025年1月1日現在\r\n\r\n更新されています！"
                        u8"\r\n\r\n\r\n\r\n"
                        u8"メニューの [ JCC と JCG リスト ]　よりＪＡＲＬのホームページより取得、\r\n\r\n"
                        u8"ＪＣＣ_ＪＣＧ．ｍａｓ　の作成が出来ます。\r\n\r\n\r\n"));

    // A list that did not change contributes an empty text.
    const JarlCheckResult one = MakeJarlCheckResult("A", "A", "B", "C");
    // JCC is unchanged here, yet the blank lines that separate the two parts stay, so the text
    // starts with them.
    EXPECT_EQ(one.text.substr(0, 4), "\r\n\r\n");
    EXPECT_FALSE(MakeJarlCheckResult("A", "A", "B", "B").changed());
    // With no change at all the text is wholly empty: the separators and the menu hint are left
    // out too.
    EXPECT_TRUE(MakeJarlCheckResult("A", "A", "B", "B").text.empty());
}

TEST(JarlCheck, ComparesTheDownloadedListsWithTheStoredDates) {
    twtest::TempDir dir;
    // Nothing downloaded yet: nothing to report.
    WriteDates(dir.path(), "", "");
    EXPECT_FALSE(CheckLeagueLists(dir.path()).changed());

    fs::copy_file(kLists / "jcc-list.txt", dir / "JCC_DL.txt");
    fs::copy_file(kLists / "jcg-list.txt", dir / "JCG_DL.txt");
    // The stored dates are still empty, so both lists count as changed.
    JarlCheckResult r = CheckLeagueLists(dir.path());
    EXPECT_TRUE(r.jccChanged);
    EXPECT_TRUE(r.jcgChanged);
    EXPECT_EQ(r.oldJcc, S(u8"受信履歴無し"));
    // The dates the build would store: after the city list's column header,
    // anywhere in the county list, the last title line winning.
    EXPECT_EQ(r.newJcc, S(u8"2026年1月1日現在"));
    EXPECT_EQ(r.newJcg, S(u8"2026年2月1日現在"));

    // The stored JCC date now equals the one in the list, while the JCG list is dated February
    // against a stored January, so only JCG is reported.
    WriteDates(dir.path(), S(u8"2026年1月1日現在"), S(u8"2026年1月1日現在"));
    r = CheckLeagueLists(dir.path());
    EXPECT_FALSE(r.jccChanged);
    EXPECT_TRUE(r.jcgChanged);
}

TEST(JarlCli, DownloadBuildAndCheck) {
    twtest::LocalListServer server(kRoot);
    twtest::TempDir dir;
    // Supplies the shipped data files, among them the seed master that is checked further down.
    twtest::CopyDataFiles(dir.path());
    const std::string home = dir.path().string();
    auto r = twtest::RunCli({"--home", home, "jarl-check"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "ＪＣＣ、ＪＣＧ リストの更新はありません\n");

    // Plain http needs the loopback test flag.
    r = twtest::RunCli({"--home", home, "jarl-download", "--url", server.url()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "ダウンロード 失 敗\n");
    EXPECT_NE(r.err.find("JCC_DL.txt: サーバーのアドレスは https:// で始めて下さい (" + server.url() +
                         "/Japanese/A_Shiryo/A-2_jcc-jcg/jcc-list.txt)\n"),
              std::string::npos);

    // In this mode the server answers 404 for the JCG list alone. That one failure makes the whole
    // download fail, and only the failing list is named in the error output.
    r = twtest::RunCli({"--home", home, "jarl-download", "--url", server.url("nojcg"), "--allow-loopback-http"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "JCG_DL.txt: サーバーの応答が HTTP 404 でした (" + server.url("nojcg") +
                         "/Japanese/A_Shiryo/A-2_jcc-jcg/jcg-list.txt)\n"
                         "リストは 3 つとも正しく受信できたときだけ保存します。前のリストはそのままです\n");

    r = twtest::RunCli({"--home", home, "jarl-download", "--url", server.url(), "--allow-loopback-http"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "ダウンロード 完 了\n");

    r = twtest::RunCli({"--home", home, "jarl-check"});
    // Exit code 3 means that changed lists were found, which keeps it apart from 0 for no change
    // and 1 for a failed command.
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "　　ＪＣＣ　、ＪＣＧ　リストが更新されています");
    // The command prints plain line feeds, although the message itself is built with CR LF.
    EXPECT_NE(r.out.find("ＪＣＣリスト更新　新：　2026年1月1日現在　　旧：　受信履歴無し\n"), std::string::npos);

    // Downloading leaves the master alone; only the build replaces it.
    EXPECT_TRUE(IsSeedLeagueMaster(dir.path()));
    // Without overwrite_existing, copy_file throws if the copied data files already include a
    // SAITAMA.txt.
    fs::copy_file(twtest::FixturePath("jarl/SAITAMA.txt"), dir / "SAITAMA.txt", fs::copy_options::overwrite_existing);
    r = twtest::RunCli({"--home", home, "jarl-build"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "作 成 完 了\nJCC_JCG.mas: 21 件\nJCC_date=2026年1月1日現在\nJCG_date=2026年2月1日現在\n");
    EXPECT_NE(r.err.find("KU_DL.txt record 9: 番号のない見出しです\n"), std::string::npos);
    EXPECT_FALSE(IsSeedLeagueMaster(dir.path()));
    // Everything but the build date in the title is the golden master.
    const std::string golden = twtest::ReadBytes(twtest::FixturePath("jarl/JCC_JCG.mas.golden"));
    const std::string built = twtest::ReadBytes(dir / "JCC_JCG.mas");
    EXPECT_EQ(built.substr(built.find("\r\n")), golden.substr(golden.find("\r\n")));
    // These 45 bytes run through the closing bracket of the entry count, so the count is compared
    // as well. Half-width kana take one byte each in CP932.
    EXPECT_EQ(built.substr(0, 45), golden.substr(0, 45));
    // The command runs in its own process with the real clock, so the expected date comes from the
    // system clock instead of a fixed one.
    const LocalDateTime now = SystemClock().Now();
    char today[16];
    std::snprintf(today, sizeof today, "%04d%02d%02d>>\r\n", now.year, now.month, now.day);
    // Steps back 10 bytes from the first line end, over eight date digits and ">>", and takes 12
    // to include the CR LF.
    EXPECT_EQ(built.substr(built.find("\r\n") - 10, 12), today);

    r = twtest::RunCli({"--home", home, "jarl-check"});
    // The build stored the dates of the lists it used, so the same downloaded files no longer
    // count as changed.
    EXPECT_EQ(r.code, 0);
}
