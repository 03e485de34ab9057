// Callsign analysis and the lookups, on the shipped data files and on
// generated tables, compared with a plain linear reading of the rules.
#include <gtest/gtest.h>

#include <random>

#include "app/ansi.h"
#include "app/text_file.h"
#include "refdata/callsign.h"
#include "refdata/dxcc_master.h"
#include "support/test_support.h"

namespace {

using twtest::TempDir;
using twtest::WriteBytes;

// --- the rules read literally: linear scans, the long-prefix file from disk ---

struct Linear {
    // Held by reference, so the tables must outlive this object.
    const tw::RefTables& ref;
    // Kept in file order, because Analyse takes the first line that matches.
    std::vector<std::string> longLines;  // dx_mastL.txt

    // Tries the first n characters of s, then one fewer each round, so the longest matching prefix
    // wins and, among equal prefixes, the earliest table entry. With only "JA" in the table,
    // "JA1XXX" and n = 6 fail from JA1XXX down to JA1 and match at k = 2. The key is empty when no
    // length matches or n is 0.
    std::string Shortest(std::string_view s, std::int64_t n) const {
        for (std::int64_t k = n; k >= 1; --k) {
            const std::string cand = tw::Trim(tw::Left(s, k));
            for (const auto& e : ref.prefixes.shortPrefixes)
                if (tw::Trim(e.prefix) == cand) return tw::Trim(e.key);
        }
        return "";
    }

    // The order of the searches is the rule: an exact call beats a long prefix, and a long prefix
    // beats a short one. A call without a slash goes from the exact calls straight to Shortest and
    // does not look at the long-prefix lines.
    tw::CallAnalysis Analyse(std::string_view c) const {
        tw::CallAnalysis r;
        const std::int64_t n = tw::AnsiLenB(tw::Trim(c));
        std::string exactKey;
        bool exact = false;
        // Stops at the first equal entry, which settles repeated exact calls. Only the call is
        // trimmed, so an entry stored with padding would not match.
        for (const auto& e : ref.prefixes.exactCalls)
            if (e.prefix == tw::Trim(c)) {
                exactKey = e.key;
                exact = true;
                break;
            }
        bool reversed = false;
        if (tw::InStr(c, "/") == 0) {
            // Without a slash the right and portable parts are one blank, not an empty string; the
            // expected values in TheRulesCases depend on that.
            r.call_left = std::string(c);
            r.call_right = " ";
            r.dx_key = exact ? exactKey : Shortest(c, n);
            r.home_call = std::string(c);
            r.portable_part = " ";
        } else {
            // The position counts from 1: for "KH6/JA1XXX" it is 4, so the left part is 3
            // characters and the right part starts at character 5.
            const auto slash = tw::InStr(c, "/");
            r.call_left = tw::Left(c, slash - 1);
            r.call_right = tw::Trim(tw::Mid(c, slash + 1));
            bool found = false;
            if (exact) {
                r.dx_key = exactKey;
                // An exact call fixes only the entity. Which side is the home call still depends
                // on length, and equal lengths leave the left side as home.
                reversed = r.call_left.size() < r.call_right.size();
                found = true;
            }
            // The first line in file order whose columns 1 to 10 begin the whole call, slash
            // included, gives the key from columns 39 to 45. A hit leaves reversed false, so the
            // left part stays the home call and no "$DX" is set, even when the left part is the
            // shorter one.
            for (std::size_t i = 0; !found && i < longLines.size(); ++i) {
                if (tw::InStr(c, tw::Trim(tw::Mid(longLines[i], 1, 10))) == 1) {
                    r.dx_key = tw::Trim(tw::Mid(longLines[i], 39, 7));
                    found = true;
                }
            }
            if (!found) {
                const std::string left = Shortest(r.call_left, n);
                const std::string& rt = r.call_right;
                // The comparison is case-exact, and a leading digit alone is enough. "W1AW/3D2"
                // therefore counts 3D2 as a designator, does not search for it, and gets the
                // entity of W1AW.
                const bool desig = rt.empty() || (rt[0] >= '0' && rt[0] <= '9') || rt == "mm" || rt == "MM" ||
                                   rt == "m" || rt == "M" || rt == "p" || rt == "P" || rt == "qrp" || rt == "QRP" ||
                                   rt == "qrpp" || rt == "QRPp" || rt == "r" || rt == "R" || rt == "a" || rt == "A";
                const std::string right = desig ? "" : Shortest(rt, static_cast<std::int64_t>(rt.size()));
                // The shorter side names the place and the longer one is the home call.
                // "KH6/JA1XXX" (3 against 6) takes its key from the left and is reversed;
                // "JA1XXX/KH6" takes it from the right.
                if (r.call_left.size() < rt.size()) {
                    r.dx_key = left;
                    reversed = true;
                } else {
                    r.dx_key = right;
                }
                // A designator says nothing about the entity, so the key falls back to the left
                // part: "JA1XXX/3" gives JA. The mobile forms are left out on purpose of the rule,
                // and "JA1XXX/M" keeps the empty key set for the right side.
                if (desig && rt != "mm" && rt != "MM" && rt != "m" && rt != "M") r.dx_key = left;
                // Overrides whatever was chosen above, so "9M2XXX/P" and "9M6XXX/P" both end at
                // 9M6. It applies only to calls with a slash that matched neither an exact call
                // nor a long prefix.
                if (tw::Left(r.call_left, 2) == "9M") r.dx_key = "9M6";
                // Must come after the designator fallback, which has just set the key to 3D2. Only
                // the capital R switches to Rotuma's key; "3D2XXX/r" stays 3D2.
                if (left == "3D2" && rt == "R") r.dx_key = "3D2/r";
            }
            r.home_call = reversed ? r.call_right : r.call_left;
            r.portable_part = reversed ? r.call_left : r.call_right;
            if (reversed) r.dx_mark = "$DX";
        }
        // The full call is kept when the home call has 7 or more bytes or the call is reversed.
        // "JA1ABCD" qualifies by length and "P5/4L4FN" by its mark, while "JA1XXX/KH6" leaves the
        // field empty.
        if (r.home_call.size() >= 7 || r.dx_mark == "$DX") r.long_call = std::string(c);
        return r;
    }
};

// Non-fatal checks, so one bad call reports all its differing fields and the loop goes on; the
// call is printed because thousands pass through here.
void ExpectSame(const tw::CallAnalysis& a, const tw::CallAnalysis& b, const std::string& call) {
    EXPECT_EQ(a.dx_key, b.dx_key) << call;
    EXPECT_EQ(a.call_left, b.call_left) << call;
    EXPECT_EQ(a.call_right, b.call_right) << call;
    EXPECT_EQ(a.home_call, b.home_call) << call;
    EXPECT_EQ(a.portable_part, b.portable_part) << call;
    EXPECT_EQ(a.dx_mark, b.dx_mark) << call;
    EXPECT_EQ(a.long_call, b.long_call) << call;
}

// Calls made from the tables' own prefixes and exact calls, with digits,
// suffixes, portable parts, designators, lower case and noise.
std::vector<std::string> GenerateCalls(const tw::RefTables& ref, std::size_t count, unsigned seed) {
    // A fixed seed repeats the same list on each run of one build, so a failing call can be
    // reproduced.
    std::mt19937 rng(seed);
    auto pick = [&](const std::vector<tw::PrefixEntry>& v) -> std::string {
        // The fallback avoids a modulo by zero when a table has no entries.
        return v.empty() ? "K" : std::string(v[rng() % v.size()].prefix);
    };
    auto letters = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>('A' + rng() % 26);
        return s;
    };
    auto base = [&] { return pick(ref.prefixes.shortPrefixes) + std::to_string(rng() % 10) + letters(1 + rng() % 3); };
    // Mixes real designators with near misses: "QRPP", "KH6" and "B" are searched as prefixes, and
    // the empty string produces a call that ends in a slash.
    static const char* kDesig[] = {"mm", "MM", "m", "M", "p", "P", "qrp", "QRP", "qrpp", "QRPP", "QRPp",
                                   "r", "R", "a", "A", "3", "0", "", "KH6", "B"};
    std::vector<std::string> calls;
    // One call is added per round, so the list has exactly count entries; duplicates may occur.
    while (calls.size() < count) {
        switch (rng() % 9) {
            case 0: calls.push_back(base()); break;
            case 1: calls.push_back(pick(ref.prefixes.shortPrefixes) + "/" + base()); break;
            case 2: calls.push_back(base() + "/" + pick(ref.prefixes.shortPrefixes)); break;
            case 3: calls.push_back(base() + "/" + kDesig[rng() % std::size(kDesig)]); break;
            case 4: calls.push_back(pick(ref.prefixes.exactCalls)); break;
            // One letter more than an exact call, to show that an exact entry does not act as a
            // prefix.
            case 5: calls.push_back(pick(ref.prefixes.exactCalls) + letters(1)); break;
            // The slash is needed here, since long prefixes are consulted only for calls that have
            // one.
            case 6: calls.push_back(pick(ref.prefixes.longPrefixes) + letters(rng() % 3) + "/" + letters(1)); break;
            case 7: calls.push_back(tw::LCase(base())); break;
            // Noise of 1 to 8 letters, half of it followed by a slash and 0 to 3 letters, so an
            // empty right part occurs as well.
            default: calls.push_back(letters(1 + rng() % 8) + (rng() % 2 ? "/" + letters(rng() % 4) : "")); break;
        }
    }
    return calls;
}

// The tables are loaded once and shared by all tests of the suite, so a test must only read them.
// The folder stays until the end because one test reads dx_mastL.txt from it.
class ShippedData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        twtest::CopyDataFiles(dir_->path());
        ref_ = new tw::RefTables(tw::LoadReferenceTables(dir_->path()));
    }
    static void TearDownTestSuite() {
        delete ref_;
        delete dir_;
    }
    static inline TempDir* dir_ = nullptr;
    static inline tw::RefTables* ref_ = nullptr;
};

TEST(CheckJaStation, ThreePatterns) {
    for (const char* ja : {"JA1XXX", "7K1XXX", "8J1XXX", "JS3ABC", "7N4AAA", "JR0X"}) EXPECT_TRUE(tw::CheckJaStation(ja)) << ja;
    // Lower case and a call with a leading portable part are both refused, so the base call has to
    // be taken out first.
    for (const char* dx : {"7A1XXX", "JT1XXX", "ja1xxx", "8O1XXX", "JAX1", "J", "", "KH6/JA1XXX"})
        EXPECT_FALSE(tw::CheckJaStation(dx)) << dx;
    // The longer side of the slash is the base call. On a tie, as in "AB/CD", it is the right
    // side, whereas Linear::Analyse keeps the left side as home.
    EXPECT_EQ(tw::BaseCallsign("KH6/JA1XXX"), "JA1XXX");
    EXPECT_EQ(tw::BaseCallsign("JA1XXX/1"), "JA1XXX");
    EXPECT_EQ(tw::BaseCallsign("W1XXX/JA"), "W1XXX");
    EXPECT_EQ(tw::BaseCallsign("AB/CD"), "CD");
}

TEST_F(ShippedData, TheRulesCases) {
    struct Case {
        const char* call;
        const char* key;
        const char* home;
        const char* portable;
        const char* mark;
        const char* longCall;
    } cases[] = {
        {"JA1XXX", "JA", "JA1XXX", " ", "", ""},
        {"KH6/JA1XXX", "KH6", "JA1XXX", "KH6", "$DX", "KH6/JA1XXX"},
        {"JA1XXX/KH6", "KH6", "JA1XXX", "KH6", "", ""},
        {"JA1XXX/3", "JA", "JA1XXX", "3", "", ""},
        {"JA1XXX/P", "JA", "JA1XXX", "P", "", ""},
        {"JA1XXX/QRP", "JA", "JA1XXX", "QRP", "", ""},
        {"JA1XXX/A", "JA", "JA1XXX", "A", "", ""},
        {"JA1XXX/M", "", "JA1XXX", "M", "", ""},
        {"JA1XXX/MM", "", "JA1XXX", "MM", "", ""},
        {"JA1XXX/QRPP", "", "JA1XXX", "QRPP", "", ""},  // not a designator: searched, no entity starts with Q
        {"9M2XXX/P", "9M6", "9M2XXX", "P", "", ""},
        {"9M6XXX/P", "9M6", "9M6XXX", "P", "", ""},
        {"3D2XXX/R", "3D2/r", "3D2XXX", "R", "", ""},
        {"3D2XXX/r", "3D2", "3D2XXX", "r", "", ""},
        {"P5/4L4FN", "P5", "4L4FN", "P5", "$DX", "P5/4L4FN"},
        {"JA1ABCD", "JA", "JA1ABCD", " ", "", "JA1ABCD"},
        {"ja1xxx", "", "ja1xxx", " ", "", ""},
        // Exact calls of the country file: whole calls only.
        {"8J1RL", "CE9", "8J1RL", " ", "", ""},
        {"8J1RLA", "JA", "8J1RLA", " ", "", ""},
        {"KC4AAA", "CE9", "KC4AAA", " ", "", ""},
        {"3D2R", "3D2/r", "3D2R", " ", "", ""},
        // Real-world calls from every continent.
        {"W1AW", "K", "W1AW", " ", "", ""},
        {"VE3ABC", "VE", "VE3ABC", " ", "", ""},
        {"XE1ABC", "XE", "XE1ABC", " ", "", ""},
        {"LU1ABC", "LU", "LU1ABC", " ", "", ""},
        {"PY2ABC", "PY", "PY2ABC", " ", "", ""},
        {"G4ABC", "G", "G4ABC", " ", "", ""},
        {"DL1ABC", "DL", "DL1ABC", " ", "", ""},
        {"UA3ABC", "UA", "UA3ABC", " ", "", ""},
        {"UA9ABC", "UA9", "UA9ABC", " ", "", ""},
        {"ZS6ABC", "ZS", "ZS6ABC", " ", "", ""},
        {"5Z4ABC", "5Z", "5Z4ABC", " ", "", ""},
        {"CN8ABC", "CN", "CN8ABC", " ", "", ""},
        {"BY1ABC", "BY", "BY1ABC", " ", "", ""},
        {"HL1ABC", "HL", "HL1ABC", " ", "", ""},
        {"VU2ABC", "VU", "VU2ABC", " ", "", ""},
        {"VK2ABC", "VK", "VK2ABC", " ", "", ""},
        {"ZL1ABC", "ZL", "ZL1ABC", " ", "", ""},
        {"VP8ABC", "VP8", "VP8ABC", " ", "", ""},
        {"W1AW/KH6", "KH6", "W1AW", "KH6", "", ""},
    };
    for (const auto& c : cases) {
        const tw::CallAnalysis a = tw::AnalyseCallsign(*ref_, c.call);
        EXPECT_EQ(a.dx_key, c.key) << c.call;
        EXPECT_EQ(a.home_call, c.home) << c.call;
        EXPECT_EQ(a.portable_part, c.portable) << c.call;
        EXPECT_EQ(a.dx_mark, c.mark) << c.call;
        EXPECT_EQ(a.long_call, c.longCall) << c.call;
    }
}

TEST_F(ShippedData, Lookups) {
    struct Case {
        const char* key;
        const char* code;
        const char* name;
    } master[] = {
        {"JA", "500A", "Japan"},
        {" KH6 ", "", "Hawaii"},
        {"3D2/r", "", "Rotuma Island"},
        {"9M6", "", "East Malaysia"},
        {"*TA1", "", "European Turkey"},
        {"", "", ""},
        {"QQ9", "", ""},
    };
    for (const auto& c : master) {
        // " KH6 " shows that blanks around the key are ignored. An unknown or empty key yields an
        // empty code and name rather than an error.
        const tw::CodeName m = tw::LookupDxccMaster(*ref_, c.key);
        EXPECT_EQ(m.code, c.code) << c.key;
        EXPECT_EQ(m.name, c.name) << c.key;
    }
    EXPECT_EQ(tw::LookupL2hCty(*ref_, "339").code, "500A");
    EXPECT_EQ(tw::LookupL2hCty(*ref_, "339").name, "Japan");
    EXPECT_EQ(tw::LookupL2hCty(*ref_, " 291 ").name, "United States of America");
    EXPECT_EQ(tw::LookupL2hCty(*ref_, "522").name, "Republic of Kosovo");  // beyond the 334th line
    EXPECT_EQ(tw::LookupL2hCty(*ref_, "999").name, "");
    // Tied to the shipped file, so a change to its rows needs a new count here.
    EXPECT_EQ(ref_->l2hCty.entries.size(), 340u);
    // This direction returns an optional: an unknown code is nullopt, unlike the empty strings of
    // the other lookups.
    EXPECT_EQ(tw::LookupH2lCty(*ref_, "500A"), std::optional<std::string>("339"));
    EXPECT_EQ(tw::LookupH2lCty(*ref_, "501A"), std::nullopt);
    // The shipped league master is in the master layout.
    const tw::CodeName jcc = tw::LookupJccJcg(*ref_, ref_->jccJcg.entries.at(0).key);
    EXPECT_EQ(jcc.code, ref_->jccJcg.entries.at(0).key);
    EXPECT_FALSE(jcc.name.empty());
    EXPECT_EQ(tw::LookupJccJcg(*ref_, "99999").name, "");
}

TEST_F(ShippedData, IndexesGiveTheLinearResult) {
    Linear lin{*ref_, {}};
    for (const auto& line : tw::SplitLines(twtest::ReadBytes(dir_->path() / "dx_mastL.txt"))) lin.longLines.push_back(line);
    for (const auto& call : GenerateCalls(*ref_, 3000, 1)) ExpectSame(tw::AnalyseCallsign(*ref_, call), lin.Analyse(call), call);
}

TEST(GeneratedTables, IndexesGiveTheLinearResult) {
    // Random entities with nested short and long prefixes (up to 12
    // characters, so some are cut to 10), repeated prefixes and exact calls.
    std::mt19937 rng(7);
    // The alphabet of seven characters makes collisions and nesting frequent, and its "/" puts
    // slashes inside prefixes too.
    auto letters = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>("ABCD12/"[rng() % 7]);
        return s;
    };
    std::string text = "dxcc_hl.dat for Tarnwick.exe\r\n";
    std::vector<std::string> tokens;
    for (int e = 0; e < 60; ++e) {
        std::string key = "E" + std::to_string(e);
        std::string name = "Entity " + std::to_string(e);
        // The name fills columns 1 to 26 and the next field 5 more, so the key starts at column 32
        // and is padded to 5.
        name.resize(26, ' ');
        text += name + "5    " + key + std::string(5 - key.size(), ' ') + "\r\n  ";
        const int n = 1 + rng() % 12;
        for (int k = 0; k < n; ++k) {
            if (k) text += ",";
            // About one token in five becomes an exact call.
            if (rng() % 5 == 0) text += "=";
            // Often an earlier token made longer, so that prefixes nest.
            std::string token = !tokens.empty() && rng() % 2 ? tokens[rng() % tokens.size()] + letters(1 + rng() % 3)
                                                             : "AB"[rng() % 2] + letters(rng() % 11);
            // Stored without the "=", so a later token can extend an exact call as well as a
            // prefix.
            tokens.push_back(token);
            text += token;
        }
        text += ";\r\n";
    }
    text += "end of file dxcc_hl.dat\r\n";
    TempDir dir;
    WriteBytes(dir / "dxcc_hl.dat", text);
    tw::RefTables ref;
    ref.prefixes = tw::BuildDxccMaster(dir.path());
    // Without a long prefix the comparison below would pass without testing that search.
    ASSERT_FALSE(ref.prefixes.longPrefixes.empty());
    // Has to follow the build, which writes dx_mastL.txt into the folder.
    Linear lin{ref, tw::SplitLines(twtest::ReadBytes(dir / "dx_mastL.txt"))};
    std::vector<std::string> calls = GenerateCalls(ref, 3000, 2);
    // Calls of 1 to 13 characters from the tables' own alphabet, some with several slashes, hit
    // these prefixes far more often than random letters would.
    for (int i = 0; i < 1000; ++i) calls.push_back("AB"[rng() % 2] + letters(rng() % 13));
    for (const auto& call : calls) ExpectSame(tw::AnalyseCallsign(ref, call), lin.Analyse(call), call);
}

TEST(CodeTables, LoadersTakeTheirColumnsAndTheFirstMatch) {
    TempDir dir;
    // Two heading lines that must not become entries: five lines in the file, three in the table.
    const std::string head = " title\r\nheader\r\n";
    WriteBytes(dir / "m.txt", head + "'KH6               517A  Hawaii                      \r\n"
                                     "'KH6               999Z  Second                      \r\n"
                                     "'JA                500A  " + twtest::S(u8"日本") + "\r\n");
    const tw::MasterTable m = tw::LoadMasterFile(dir / "m.txt");
    ASSERT_EQ(m.entries.size(), 3u);
    // Both KH6 rows are in the table, and Find returns the earlier one.
    EXPECT_EQ(m.Find("KH6")->code, "517A");
    EXPECT_EQ(m.Find("KH6")->name, "Hawaii");
    EXPECT_EQ(m.Find("JA")->name, twtest::S(u8"日本"));

    std::string l2h;
    for (int i = 1; i <= 400; ++i) {
        std::string num = std::to_string(i);
        // The number fills 18 columns, the code starts at column 19 and the name at column 25. Row
        // 399 gets "5" + "9" + "0A", hence 590A.
        num.resize(18, ' ');
        l2h += num + "5" + std::to_string(i % 10) + "0A  " + "Name " + std::to_string(i) + "\r\n";
    }
    WriteBytes(dir / "l2h.mas", l2h);
    const tw::MasterTable l = tw::LoadL2hCty(dir / "l2h.mas");
    // This layout has no heading lines, so the first row counts too.
    EXPECT_EQ(l.entries.size(), 400u);
    EXPECT_EQ(tw::LookupL2hCty(l, "399").code, "590A");
    EXPECT_EQ(tw::LookupL2hCty(l, "399").name, "Name 399");
}

}  // namespace
