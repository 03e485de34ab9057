#include "app/ansi.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/test_support.h"

using twtest::S;
using namespace tw;

// 全角スペース (81 40) hides "@", ソ (83 5C) hides "\", カ (83 4A) hides "J".
TEST(Ansi, SearchesNeverMatchInsideADoubleByteCharacter) {
    const std::string remark = S(u8"ＴＮＸ　ソカ") + "@JA1ABC";
    EXPECT_EQ(InStr(remark, "@"), 7);                       // the real "@", not the one in 81 40
    EXPECT_EQ(InStrB(remark, "@"), 13);
    EXPECT_EQ(InStr(S(u8"ソ"), "\\"), 0);
    EXPECT_EQ(InStr(S(u8"カ"), "J"), 0);
    EXPECT_EQ(InStr(S(u8"カJ"), "J"), 2);
    EXPECT_EQ(Replace(S(u8"ソ\\ソ"), "\\", "/"), S(u8"ソ/ソ"));
    EXPECT_EQ(Split(S(u8"表,能"), ","), (std::vector<std::string>{S(u8"表"), S(u8"能")}));
    EXPECT_EQ(Split(S(u8"表能"), "\\").size(), 1u);
    EXPECT_EQ(InStrRev(S(u8"ソ\\ソ"), "\\"), 2);
}

TEST(Ansi, InStrAndInStrBGiveTheSamePlace) {
    // "ハワイ WAS=HI": the byte offset of the character found must cut the same value.
    const std::string t = S(u8"ハワイ WAS=HI");
    const int b = InStrB(t, "WAS=");
    EXPECT_EQ(InStr(t, "WAS="), 5);
    EXPECT_EQ(b, 8);
    EXPECT_EQ(AnsiMidB(t, b + 4, 2), "HI");
    EXPECT_EQ(InStr(t, "WAS=", 6), 0);
    EXPECT_EQ(InStrB(t, "A", 2), 9);  // start inside ハ steps to the next character
}

TEST(Ansi, CharacterCountedFunctions) {
    const std::string t = S(u8"東京ab都");
    EXPECT_EQ(AnsiLenB(S(u8"日本語テスabc")), 13);
    EXPECT_EQ(AnsiLenB(S(u8"アイウエオ") + "ab"), 12);
    EXPECT_EQ(Len(t), 5);
    EXPECT_EQ(Mid(t, 2, 2), S(u8"京a"));
    EXPECT_EQ(Mid(t, 4), S(u8"b都"));
    EXPECT_EQ(Left(t, 1), S(u8"東"));
    EXPECT_EQ(Right(t, 2), S(u8"b都"));
    EXPECT_EQ(Mid(t, 9, 3), "");
    EXPECT_EQ(FirstDoubleByteChar("abc"), 0);
    EXPECT_EQ(FirstDoubleByteChar("ab" + S(u8"ｱ") + S(u8"漢")), 4);  // half-width katakana is single-byte
    EXPECT_EQ(Trim(S(u8"　x　") + "  "), S(u8"　x　"));              // only ASCII blanks go
    EXPECT_EQ(Trim("  a b  "), "a b");
}

TEST(Ansi, AnsiMidBCutsLikeTheCodePage) {
    const std::string t = "a" + S(u8"ソカ") + "b";  // 61 83 5C 83 4A 62
    EXPECT_EQ(AnsiMidB(t, 1, 3), "a" + S(u8"ソ"));
    EXPECT_EQ(AnsiMidB(t, 1, 2), "a" + S(u8"・"));  // lone lead byte decodes as "・"
    EXPECT_EQ(AnsiMidB(t, 3, 3), "\\" + S(u8"カ"));  // lone trail byte stands for itself
    EXPECT_EQ(AnsiMidB(t, 4), S(u8"カ") + "b");
    EXPECT_EQ(AnsiMidB(t, 7, 5), "");
    EXPECT_EQ(AnsiMidB(t, 0, 1), "a");
    EXPECT_EQ(LeftBytesWhole(t, 2), "a");
    EXPECT_EQ(LeftBytesWhole(t, 3), "a" + S(u8"ソ"));
}

TEST(Ansi, UCaseIsCp932Aware) {
    // ダ (83 5F) must not become ア-like bytes; ｶ stays; full-width, Greek, Cyrillic go up.
    EXPECT_EQ(UCase(S(u8"ダjaｶ")), S(u8"ダJAｶ"));
    EXPECT_EQ(UCase(S(u8"ｊａ１ｘｙｚ")), S(u8"ＪＡ１ＸＹＺ"));
    EXPECT_EQ(UCase(S(u8"αβω")), S(u8"ΑΒΩ"));
    EXPECT_EQ(UCase(S(u8"абвёюя")), S(u8"АБВЁЮЯ"));
    EXPECT_EQ(LCase(S(u8"АБВЁЮЯ")), S(u8"абвёюя"));
    // Trail bytes in the a-z range (81 61..81 7A, e.g. ＼ 81 5F, ＋ 81 7B) are never changed.
    const std::string symbols = S(u8"±×÷＝≠");
    EXPECT_EQ(UCase(symbols), symbols);
    EXPECT_EQ(UCase(S(u8"月火水")), S(u8"月火水"));
}

TEST(Ansi, ValAndRounding) {
    struct Case {
        const char* text;
        double val;
        int rounded;
    };
    const Case cases[] = {
        {"1", 1, 1}, {"", 0, 0}, {"2.5", 2.5, 2}, {"3.5", 3.5, 4}, {"1abc", 1, 1},
        {"  -7.25x", -7.25, -7}, {"+4", 4, 4}, {"abc", 0, 0}, {"99999", 99999, 32767}, {".5", 0.5, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Val(c.text), c.val) << c.text;
        EXPECT_EQ(ValInt16(c.text), c.rounded) << c.text;
    }
}

TEST(Ansi, ShortenPathLabel) {
    // Paths are split at the native separator; the cases are written with "/".
    const auto native = [](std::string p) {
        std::replace(p.begin(), p.end(), '/', twtest::kSep[0]);
        return p;
    };
    const std::string p30 = native("/home/user/log files/a.csv    ");  // 30 bytes with blanks
    ASSERT_EQ(p30.size(), 30u);
    EXPECT_EQ(ShortenPathLabel(p30, 46), p30);
    // 60 bytes, file name with one blank: first 30 bytes + ".../log_2024.csv", blanks as "_".
    const std::string p60 = native("/home/user/my logs/2024/contest/archive/xx/y/log 2024.csv");
    std::string longPath = p60;
    while (longPath.size() < 60) longPath.insert(1, "z");
    ASSERT_EQ(longPath.size(), 60u);
    const std::string got = ShortenPathLabel(longPath, 46);
    std::string head = longPath.substr(0, 30);
    for (char& c : head)
        if (c == ' ') c = '_';
    EXPECT_EQ(got, head + native(".../log_2024.csv"));
    EXPECT_EQ(got.size(), 46u);
    // A tail longer than the limit shows the tail alone.
    const std::string longName = native("/a/" + std::string(50, 'n') + ".csv");
    EXPECT_EQ(ShortenPathLabel(longName, 46), native(".../" + std::string(50, 'n') + ".csv"));
    // The head is cut at a character boundary, full-width blanks become "_".
    const std::string jp = native("/" + S(u8"ログ　データ") + std::string(40, 'x') + "/file.csv");
    const std::string label = ShortenPathLabel(jp, 20);
    EXPECT_LE(label.size(), 20u);
    EXPECT_EQ(label, native("/" + S(u8"ログ") + "_.../file.csv"));
}

TEST(Ansi, CountFileLines) {
    twtest::TempDir dir;
    struct Case {
        const char* bytes;
        int lines;
    };
    const Case cases[] = {{"", 1}, {"a", 1}, {"a\r\n", 2}, {"a\r\nb", 2}, {"a\r\nb\r\n", 3}, {"a\nb\n", 3}, {"a\rb", 2}};
    for (const auto& c : cases) {
        twtest::WriteBytes(dir / "f.txt", c.bytes);
        EXPECT_EQ(CountFileLines(dir / "f.txt"), c.lines) << c.bytes;
    }
    EXPECT_EQ(CountFileLines(dir / "missing.txt"), 0);
}
