// The build of JCC_JCG.mas from lists in the league's layout.
#include "refdata/jarl_build.h"

#include <gtest/gtest.h>

#include <set>

#include "app/error.h"
#include "app/settings.h"
#include "app/text_file.h"
#include "app/workspace.h"
#include "refdata/jarl_text.h"
#include "support/test_support.h"

using namespace tw;
using twtest::S;
namespace fs = std::filesystem;

namespace {

// Pins the build date. The master's title line carries the date of the build, so a byte comparison
// with the golden file works only when that date is fixed.
class FixedClock final : public Clock {
public:
    LocalDateTime Now() const override { return {2026, 12, 18, 9, 30, 0}; }
};

const fs::path kLists = twtest::FixturePath("jarl/server/Japanese/A_Shiryo/A-2_jcc-jcg");

// A program folder holding the three downloaded fixture lists and SAITAMA.txt.
struct Folder {
    // Member order matters: ws is constructed from dir.path(), and it keeps a pointer to clock, so
    // both must be declared before it and outlive it.
    twtest::TempDir dir;
    FixedClock clock;
    Workspace ws{dir.path()};
    Folder() {
        fs::copy_file(kLists / "jcc-list.txt", dir / "JCC_DL.txt");
        fs::copy_file(kLists / "jcg-list.txt", dir / "JCG_DL.txt");
        fs::copy_file(kLists / "ku-list.txt", dir / "KU_DL.txt");
        fs::copy_file(twtest::FixturePath("jarl/SAITAMA.txt"), dir / "SAITAMA.txt");
        ws.clock = &clock;
        // Puts a settings file on disk before any build, so that tests can read back the saved
        // dates or compare the file's bytes before and after a failure.
        ini_write_new(ws.SettingsFile(), ws.settings);
    }
    std::string Read(const char* name) const { return twtest::ReadBytes(dir / name); }
};

// Joins the four reports in the fixed order ward, city, county, Saitama, whatever order the build
// worked in. Tests that index the result or compare it whole depend on this order. The lines are
// converted from CP932 so they can be compared with plain UTF-8 literals.
std::vector<std::string> ReportLines(const JarlBuildReport& r) {
    std::vector<std::string> all;
    for (const ConvReport* c : {&r.ward, &r.city, &r.county, &r.saitama})
        for (auto& l : c->Lines()) all.push_back(Cp932ToUtf8(l));
    return all;
}

// A sorted set, because directory_iterator gives its entries in no specified order and two
// listings must compare equal.
std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

}  // namespace

TEST(JarlBuild, FixtureListsGiveTheGoldenMaster) {
    Folder f;
    // Leftovers planted before the build: this one and JCC_JCG.mas_1 have four characters and one
    // after the underscore and must be gone afterwards.
    twtest::WriteBytes(f.dir / "JCC.txt_3_20", "old stage");
    twtest::WriteBytes(f.dir / "JCC_JCG.mas_1", "old stage");
    twtest::WriteBytes(f.dir / "JCG.txt_keep1", "not a stage file");  // five characters: kept
    JarlBuildReport report;
    const JarlBuildResult r = BuildLeagueMaster(f.ws, report);

    EXPECT_EQ(f.Read("JCC_JCG.mas"), twtest::ReadBytes(twtest::FixturePath("jarl/JCC_JCG.mas.golden")));
    EXPECT_EQ(r.entries, 21);
    // The last title line of each list gives its date; both are saved.
    EXPECT_EQ(r.jccDate, S(u8"2026年1月1日現在"));
    EXPECT_EQ(r.jcgDate, S(u8"2026年2月1日現在"));
    // Read into a fresh object from the file, so the check proves the dates reached the disk and
    // not just ws.settings.
    Settings saved;
    ini_read(f.ws.SettingsFile(), saved);
    EXPECT_EQ(saved.JCC_date, r.jccDate);
    EXPECT_EQ(saved.JCG_date, r.jcgDate);

    const std::vector<std::string> want = {
        "KU_DL.txt record 9: 番号のない見出しです",
        "KU_DL.txt record 10: 番号の頭 1141 に当たる都道府県・見出しがありません",
        "KU_DL.txt record 11: 語が 3 つ未満の行です",
        "JCC_DL.txt record 8: 語が 3 つ未満の行です",
        "JCC_DL.txt record 68: 番号の頭 48 に当たる都道府県・見出しがありません",
        "JCG_DL.txt record 9: 語が 3 つ未満の行です",
        "JCG_DL.txt record 18: 番号の頭 48 に当たる都道府県・見出しがありません",
        "SAITAMA.txt record 2: 項目が 3 つ未満の行です",
    };
    EXPECT_EQ(ReportLines(report), want);

    // The ward stage files stay; the others are removed.
    EXPECT_EQ(f.Read("KU.txt_3_01"), S(u8"\"0101\",\"札幌市\"\r\n\"1101\",\"横浜市\"\r\n"));
    // Each ward name is prefixed with the city its heading names: 中央 under 札幌市 becomes 札幌市中央区.
    EXPECT_EQ(f.Read("KU.txt_3_20"),
              S(u8"\"010101 \",\"札幌市中央区\"\r\n\"010102 \",\"札幌市北区\"\r\n\"110101 \",\"横浜市鶴見区\"\r\n"));
    // The headings as they stand in the list. The second closes with a full-width bracket and
    // still yields 1101 in KU.txt_3_01; the third has nothing in its brackets, so it is missing
    // there and is reported as a heading without a number.
    EXPECT_EQ(f.Read("KU.txt_3_00"), S(u8"札幌市(0101)\r\n横浜市(1101）\r\n相模原市()\r\n"));
    EXPECT_EQ(f.Read("KU.txt"), f.Read("KU.txt_2"));
    EXPECT_FALSE(fs::exists(f.dir / "JCC.txt_3_20"));
    EXPECT_FALSE(fs::exists(f.dir / "JCC_JCG.mas_1"));
    EXPECT_TRUE(fs::exists(f.dir / "JCG.txt_keep1"));
    // JCC.txt: the city list from the line after its column header on, blank
    // lines and repeated headers dropped; JCG.txt: the whole county list, the
    // lone line feed turned into a line end.
    const std::string jcc = f.Read("JCC.txt");
    // Cuts out the first two lines: the inner find locates the first line end, the outer one the
    // second, and the final + 2 keeps that CR LF.
    EXPECT_EQ(jcc.substr(0, jcc.find("\r\n", jcc.find("\r\n") + 2) + 2),
              S(u8"01 北海道\r\n 0101     Sapporo          札幌\r\n"));
    EXPECT_NE(f.Read("JCG.txt").find(S(u8"西多摩\r\n22 京都\r\n")), std::string::npos);
}

TEST(JarlBuild, TitleLayoutAndEntryLayout) {
    // The count is right-aligned in six columns and the date zero-padded: 4183 becomes "[  4183]"
    // and March 9 becomes 0309.
    EXPECT_EQ(LeagueMasterTitle(4183, {2026, 3, 9, 0, 0, 0}),
              S(u8" JCC_JCG.mas         <=ﾀｲﾄﾙ,         [  4183]  <<Edited by Kelwyn :20260309>>"));
    // A place name longer than 28 bytes is cut at a character boundary.
    EXPECT_EQ(LeagueMasterEntry("0101 ", "0101 ", S(u8"A一二三四五六七八九十一二三四")),
              "'0101              0101  " + S(u8"A一二三四五六七八九十一二三") + " ");
}

TEST(JarlBuild, PrefectureSuffixAndTextRules) {
    struct Case {
        const char* number;
        const char8_t* suffix;
    } cases[] = {{"01", u8""}, {"10", u8"都"}, {"22", u8"府"}, {"25", u8"府"}, {"13", u8"県"}, {"0101", u8"県"}};
    // The whole number is compared, not its first two digits: "01" gets no suffix, but "0101"
    // falls through to 県 like any number without a special case.
    for (const auto& c : cases) EXPECT_EQ(PrefectureSuffix(c.number), S(c.suffix)) << c.number;

    // CR LF and CR end a line; a lone LF inside a line starts a new one.
    std::vector<std::string> lines;
    // Traced: "d\n\re\n" gives "d", then an empty line between the LF and the CR, then "e", and a
    // last empty line after the final LF.
    for (auto& l : NormaliseLines("a\r\nb\rc\nd\n\re\n")) lines.push_back(l.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "e", ""}));

    EXPECT_EQ(CollapseWords("  0101      Sapporo   " + S(u8"札幌") + "  "),
              (std::vector<std::string>{"0101", "Sapporo", S(u8"札幌")}));
    // No trimming before the split: a title line that starts with a space
    // gives its title as the "date".
    EXPECT_EQ(ListDateOf(S(u8"ＪＣＣリスト    2026年1月1日現在")), S(u8"2026年1月1日現在"));
    EXPECT_EQ(ListDateOf(S(u8"  ＪＣＣリスト 2026")), S(u8"ＪＣＣリスト"));
    // A line of one word has no second word to take as the date, so the result is nullopt rather
    // than an empty string.
    EXPECT_EQ(ListDateOf(S(u8"ＪＣＣリスト")), std::nullopt);
}

TEST(JarlBuild, PrefectureLinesAreNumberedByPosition) {
    // The third prefecture line is "03" whatever it shows; "03" and the spaces are removed.
    JarlBuildInput in;
    in.wardList = S(u8"区名(ﾛｰﾏ字)\r\n札幌市(0101)\r\n 010101 Chuo 中央\r\n");
    in.countyList = S(u8" 03001 Iwate 岩手\r\n");
    std::string city = S(u8"市名(ﾛｰﾏ字)\r\n");
    // All 47 prefecture lines are needed, since a shorter city list makes the build fail.
    for (int k = 1; k <= 47; ++k) {
        // Without "03" and the spaces this line leaves 7岩手, which then gets the suffix 県.
        city += k == 3 ? S(u8"7 岩 03 手 03") : "P" + std::to_string(k);
        city += "\r\n";
        if (k == 3) city += S(u8" 0301 Morioka 盛岡\r\n");
    }
    in.cityList = city;
    in.haveSaitama = false;
    JarlBuildReport report;
    const JarlBuildOutput out = BuildLeagueMasterTexts(in, report);
    const std::string& master = *out.File("JCC_JCG.mas");
    // The entry number's first two digits pick the prefecture: 0301 leads to the third line, and 市
    // is added to 盛岡. The county entry below finds the same line through 03001 and gets 郡.
    EXPECT_NE(master.find(S(u8"'0301              0301  7岩手県盛岡市")), std::string::npos);
    EXPECT_NE(master.find(S(u8"'03001             03001 7岩手県岩手郡")), std::string::npos);
    // A missing SAITAMA.txt is only a warning; the master is still made.
    EXPECT_EQ(ReportLines(report), std::vector<std::string>{"SAITAMA.txt: warning: SAITAMA.txt がないため、その追加分なしで作成しました"});
}

TEST(JarlBuild, MoreThan47PrefectureLinesWarnAndUseTheFirst47) {
    JarlBuildInput in;
    in.wardList = S(u8"区名(ﾛｰﾏ字)\r\n札幌市(0101)\r\n 010101 Chuo 中央\r\n");
    in.countyList = S(u8" 48001 X Y\r\n 01001 Ishikari 石狩\r\n");
    std::string city = S(u8"市名(ﾛｰﾏ字)\r\n");
    for (int k = 1; k <= 48; ++k) city += "P" + std::to_string(k) + "\r\n";
    // Both entries follow all the prefecture lines, so 0101 can find its prefecture only by
    // number, not by the line above it. 4801 points at the 48th line, which is not used.
    city += " 4801 Extra " + S(u8"余分") + "\r\n 0101 Sapporo " + S(u8"札幌") + "\r\n";
    in.cityList = city;
    JarlBuildReport report;
    const JarlBuildOutput out = BuildLeagueMasterTexts(in, report);
    // One entry from each list; the two whose numbers start with 48 are skipped.
    EXPECT_EQ(out.entries, 3);
    const auto lines = ReportLines(report);
    EXPECT_EQ(lines[0], "JCC_DL.txt: warning: 都道府県の行が 47 を超えています (48 行)。最初の 47 行を使いました。リストの形式が変わっています");
    // Record 50 counts from the top of the file: the column header is 1, P1 to P48 are 2 to 49.
    EXPECT_EQ(lines[1], "JCC_DL.txt record 50: 番号の頭 48 に当たる都道府県・見出しがありません");
    EXPECT_EQ(lines[2], "JCG_DL.txt record 1: 番号の頭 48 に当たる都道府県・見出しがありません");
}

// Every failed build leaves the master, the kept lists and the settings as they were.
TEST(JarlBuild, FailedBuildsChangeNothing) {
    struct Case {
        const char* file;
        std::string content;  // empty: the file is removed
        const char8_t* message;
    };
    // Has the column header and a usable city but just one prefecture line, so only the check for
    // 47 can refuse it.
    std::string fewPrefectures = S(u8"市名(ﾛｰﾏ字)\r\n01 北海道\r\n 0101 Sapporo 札幌\r\n");
    const Case cases[] = {
        {"KU_DL.txt", "", u8"KU_DL.txt がありません。先にリストをダウンロードして下さい"},
        {"JCC_DL.txt", S(u8"ＪＣＣリスト 2027\r\n 0101 Sapporo 札幌\r\n"), u8"JCC_DL.txt に列見出し「市名(ﾛｰﾏ字)」の行がありません"},
        {"KU_DL.txt", S(u8"区名(ﾛｰﾏ字)\r\n※ 注\r\n"), u8"KU_DL.txt に使えるエントリがありません"},
        {"JCC_DL.txt", fewPrefectures, u8"JCC_DL.txt の都道府県の行が 47 に足りません (1 行)。リストの形式が変わっています"},
        {"JCG_DL.txt", S(u8"郡名(ﾛｰﾏ字)\r\n01 北海道\r\n"), u8"JCG_DL.txt に使えるエントリがありません"},
    };
    for (const auto& c : cases) {
        Folder f;
        JarlBuildReport first;
        // A good build first, so the failing one has a master, lists and saved dates to damage.
        BuildLeagueMaster(f.ws, first);
        const char* kept[] = {"JCC_JCG.mas", "JCC.txt", "JCG.txt", "KU.txt", "KU.txt_3_20", "Tarnwick.ini"};
        std::vector<std::string> before;
        for (const char* k : kept) before.push_back(f.Read(k));

        if (c.content.empty())
            fs::remove(f.dir / c.file);
        else
            twtest::WriteBytes(f.dir / c.file, c.content);
        // Taken after the input was removed or replaced, so the test's own change does not count
        // as a difference.
        const auto names = Names(f.dir.path());
        // A trap: if the failing build saved the settings, this text would show up in Tarnwick.ini
        // and break the byte comparison.
        f.ws.settings.JCC_date = "changed in memory";
        try {
            JarlBuildReport report;
            BuildLeagueMaster(f.ws, report);
            ADD_FAILURE() << c.file;
        } catch (const Error& e) {
            EXPECT_EQ(Cp932ToUtf8(e.message()), std::string(reinterpret_cast<const char*>(c.message)));
        }
        for (std::size_t i = 0; i < std::size(kept); ++i) EXPECT_EQ(f.Read(kept[i]), before[i]) << kept[i];
        EXPECT_EQ(Names(f.dir.path()), names) << "no temporary file is left";
    }
}

TEST(JarlBuild, ShippedSeedMasterIsRecognisedAndWellFormed) {
    const fs::path data = twtest::DataPath("");
    EXPECT_TRUE(IsSeedLeagueMaster(data));
    const auto lines = SplitLines(twtest::ReadBytes(data / "JCC_JCG.mas"));
    // An assertion that stops the test, because the lines are indexed below. The 66 are the title,
    // the header and 64 entries.
    ASSERT_EQ(lines.size(), 66u);
    EXPECT_EQ(lines[0], SeedLeagueMasterTitle());
    EXPECT_EQ(lines[1], LeagueMasterHeader());
    for (std::size_t i = 2; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 53u) << i;

    Folder f;
    fs::copy_file(data / "JCC_JCG.mas", f.dir / "JCC_JCG.mas");
    EXPECT_TRUE(IsSeedLeagueMaster(f.dir.path()));
    JarlBuildReport report;
    BuildLeagueMaster(f.ws, report);
    // Building over the copied seed must replace it, so it is no longer recognised as the seed.
    EXPECT_FALSE(IsSeedLeagueMaster(f.dir.path()));
}
