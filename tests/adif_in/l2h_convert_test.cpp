/*
 * Runs the ADIF to HAMLOG CSV conversion as a user would: write an input file, open it with
 * OpenAdif, set options, call RunL2h, then compare output bytes, counts and report entries. The
 * order of these calls matters, because the open fills the workspace state (output path, encoding,
 * record count) that the run reads, and it resets two of the options. Golden files fix the output,
 * and a second group of checks holds many small pieces on four threads to the result of a single
 * piece. The last tests call ComposeL2hRemarks and WithoutPowerLetters directly, without files.
 */
#include "adif_in/l2h_convert.h"
#include "commands/conversion.h"

#include <gtest/gtest.h>

#include "adif_in/adif_open.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/ordered_work.h"
#include "app/workspace.h"
#include "support/expect_error.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using twtest::S;

// A program folder with the shipped data files and the small reference tables
// of the fixtures (entities, l2h_cty codes, league list, band table with
// memo placements).
void MakeHome(const fs::path& home) {
    twtest::CopyDataFiles(home);
    // The fixture tables must be copied second and with overwrite_existing: where a name is
    // already there from the shipped data, the fixture has to win, and a plain copy_file would
    // fail on the existing file.
    for (const auto& e : fs::directory_iterator(twtest::FixturePath("adif_in/home")))
        fs::copy_file(e.path(), home / e.path().filename(), fs::copy_options::overwrite_existing);
}

// Field order matters, since the case tables fill this by position: {3, 1, 2, 1, "1"} is Op_1 = 3,
// Chk_9 = 1, Op_2 = 2, Chk_10 = 1 and Chk_16 = "1". The last one is text because the setting is
// text.
struct Options {
    std::int16_t op1 = 0;
    std::int16_t chk9 = 0;
    std::int16_t op2 = 0;
    std::int16_t chk10 = 0;
    const char* chk16 = "0";
};

// Holds the output as bytes and not as a path, because the folder it was written to belongs to
// ConvertBytes and is local to that call.
struct L2hResult {
    std::string output;
    tw::ConvCounts counts;
    tw::ConvReport report;
};

// `name` becomes the file name of the input, so its extension matters: a .csv name would make the
// input its own output, which OpenAdif refuses.
L2hResult ConvertBytes(const std::string& name, const std::string& bytes, const Options& o) {
    twtest::TempDir dir;
    MakeHome(dir / "home");
    const fs::path input = dir / name;
    twtest::WriteBytes(input, bytes);
    tw::Workspace ws(dir / "home");
    ws.settings.was_moji = "WAS=";
    tw::OpenAdif(ws, input);
    // Options go in after OpenAdif, which sets Op_1 and Op_2 back to 0. Set before it, they would
    // be lost and the cases with a time option would run without one.
    ws.settings.Op_1 = o.op1;
    ws.settings.Chk_9 = o.chk9;
    ws.settings.Op_2 = o.op2;
    ws.settings.Chk_10 = o.chk10;
    ws.settings.Chk_16 = o.chk16;
    L2hResult r;
    tw::NoProgress progress;
    r.counts = tw::RunL2h(ws, progress, r.report);
    // These checks run for each conversion made through this helper. They are EXPECT and not
    // ASSERT because gtest's ASSERT macros need a function that returns void.
    EXPECT_EQ(ws.state.ConvCount, r.counts.converted);
    EXPECT_EQ(ws.state.LastConv, 2);
    r.output = twtest::ReadBytes(ws.state.OutPath);
    return r;
}

L2hResult Convert(const char* fixture, const Options& o) {
    return ConvertBytes(fixture, twtest::ReadBytes(twtest::FixturePath(std::string("adif_in/") + fixture)), o);
}

TEST(L2hGolden, AdifFilesConvertToHamlogCsvByteForByte) {
    struct Case {
        const char* input;
        Options options;
        const char* golden;
    };
    // Several rows share a golden file on purpose: option values that must not change the output
    // are held to the same bytes as the plain run.
    const Case cases[] = {
        {"logger32.adi", {0, 0, 0, 0, "0"}, "logger32_none.csv"},
        {"logger32.adi", {2, 0, 0, 0, "0"}, "logger32_none.csv"},  // "全てUTC" writes what "変換なし" writes
        {"logger32.adi", {9, 0, 0, 0, "0"}, "logger32_none.csv"},  // no time option: as "変換なし"
        {"logger32.adi", {1, 1, 0, 0, "1"}, "logger32_jst.csv"},
        {"logger32.adi", {3, 1, 1, 1, "1"}, "logger32_ja_jst.csv"},
        {"n1mm_utf8.adi", {0, 0, 0, 0, "1"}, "n1mm_none.csv"},
        {"n1mm_utf8.adi", {3, 1, 2, 1, "1"}, "n1mm_ja_jst.csv"},  // "不特定" builds the remarks as "Ｒｍｋｓ １"
        {"n1mm_cp932.adi", {0, 0, 0, 0, "1"}, "n1mm_none.csv"},
    };
    for (const auto& c : cases) {
        const L2hResult r = Convert(c.input, c.options);
        EXPECT_EQ(r.output, twtest::ReadBytes(twtest::FixturePath(std::string("adif_in/") + c.golden)))
            << c.input << " -> " << c.golden << " (Op_1 " << c.options.op1 << ")";
    }
}

TEST(L2hGolden, SkippedAndChangedRecordsAreReportedOneByOne) {
    {
        // Eleven records in and ten out leave one record dropped, which skipped() confirms below.
        // The other entries are about rows that are still written, and record 9 alone gives four
        // of them.
        const L2hResult r = Convert("logger32.adi", {1, 1, 0, 0, "1"});
        EXPECT_EQ(r.counts.input, 11);
        EXPECT_EQ(r.counts.converted, 10);
        std::vector<std::pair<std::int64_t, std::string>> got;
        for (const auto& e : r.report.entries()) got.emplace_back(e.record, e.reason);
        // The whole list is compared, so the order counts too: entries come by record number, and
        // the note that belongs to no record carries 0 and stands last.
        const std::vector<std::pair<std::int64_t, std::string>> want = {
            {7, tw::msg::L2hCodeNotListed("10005")},
            {8, tw::msg::AdifNoTime()},
            {9, tw::msg::L2hFieldCut("GL", 6)},
            {9, tw::msg::L2hFieldCut("Name", 12)},
            {9, tw::msg::L2hFieldCut("QTH", 28)},
            {9, tw::msg::L2hQuoteReplaced()},
            {0, tw::msg::JarlSeedInUse()},  // the command's note on the shipped league master
        };
        EXPECT_EQ(got, want);
        EXPECT_EQ(r.report.skipped(), 1);
    }
    {
        const L2hResult r = Convert("n1mm_utf8.adi", {0, 0, 0, 0, "1"});
        EXPECT_EQ(r.counts.input, 7);
        EXPECT_EQ(r.counts.converted, 6);
        std::vector<std::pair<std::int64_t, std::string>> got;
        for (const auto& e : r.report.entries()) got.emplace_back(e.record, e.reason);
        // A record can give more than one entry: record 5 is noted once for its length and once
        // for a character that could not be mapped.
        const std::vector<std::pair<std::int64_t, std::string>> want = {
            {3, tw::msg::L2hCodeNotACode("599")},
            {5, tw::msg::AdifLengthInCharacters()},
            {5, tw::msg::AdifUnmappable(1)},
            {6, tw::msg::AdifBadTime("2561")},
            {7, tw::msg::AdifLengthInCharacters()},
            {0, tw::msg::JarlSeedInUse()},
        };
        EXPECT_EQ(got, want);
    }
}

TEST(L2hRun, InputWithoutQsoGivesAnEmptyOutputAndSaysSo) {
    // Two ways to have no QSO: a header with nothing after it, and a file of zero bytes.
    for (const char* text : {"header only <ADIF_VER:5>3.1.4 <EOH>\r\n", ""}) {
        twtest::TempDir dir;
        MakeHome(dir / "home");
        twtest::WriteBytes(dir / "empty.adi", text);
        // An older output is put in place so that the test can tell "replaced by an empty file"
        // from "not written at all". A run that finds no QSO is a success and does replace it,
        // unlike the failed run further down.
        twtest::WriteBytes(dir / "empty.csv", "old output\r\n");
        tw::Workspace ws(dir / "home");
        const tw::AdifOpenResult opened = tw::OpenAdif(ws, dir / "empty.adi");
        EXPECT_EQ(opened.records, 0);
        tw::ConvReport report;
        tw::NoProgress progress;
        const tw::ConvCounts c = tw::RunL2h(ws, progress, report);
        EXPECT_EQ(c.converted, 0);
        EXPECT_EQ(twtest::ReadBytes(dir / "empty.csv"), "");
        ASSERT_EQ(report.entries().size(), 2u);
        EXPECT_EQ(report.entries()[0].reason, tw::msg::L2hNoQso());
        EXPECT_EQ(report.entries()[1].reason, tw::msg::JarlSeedInUse());
        // The same two facts are also kept as notice ids, in the order of the entries, so code can
        // act on them without comparing message texts.
        EXPECT_EQ(report.notices(),
                  (std::vector<tw::Notice>{{tw::NoticeId::NoQsoFound}, {tw::NoticeId::SeedLeagueMaster}}));
    }
}

TEST(L2hPieces, SmallPiecesOnSeveralThreadsGiveTheOutputAndReportOfOne) {
    // Pieces of 64 bytes cut records everywhere: in values whose length
    // covers "<EOR>", in values counted in characters, in the header.
    const std::string logger32 = twtest::ReadBytes(twtest::FixturePath("adif_in/logger32.adi"));
    const std::string n1mm = twtest::ReadBytes(twtest::FixturePath("adif_in/n1mm_utf8.adi"));
    // The declared 40 bytes are 1 + 5 + 8 + 5 + 12 + 8 = 39 up to the end of the inner date, plus
    // the "<" of the last <EOR>. A reader that looked for end tags without minding lengths would
    // take EVIL1 for a record.
    const std::string cover = "<COMMENT:40>x<EOR><CALL:5>EVIL1<QSO_DATE:8>20200101<EOR>";
    std::string many, ascii;
    for (int i = 0; i < 30; ++i) {
        // Copies 0, 3, 6 and so on lose everything up to and including <EOH> (5 bytes). The others
        // keep their header, which then lies in the middle of the text.
        many += (i % 3 ? n1mm : n1mm.substr(n1mm.find("<EOH>") + 5)) + "<CALL:6>JA1XYZ" + cover.substr(0, 12 + i % 5) +
                cover.substr(12 + i % 5) + "<QSO_DATE:8>20240101<TIME_ON:4>0100 <EOR>\r\n";
        // Each of these records is 56 bytes, so the 30 of them make 1680 bytes of plain ASCII:
        // more than 26 pieces of 64 bytes go by before the first UTF-8 sequence can appear.
        ascii += "<CALL:6>JA1XYZ<QSO_DATE:8>20240101<TIME_ON:4>0100<EOR>\r\n";
    }
    struct Case {
        const char* name;
        std::string text;
        Options options;
    };
    const Case cases[] = {
        {"logger32 JST", logger32 + logger32 + logger32, {1, 1, 0, 0, "1"}},
        {"UTF-8 with character counts", many, {3, 1, 1, 1, "1"}},
        // The start is ASCII (read as CP932) until UTF-8 comes: converted again.
        {"UTF-8 after an ASCII start", ascii + many, {0, 0, 0, 0, "1"}},
    };
    // Puts the counts behind the report lines, so one comparison covers both and a failure prints
    // them together.
    auto lines = [](const L2hResult& r) {
        std::vector<std::string> out = r.report.Lines();
        out.push_back(std::to_string(r.counts.input) + " in, " + std::to_string(r.counts.converted) + " out");
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tw::SetWorkShapeForTest(1, std::size_t{1} << 24);  // one piece: the whole file on one thread
        const L2hResult one = ConvertBytes("in.adi", c.text, c.options);
        tw::SetWorkShapeForTest(4, 64);
        const L2hResult pieces = ConvertBytes("in.adi", c.text, c.options);
        // The work shape is not tied to an object and outlives this loop. It is put back before
        // the checks, or later tests would run with 64-byte pieces on four threads.
        tw::SetWorkShapeForTest(0, 0);
        EXPECT_EQ(pieces.output, one.output);
        EXPECT_EQ(lines(pieces), lines(one));
        // Guards against an empty success: two runs that both wrote nothing would also be equal.
        EXPECT_GE(one.counts.converted, 30);
    }
}

TEST(L2hRun, OpenSetsTheStateForTheAdifInput) {
    twtest::TempDir dir;
    twtest::WriteBytes(dir / "Log.2024" / "my.log.adi",
                       "<EOH><CALL:5>W1AAA<EOR><CALL:5>W1BBB<EOR><CALL:5>W1CCC<EOR>");  // one line, three records
    tw::Workspace ws(dir.path());
    // Both options start at a value other than 0, so the zeros checked below can only come from
    // the open.
    ws.settings.Op_1 = 2;
    ws.settings.Op_2 = 2;
    const tw::AdifOpenResult r = tw::OpenAdif(ws, dir / "Log.2024" / "my.log.adi");
    EXPECT_EQ(r.records, 3);
    EXPECT_EQ(ws.state.InCount, 3);
    // Only the last extension is replaced: the dots in the folder name and in "my.log" stay.
    EXPECT_EQ(ws.state.OutPath, dir / "Log.2024" / "my.log.csv");
    EXPECT_EQ(ws.state.InType, "adi");
    EXPECT_EQ(ws.state.CsvKind, "csv_new");
    EXPECT_EQ(ws.settings.Op_1, 0);
    EXPECT_EQ(ws.state.TimeMode, "None");
    EXPECT_EQ(ws.settings.Op_2, 0);
    EXPECT_EQ(r.description, S(u8"Logger32の ADIF形式のファイルから\r\nHamlog にて読み込み可能なcsv形式に変換します。 "));
    // The encoding detection found is kept for the conversion; a chosen one is the setting's.
    EXPECT_EQ(ws.state.InEncoding, "cp932");
    EXPECT_EQ(tw::L2hJob::FromWorkspace(ws).encoding, tw::AdifEncoding::Cp932);
    // Two characters of three bytes each match the declared length of 6, so the file is valid
    // UTF-8 with multi-byte text, which is what detection goes by.
    twtest::WriteBytes(dir / "utf8.adi", "<EOH><CALL:5>W1AAA<NAME:6>\xe5\xb1\xb1\xe7\x94\xb0<EOR>");
    tw::OpenAdif(ws, dir / "utf8.adi");
    EXPECT_EQ(ws.state.InEncoding, "utf-8");
    EXPECT_EQ(tw::L2hJob::FromWorkspace(ws).encoding, tw::AdifEncoding::Utf8);
    // With an encoding chosen in the settings nothing is detected: InEncoding is emptied, and the
    // job takes cp932 although this file holds UTF-8.
    ws.settings.input_encoding = "cp932";
    tw::OpenAdif(ws, dir / "utf8.adi");
    EXPECT_EQ(ws.state.InEncoding, "");
    EXPECT_EQ(tw::L2hJob::FromWorkspace(ws).encoding, tw::AdifEncoding::Cp932);
    ws.settings.input_encoding = "auto";
    // Brings InCount back to 3 for the check after the refused open. Both utf8.adi and x.csv hold
    // a single record, so a count of 1 there would show that the refusal had changed the state.
    tw::OpenAdif(ws, dir / "Log.2024" / "my.log.adi");

    // An ADIF file named .csv would be its own output: refused, state kept.
    twtest::WriteBytes(dir / "x.csv", "<CALL:5>W1AAA<EOR>");
    EXPECT_THROW_MSG(tw::OpenAdif(ws, dir / "x.csv"), tw::msg::OutputIsInput());
    EXPECT_EQ(ws.state.InCount, 3);
}

TEST(L2hRun, AFailedRunKeepsThePreviousOutput) {
    twtest::TempDir dir;
    MakeHome(dir / "home");
    twtest::WriteBytes(dir / "a.adi", "<CALL:5>W1AAA<QSO_DATE:8>20240101<TIME_ON:4>0000<EOR>");
    twtest::WriteBytes(dir / "a.csv", "old output\r\n");
    tw::Workspace ws(dir / "home");
    tw::OpenAdif(ws, dir / "a.adi");
    // Removed only after the open has succeeded, so the failure falls inside RunL2h, at a point
    // where the old output could already be at risk.
    fs::remove(dir / "home" / "dxcc_hl.dat");  // the reference tables cannot be built
    tw::ConvReport report;
    tw::NoProgress progress;
    EXPECT_THROW_MSG(tw::RunL2h(ws, progress, report), tw::msg::CannotOpenFile());
    EXPECT_EQ(twtest::ReadBytes(dir / "a.csv"), "old output\r\n");
}

TEST(L2hRun, ModeResultsOverThreeBytesAreLookedUpAgain) {
    twtest::TempDir dir;
    MakeHome(dir / "home");
    twtest::WriteBytes(dir / "a.adi", "<CALL:5>W1AAA<QSO_DATE:8>20240101<TIME_ON:4>0000<MODE:6>BPSK31<EOR>\r\n"
                                      "<CALL:5>W1AAB<QSO_DATE:8>20240101<TIME_ON:4>0001<MODE:5>JT65B<EOR>\r\n");
    tw::Workspace ws(dir / "home");
    tw::OpenAdif(ws, dir / "a.adi");
    auto tables = std::make_shared<tw::ConversionTables>();
    // Traced for the first record: BPSK31 gives PSK31, which is 5 bytes and so over three; looked
    // up again it gives PSK, which fits. The PSK31 row stands first on purpose, so the second
    // lookup has to start again from the top of the table.
    tables->mode = {{"1", "PSK31", "PSK"}, {"2", "BPSK31", "PSK31"}};
    ws.tables = tables;
    tw::ConvReport report(dir / "a.adi");
    tw::NoProgress progress;
    tw::RunL2h(ws, progress, report);
    const std::string csv = twtest::ReadBytes(dir / "a.csv");
    EXPECT_NE(csv.find("\"PSK\""), std::string::npos) << csv;
    // "PSK3" is what cutting PSK31 to four bytes would leave, so its absence shows that the second
    // lookup came before the cut.
    EXPECT_EQ(csv.find("PSK3"), std::string::npos) << csv;
    // A mode over 4 bytes with no row is still cut to the column and reported.
    ASSERT_EQ(report.entries().size(), 2u);
    EXPECT_EQ(report.entries()[0].record, 2);
    EXPECT_EQ(report.entries()[0].reason, tw::msg::L2hFieldCut("Mode", 4));
    EXPECT_EQ(report.entries()[1].reason, tw::msg::JarlSeedInUse());
}

TEST(L2hRemarks, JoinRulesAndPlacements) {
    tw::AdifQso q;
    // The zone and county fields already carry their labels here. ComposeL2hRemarks joins them and
    // adds no label except was_moji before the state.
    q.QSL_VIA = "@JA1ZZZ";
    q.CQZ = "CQZ:25";
    q.ITUZ = "ITUZ:45";
    q.STATE = "HI";
    q.CNTY = "CNTY:HI,HONOLULU";
    tw::L2hRemarkOptions o;
    o.was_moji = "WAS=";
    struct Case {
        bool chk9;
        std::int16_t op2;
        bool chk10;
        const char* r1;
        const char* r2;
    };
    // chk9 decides whether the state is written at all, op2 where it goes (1 is the second remark,
    // 0 and 2 the first) and chk10 whether was_moji stands before it. In the second remark the
    // bare state comes before the county, the marked one after it.
    const Case cases[] = {
        {false, 0, false, "@JA1ZZZ  CQZ:25 ITUZ:45", "CNTY:HI,HONOLULU"},
        {true, 0, false, "@JA1ZZZ  CQZ:25 ITUZ:45 HI", "CNTY:HI,HONOLULU"},
        {true, 0, true, "@JA1ZZZ  CQZ:25 ITUZ:45 WAS=HI", "CNTY:HI,HONOLULU"},
        {true, 1, false, "@JA1ZZZ  CQZ:25 ITUZ:45", "HI CNTY:HI,HONOLULU"},
        {true, 1, true, "@JA1ZZZ  CQZ:25 ITUZ:45", "CNTY:HI,HONOLULU WAS=HI"},
        {true, 2, true, "@JA1ZZZ  CQZ:25 ITUZ:45 WAS=HI", "CNTY:HI,HONOLULU"},
    };
    for (const auto& c : cases) {
        o.check9 = c.chk9;
        o.option2 = c.op2;
        o.check10 = c.chk10;
        const tw::L2hRemarks r = tw::ComposeL2hRemarks(q, o);
        EXPECT_EQ(r.Rmks1, c.r1) << c.chk9 << c.op2 << c.chk10;
        EXPECT_EQ(r.Rmks2, c.r2) << c.chk9 << c.op2 << c.chk10;
    }

    // Japan drops the zones: a JCC (or DXCC 339) is enough.
    o = {};
    // The options were just cleared, so the state is gone as well. With the zones dropped only the
    // manager is left, without the two blanks that otherwise follow it.
    tw::AdifQso ja = q;
    ja.DXCC = "339";
    EXPECT_EQ(tw::ComposeL2hRemarks(ja, o).Rmks1, "@JA1ZZZ");

    // Band memo placements 3 and 4 and an unknown one.
    tw::AdifQso b;
    b.CNTY = "CNTY:X";
    // The three placements share one record: 3 puts the memo before the county, 4 after it, and an
    // unknown value leaves it out without touching the county.
    b.band_row = true;
    b.band_memo = "Band=2m";
    b.band_place = "3";
    EXPECT_EQ(tw::ComposeL2hRemarks(b, o).Rmks2, "Band=2m CNTY:X");
    b.band_place = "4";
    EXPECT_EQ(tw::ComposeL2hRemarks(b, o).Rmks2, "CNTY:X Band=2m");
    b.band_place = "5";
    EXPECT_EQ(tw::ComposeL2hRemarks(b, o).Rmks2, "CNTY:X");
}

}  // namespace

// One rule for L->H's JCC and N1MM's exchange: single-byte power letters go,
// the trail byte of a double-byte character ("？" is 81 48) stays.
TEST(PowerLetters, OnlySingleByteLettersGo) {
    EXPECT_EQ(tw::WithoutPowerLetters("1001H"), "1001");
    // The letters go wherever they stand, not only at the end: M, P and L are taken out and the
    // digits close up to 1001.
    EXPECT_EQ(tw::WithoutPowerLetters("M10P01L"), "1001");
    // 0x48 is also the code of "H", so a plain byte-by-byte removal would tear the double-byte
    // character apart. Only the "H" after 12 and the last "P" go.
    EXPECT_EQ(tw::WithoutPowerLetters("12H\x81\x48P"), "12\x81\x48");
    // Lower-case letters are not power letters here and stay.
    EXPECT_EQ(tw::WithoutPowerLetters("12h"), "12h");
}
