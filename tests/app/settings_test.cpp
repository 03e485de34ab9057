/*
 * Runs the settings through real INI files in a temporary folder and through ProfileFile text held
 * in memory. ini_write_new makes a fresh file, ini_read fills a Settings from one, and ini_write
 * puts changed values back into an existing one. The tests compare exact bytes, lines or values,
 * so key order, line ends and untouched text all count.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include "app/ini_file.h"
#include "support/test_support.h"

using namespace tw;
using twtest::S;

TEST(Settings, NewFileHoldsEveryKeyInOrder) {
    twtest::TempDir dir;
    Settings s;
    s.Chk_15 = "1";  // as the start-up sequence sets it before the first write
    ASSERT_TRUE(ini_write_new(dir / "Tarnwick.ini", s));
    EXPECT_EQ(twtest::ReadBytes(dir / "Tarnwick.ini"), twtest::ReadBytes(twtest::FixturePath("app/new_Tarnwick.ini")));
}

TEST(Settings, ReadsNumbersByTheLeadingNumberRule) {
    twtest::TempDir dir;
    twtest::WriteBytes(dir / "Tarnwick.ini",
                       "[config]\r\nCHK_1 = 1abc\r\nChk_3=2.5\r\nOp_1=\r\nOp_2=3.5\r\nwas_moji=\"WAS=\"\r\n"
                       "[Tarnwick_extra]\r\njarl_url=\r\n");
    Settings s;
    ini_read(dir / "Tarnwick.ini", s);
    EXPECT_EQ(s.Chk_1, 1);   // names without regard to case, blanks around
    EXPECT_EQ(s.Chk_3, 2);   // half to even
    EXPECT_EQ(s.Op_1, 0);    // empty
    // 3.5 goes up to 4 while 2.5 above goes down to 2; together they rule out both truncation and
    // rounding every half up.
    EXPECT_EQ(s.Op_2, 4);
    EXPECT_EQ(s.was_moji, "WAS=");
    EXPECT_EQ(s.Chk_15, "");
    EXPECT_EQ(s.jarl_url, "https://www.jarl.org");  // our own keys fall back to their defaults
}

TEST(Settings, RewriteKeepsUnknownKeysAndJapaneseValues) {
    twtest::TempDir dir;
    const std::string date = S(u8"受信履歴無し");
    twtest::WriteBytes(dir / "Tarnwick.ini", "; comment\r\n[Config]\r\nold_key=keep me\r\nChk_1=0\r\n[Other]\r\nx=1\r\n"
                                             "[JCC_JCG]\r\nJCC_date=" + date + "\r\n");
    Settings s;
    ini_read(dir / "Tarnwick.ini", s);
    EXPECT_EQ(s.JCC_date, date);
    s.Chk_1 = 1;
    ASSERT_TRUE(ini_write(dir / "Tarnwick.ini", s));
    const ProfileFile f = ProfileFile::Load(dir / "Tarnwick.ini");
    EXPECT_EQ(f.lines()[0], "; comment");
    EXPECT_EQ(f.lines()[2], "old_key=keep me");  // in its place
    EXPECT_EQ(f.lines()[3], "Chk_1=1");          // replaced in place
    EXPECT_EQ(f.Get("Other", "x"), "1");
    EXPECT_EQ(f.Get("JCC_JCG", "JCC_date"), date);
    EXPECT_EQ(f.Get("Config", "version"), "5.29");
    Settings again;
    // Reading into a fresh Settings shows that the Japanese value survives a whole read, write and
    // read.
    ini_read(dir / "Tarnwick.ini", again);
    EXPECT_EQ(again.JCC_date, date);
}

TEST(Settings, ValuesAreCutTo79BytesAtACharacterBoundary) {
    ProfileFile f;
    f.Set("Config", "was_moji", std::string(100, 'a'));
    EXPECT_EQ(f.Get("config", "WAS_MOJI"), std::string(79, 'a'));
    // The kanji needs more than one byte, so 78 plus it passes 79; it is dropped whole instead of
    // being split.
    f.Set("Config", "set_STX", std::string(78, 'a') + S(u8"漢"));
    EXPECT_EQ(f.Get("Config", "set_STX"), std::string(78, 'a'));
    EXPECT_EQ(f.Get("Nope", "x", "def"), "def");
}

TEST(Settings, SetAddsKeysAtTheEndOfTheirSectionAndNewSectionsAtTheEnd) {
    ProfileFile f = ProfileFile::Parse("[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n");
    f.Set("A", "c", "3");
    f.Set("C", "d", "4");
    // The new key c goes before the blank line that ends section A, not after it.
    EXPECT_EQ(f.Serialize(), "[A]\r\na=1\r\nc=3\r\n\r\n[B]\r\nb=2\r\n[C]\r\nd=4\r\n");
}
