// cty.dat import and DXCC master build, checked against hand-written files.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/error.h"
#include "app/messages.h"
#include "refdata/callsign.h"
#include "refdata/cty_import.h"
#include "refdata/dxcc_master.h"
#include "support/test_support.h"

namespace {

using twtest::FixturePath;
using twtest::ReadBytes;
using twtest::S;
using twtest::TempDir;
using twtest::WriteBytes;

// Returns a copy of the tw::Error thrown by f. Any other exception passes through to the test
// framework. When nothing is thrown, the failure is recorded and an empty error is returned, so
// the caller's checks still run.
tw::Error ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const tw::Error& e) {
        return e;
    }
    ADD_FAILURE() << "no tw::Error thrown";
    return tw::Error("");
}

std::string Fixture(std::string_view name) { return ReadBytes(FixturePath(std::string("refdata/") + std::string(name))); }

TEST(CtyImport, WritesTheCountryFileLayout) {
    TempDir dir;
    const auto out = dir / "dxcc_hl.dat";
    const tw::CtyImportResult r = tw::ImportCtyDat(FixturePath("refdata/cty_small.dat"), out);
    EXPECT_EQ(ReadBytes(out), Fixture("cty_small_expected.dat"));
    // Entities and prefix lines are counted separately, and the two totals differ by one for this
    // input.
    EXPECT_EQ(r.entities, 100);
    EXPECT_EQ(r.prefixLines, 101);
}

TEST(CtyImport, RefusesBadInputAndKeepsThePreviousFile) {
    // Appended to the bad beginnings so that those inputs do not fall short of the 100 entities
    // required; the faulty line is then the only reason to refuse them.
    const std::string good = Fixture("cty_small.dat");
    const std::string header = "Japan:  25:  45:  AS:   36.40:  -138.38:    -9.0:  JA:\n    JA;\n";
    struct Case {
        const char* what;
        std::string input;  // empty: no input file
        std::string message;
        // 0 stands for an error about the file as a whole rather than one line.
        std::int64_t line;
    } cases[] = {
        {"missing file", "", tw::msg::CannotOpenFile(), 0},
        {"header with 7 fields", header + "Hawaii:  31:  61:  OC:  21.12:  157.48:  10.0\n    KH6;\n" + good,
         S(u8"エンティティの見出し行の項目が 8 個未満です（cty.dat の形式ではありません）"), 3},
        {"prefix line first", "    JA,JE;\n" + good, tw::msg::CtyPrefixBeforeHeader(), 1},
        {"99 entities", header + header, S(u8"エンティティが 100 件未満です（cty.dat の形式ではありません）"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto in = dir / "cty.dat";
        const auto out = dir / "dxcc_hl.dat";
        if (!c.input.empty()) WriteBytes(in, c.input);
        // An earlier output whose survival is checked at the end: a refused import must not
        // truncate or replace it.
        WriteBytes(out, "previous");
        const tw::Error e = ErrorOf([&] { tw::ImportCtyDat(in, out); });
        EXPECT_EQ(e.message(), c.message);
        // The error names the input file, not the output.
        EXPECT_EQ(e.file(), in);
        EXPECT_EQ(e.line(), c.line);
        EXPECT_EQ(ReadBytes(out), "previous");
    }
}

TEST(DxccMasterBuild, WritesTheDerivedFilesAndTables) {
    TempDir dir;
    // The only input of the build; the four derived files compared below are written next to it.
    WriteBytes(dir / "dxcc_hl.dat", Fixture("dxcc_small_hl.dat"));
    const tw::PrefixTables t = tw::BuildDxccMaster(dir.path());
    EXPECT_EQ(ReadBytes(dir / "dxcc_2.txt"), Fixture("dxcc_small_2.txt"));
    EXPECT_EQ(ReadBytes(dir / "dxcc_3.txt"), Fixture("dxcc_small_3.txt"));
    EXPECT_EQ(ReadBytes(dir / "dx_mastS.txt"), Fixture("dxcc_small_mastS.txt"));
    EXPECT_EQ(ReadBytes(dir / "dx_mastL.txt"), Fixture("dxcc_small_mastL.txt"));

    ASSERT_EQ(t.exactCalls.size(), 2u);  // kept whole, not cut to 10 characters
    EXPECT_EQ(t.exactCalls[0].prefix, "3D2R");
    EXPECT_EQ(t.exactCalls[0].key, "3D2/r");
    EXPECT_EQ(t.exactCalls[1].prefix, "3D2ABCDEFGHIJ");
    ASSERT_EQ(t.longPrefixes.size(), 1u);
    EXPECT_EQ(t.longPrefixes[0].prefix, "ABCDEFGH");
    EXPECT_EQ(t.shortPrefixes.size(), 10u);

    // Equal prefixes keep file order: Japan's JA comes before Dupland's.
    tw::RefTables ref;
    // Only the prefix tables are filled in, which is all that AnalyseCallsign needs for these
    // calls.
    ref.prefixes = t;
    EXPECT_EQ(tw::AnalyseCallsign(ref, "JA1ABC").dx_key, "JA");
    // An exact call names its entity only as a whole call, never as a prefix.
    EXPECT_EQ(tw::AnalyseCallsign(ref, "3D2R").dx_key, "3D2/r");
    // One letter too many for the exact call 3D2R, so the search shortens the call until the plain
    // prefix 3D2 matches.
    EXPECT_EQ(tw::AnalyseCallsign(ref, "3D2RA").dx_key, "3D2");
    EXPECT_EQ(tw::AnalyseCallsign(ref, "3D2ABCDEFGHIJ").dx_key, "3D2");
    // The prefix lost by a line without a trailing "," is not in the tables.
    EXPECT_EQ(tw::AnalyseCallsign(ref, "CD2ABC").dx_key, "");
}

TEST(DxccMasterBuild, RewritesADerivedFileOnlyWhenItsBytesDiffer) {
    TempDir dir;
    WriteBytes(dir / "dxcc_hl.dat", Fixture("dxcc_small_hl.dat"));
    (void)tw::BuildDxccMaster(dir.path());
    // The first build made correct files. Each is now spoiled in a different way, and the second
    // build has to notice every one of them.
    WriteBytes(dir / "dx_mastL.txt", "edited by hand\r\n");
    // A comparison of sizes alone would take this file for unchanged.
    WriteBytes(dir / "dxcc_3.txt", Fixture("dxcc_small_2.txt"));  // same size, other order
    // A comparison that stops at the end of the expected text would miss the extra byte.
    WriteBytes(dir / "dxcc_2.txt", Fixture("dxcc_small_2.txt") + "x");  // the text, then more
    const std::string mastS = Fixture("dxcc_small_mastS.txt");
    // The reverse case: the file is a correct beginning, one byte short.
    WriteBytes(dir / "dx_mastS.txt", mastS.substr(0, mastS.size() - 1));  // the text but its last byte
    (void)tw::BuildDxccMaster(dir.path());
    EXPECT_EQ(ReadBytes(dir / "dx_mastL.txt"), Fixture("dxcc_small_mastL.txt"));
    EXPECT_EQ(ReadBytes(dir / "dxcc_3.txt"), Fixture("dxcc_small_3.txt"));
    EXPECT_EQ(ReadBytes(dir / "dxcc_2.txt"), Fixture("dxcc_small_2.txt"));
    EXPECT_EQ(ReadBytes(dir / "dx_mastS.txt"), mastS);
}

TEST(DxccMasterBuild, ReadsEveryKindOfLineEnd) {
    const std::string crlf = Fixture("dxcc_small_hl.dat");
    for (const char* end : {"\n", "\r"}) {
        std::string text;
        // Drops each LF and puts the wanted line end in place of each CR, so a CR LF pair becomes
        // one line end and not two.
        for (char c : crlf)
            if (c != '\n') text += c == '\r' ? std::string(end) : std::string(1, c);
        // Works on text in memory without a folder; expanded is the content that the full build
        // writes to dxcc_2.txt.
        EXPECT_EQ(tw::BuildPrefixTables(text, "dxcc_hl.dat").expanded, Fixture("dxcc_small_2.txt")) << (end[0] == '\n' ? "LF" : "CR");
    }
}

TEST(DxccMasterBuild, SortsStablyDescendingByThePrefixField) {
    // Prefixes of few distinct bytes (as in a real country file), of more
    // than 64, and with a double-byte character (a field of more bytes).
    std::string many;
    // The 94 printable characters less the two separators leave 92 different first bytes. The
    // third byte runs the other way, from "!Q~" to "~Q!".
    for (char c = '!'; c <= '~'; ++c)
        if (c != ',' && c != ';') many += std::string(1, c) + "Q" + std::string(1, static_cast<char>('~' - (c - '!'))) + ",";
    // Repeated prefixes within a list create ties. The double-byte literal is split after \x41
    // because a following B would be read as another hex digit.
    const struct {
        const char* what;
        std::string prefixes;
    } cases[] = {
        {"few bytes", "JA,JE,K,KH6,JA,=JA1ABC,JE1,K,"},
        {"many bytes", many},
        {"double-byte", "JA,\x83\x41" "B,JA,K,\x83\x41,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both entities carry the same list, so equal prefixes also occur across entities and the
        // lines of One must stay ahead of those of Two.
        const std::string text = "dxcc_hl.dat for Tarnwick.exe\r\nOne                       25   ONE  \r\n  " + c.prefixes +
                                 "\r\n  ;\r\nTwo                       25   TWO  \r\n  " + c.prefixes + "X;\r\nend of file dxcc_hl.dat\r\n";
        const tw::DxccBuild b = tw::BuildPrefixTables(text, "dxcc_hl.dat");
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < b.expanded.size();) {
            // Each line keeps its CR LF, so joining the lines gives the text back. The last line
            // must end in CR LF too, since the find is taken to succeed.
            const std::size_t end = b.expanded.find("\r\n", at) + 2;
            lines.push_back(b.expanded.substr(at, end - at));
            at = end;
        }
        // The field is the prefix padded: everything before the first ",".
        std::stable_sort(lines.begin(), lines.end(), [](const std::string& x, const std::string& y) {
            // The arguments are swapped to sort downwards while ties keep their input order;
            // reversing an upward sort would turn the ties round. std::string compares bytes as
            // unsigned, so \x83 ranks above ASCII.
            return y.substr(0, y.find(',')) < x.substr(0, x.find(','));
        });
        std::string sorted;
        for (const auto& l : lines) sorted += l;
        EXPECT_EQ(b.sorted, sorted);
    }
}

TEST(DxccMasterBuild, ReadsEntitiesOfAnyLength) {
    // One entity with 950 prefix lines of 150 characters each, then one more entity.
    std::string text = "dxcc_hl.dat for Tarnwick.exe\r\nBig                       5    K    \r\n";
    // Runs on across the lines, so no prefix repeats: 950 lines of 25 give 23750 prefixes, K10000
    // to K33749.
    int count = 0;
    for (int line = 0; line < 950; ++line) {
        text += "  ";
        for (int k = 0; k < 25; ++k, ++count) text += "K" + std::to_string(10000 + count) + ",";
        text += "\r\n";
    }
    text += "  KZ;\r\nSmall                     5    ZZ   \r\n  ZZ;\r\nend of file dxcc_hl.dat\r\n";
    TempDir dir;
    WriteBytes(dir / "dxcc_hl.dat", text);
    const tw::PrefixTables t = tw::BuildDxccMaster(dir.path());
    // The two extra are KZ, which closes the long entity, and ZZ of the small one.
    EXPECT_EQ(t.shortPrefixes.size(), static_cast<std::size_t>(count) + 2);
    tw::RefTables ref;
    ref.prefixes = t;
    // There is no plain K prefix in the list, so this call finds its entity only if K33749 was
    // read.
    EXPECT_EQ(tw::AnalyseCallsign(ref, "K33749X").dx_key, "K");  // the very last prefix of the long list
    EXPECT_EQ(tw::AnalyseCallsign(ref, "ZZ1A").dx_key, "ZZ");
}

TEST(DxccMasterBuild, StopsOnAnUnfinishedFile) {
    const std::string head = "dxcc_hl.dat for Tarnwick.exe\r\nJapan                     25   JA   \r\n";
    struct Case {
        const char* what;
        std::string text;
        std::string message;
        std::int64_t line;
    } cases[] = {
        {"no end line", head + "  JA;\r\n", S(u8"最終行 \"end of file dxcc_hl.dat\" がありません（dxcc_hl.dat を作り直して下さい）"), 0},
        {"empty file", "", tw::msg::DxccEndLineMissing(), 0},
        {"entity without ;", head + "  JA,JE,\r\nend of file dxcc_hl.dat\r\n",
         S(u8"このエンティティのプリフィックスが \";\" で終わっていません（dxcc_hl.dat を作り直して下さい）"), 2},
        {"entity without ; at the end", head + "  JA,\r\n", tw::msg::DxccEntityNotEnded(), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteBytes(dir / "dxcc_hl.dat", c.text);
        const tw::Error e = ErrorOf([&] { tw::BuildDxccMaster(dir.path()); });
        // The last case lacks both the ";" and the end line, and the unfinished entity is the
        // error that must be reported.
        EXPECT_EQ(e.message(), c.message);
        EXPECT_EQ(e.line(), c.line);
        // The text has to be checked before the first derived file is written, so a broken country
        // file leaves no partial output.
        EXPECT_FALSE(std::filesystem::exists(dir / "dxcc_2.txt"));
    }
}

TEST(CtyImport, RealCountryFileMatchesTheShippedTables) {
    // The package's cty.dat as shipped: our import gives the shipped
    // dxcc_hl.dat byte for byte, and the build of it reads every entity.
    TempDir dir;
    twtest::CopyDataFiles(dir.path());
    // The output replaces any dxcc_hl.dat copied into the folder, so the comparison reads the
    // shipped one from the data path instead.
    const tw::CtyImportResult r = tw::ImportCtyDat(twtest::DataPath("cty.dat"), dir / "dxcc_hl.dat");
    // A lower bound rather than an exact number, so the data file can be updated without touching
    // the test.
    EXPECT_GT(r.entities, 300);
    EXPECT_EQ(ReadBytes(dir / "dxcc_hl.dat"), ReadBytes(twtest::DataPath("dxcc_hl.dat")));
    const tw::RefTables ref = tw::LoadReferenceTables(dir.path());
    EXPECT_GT(ref.prefixes.exactCalls.size(), 10000u);
    // One master row for each imported entity: none lost, none doubled.
    EXPECT_EQ(ref.dxccMaster.entries.size(), static_cast<std::size_t>(r.entities));
    // Every entity's key is in the master with a name.
    for (const auto& p : ref.prefixes.shortPrefixes) {
        // Fatal on purpose, because the next line dereferences the same result.
        ASSERT_NE(ref.dxccMaster.Find(p.key), nullptr) << p.key;
        EXPECT_FALSE(ref.dxccMaster.Find(p.key)->name.empty()) << p.key;
    }
}

}  // namespace
