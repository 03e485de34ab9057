// The H->L and eQSL conversions of a small hand-written HAMLOG log, from CSV
// and from a Hamlog.hdb holding the same records, against golden ADIF files.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "adif_out/adif_convert.h"
#include "commands/conversion.h"
#include "adif_out/adif_enums.h"
#include "adif_out/fixture_tables.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/text_file.h"
#include "app/workspace.h"
#include "hamlog/hdb_builder.h"
#include "hamlog/input_open.h"
#include "support/expect_error.h"
#include "support/test_support.h"

using namespace tw;
using twtest::S;

namespace {

using SettingsEdit = std::function<void(Settings&)>;

// Convert applies these before a test's own edit, so an edit lists only what differs. Op_2 in
// particular starts at 2, not 0.
void Defaults(Settings& s) {  // what a new settings file holds
    s.Chk_1 = s.Chk_2 = 1;
    s.Op_1 = s.Op_2 = 2;
    s.was_moji = "WAS=";
}

struct Result {
    std::string adif;
    ConvCounts counts;
    ConvReport report;
};

// Calls the four conversion functions directly and not through RunAdifConversion, so the small
// fixture tables can be handed in and the workspace folder needs no data files.
Result Convert(const std::filesystem::path& input, AdifLayout layout, const SettingsEdit& edit = {}) {
    twtest::TempDir dir;
    Workspace ws(dir.path());
    Defaults(ws.settings);
    if (input.extension() == ".hdb")
        OpenHamlogDb(ws, input);
    else
        OpenHamlogCsv(ws, input);
    // The edit has to come after the defaults, which would overwrite it, and before MakeAdifJob,
    // which builds the job from the workspace.
    if (edit) edit(ws.settings);
    // Replaces whatever output path the open chose, so that a run on a file in the fixture folder
    // writes to the temporary folder.
    ws.state.OutPath = dir / "out.adi";
    const AdifJob job = MakeAdifJob(ws, layout);
    const RefTables ref = twtest::FixtureRefTables();
    const ConversionTables tables = twtest::FixtureConversionTables();
    NoProgress progress;
    Result r;
    r.report.setFile(input);
    // The choice goes by the type the open recorded, not by the extension again. The eQSL
    // functions take no reference tables, hence the shorter argument lists.
    if (ws.state.InType == "hdb")
        r.counts = layout == AdifLayout::H2l ? ConvertHamlogDbToAdif(job, tables, ref, progress, r.report)
                                             : ConvertHamlogDbToEqsl(job, tables, progress, r.report);
    else
        r.counts = layout == AdifLayout::H2l ? ConvertHamlogCsvToAdif(job, tables, ref, progress, r.report)
                                             : ConvertHamlogCsvToEqsl(job, tables, progress, r.report);
    // Read here because the folder is local to this function; the caller gets the bytes.
    r.adif = twtest::ReadBytes(dir / "out.adi");
    return r;
}

std::string Golden(const char* name) { return twtest::ReadBytes(twtest::FixturePath(std::string("adif_out/") + name)); }

std::filesystem::path LogCsv() { return twtest::FixturePath("adif_out/log.csv"); }

// The records of log.csv as a Hamlog.hdb (split here by the plain "," framing of
// that file, not by the reader under test).
std::string LogAsHdb() {
    std::vector<twtest::HdbRecord> recs;
    for (const auto& line : SplitLines(twtest::ReadBytes(LogCsv()))) {
        std::vector<std::string> v;
        // Takes off the first and last quote of the row, which leaves values parted by "," with
        // its quotes. This relies on each value of log.csv being quoted and on none containing
        // that three-character separator.
        std::string body = line.substr(1, line.size() - 2);
        std::size_t p = 0;
        for (;;) {
            // For a row "A","B" the body is A","B: the separator is found at 1, the value A is
            // taken, and p moves to 4, where B begins. With no further separator the rest of the
            // body is the last value.
            const auto q = body.find("\",\"", p);
            v.push_back(body.substr(p, q == std::string::npos ? std::string::npos : q - p));
            if (q == std::string::npos) break;
            p = q + 3;
        }
        twtest::HdbRecord r;
        // Two portable calls are stored split, one suffix without its slash and one with it. Both
        // must come out as in the CSV, since the same golden files are used for both inputs.
        const std::string& call = v[0];
        if (call == "JA3XYZ/3")
            twtest::SetCallSplit(r, "JA3XYZ", "3");  // suffix without "/"
        else if (call == "JA6ABC/6")
            twtest::SetCallSplit(r, "JA6ABC", "/6");
        else
            twtest::SetCallLeftAligned(r, call);
        // A four-digit year loses its first two digits, so "2024/11/03" becomes "24/11/03" and the
        // fixed offsets 0, 3 and 6 below fit both forms.
        std::string date = v[1].size() == 10 ? v[1].substr(2) : v[1];
        r.century = 20;
        r.year = std::stoi(date.substr(0, 2));
        r.month = std::stoi(date.substr(3, 2));
        r.day = std::stoi(date.substr(6, 2));
        r.hour = std::stoi(v[2].substr(0, 2));
        r.minute = std::stoi(v[2].substr(3, 2));
        // The sixth character of the time is the zone letter: "10:12U" is stored as UTC, any other
        // letter as not UTC.
        r.utc = v[2][5] == 'U';
        r.his = v[3];
        r.my = v[4];
        r.freq = v[5];
        r.mode = v[6];
        r.code = v[7];
        r.gl = v[8];
        r.qsl = v[9];
        r.name = v[10];
        r.qth = v[11];
        r.rmk1 = v[12];
        r.rmk2 = v[13];
        r.flag = static_cast<std::uint16_t>(std::stoi(v[14]));
        recs.push_back(r);
    }
    twtest::HdbRecord deleted;
    deleted.deleted = true;
    // Placed after the third record, inside the log, so that a reader which stopped at a deleted
    // record or failed to step over it would lose or shift the ones behind it. The file then has
    // ten records, nine of them live.
    recs.insert(recs.begin() + 3, deleted);
    return twtest::BuildHdb(recs);
}

// Goes on top of Defaults, so Chk_1, Chk_2, Op_1 and Op_2 keep their default values in the runs
// that use it.
void AllOptions(Settings& s) {
    s.Chk_5 = s.Chk_6 = 1;  // full-width remarks into the comment
    s.Chk_8 = 1;            // half-width names
    s.Chk_9 = 1;            // US states, both remarks, marker and free search
    s.Chk_11 = 1;
    s.Chk_14 = 1;           // "$DX" of P5/4L4FN
    s.Chk_16 = "1";         // QTH
}

}  // namespace

TEST(ConversionGolden, H2lFromCsvUnderOptionSets) {
    struct Case {
        const char* golden;
        SettingsEdit edit;
        std::int64_t converted;
    } cases[] = {
        {"h2l_default.adi", {}, 9},
        {"h2l_options.adi", AllOptions, 9},
        {"h2l_check4.adi", [](Settings& s) { s.Chk_4 = s.Chk_3 = 1; }, 4},
        {"h2l_check3.adi", [](Settings& s) { s.Chk_3 = 1; }, 5},
    };
    for (const auto& c : cases) {
        // The input count stays 9 even where an option lets only 4 or 5 rows through. Rows left
        // out by an option are a choice and not a problem, so the report must stay empty in each
        // case.
        const Result r = Convert(LogCsv(), AdifLayout::H2l, c.edit);
        EXPECT_EQ(r.adif, Golden(c.golden)) << c.golden;
        EXPECT_EQ(r.counts.input, 9) << c.golden;
        EXPECT_EQ(r.counts.converted, c.converted) << c.golden;
        EXPECT_TRUE(r.report.empty()) << c.golden;
    }
}

TEST(ConversionGolden, StateSourceOptions) {
    // W1AW carries "WAS=CT" in Rmks1 only, KH6XX "HI" in both remarks.
    auto states = [](int op2, bool check10) {
        const Result r = Convert(LogCsv(), AdifLayout::H2l, [&](Settings& s) {
            s.Chk_9 = 1;
            s.Op_2 = static_cast<std::int16_t>(op2);
            s.Chk_10 = check10 ? 1 : 0;
        });
        // Collects the two letters behind each <STATE:2> tag, which is 9 characters long, in
        // output order with a blank after each. "CT HI " therefore means two records with a state,
        // W1AW before KH6XX.
        std::string found;
        for (std::size_t p = r.adif.find("<STATE:2>"); p != std::string::npos; p = r.adif.find("<STATE:2>", p + 1))
            found += r.adif.substr(p + 9, 2) + " ";
        return found;
    };
    EXPECT_EQ(states(0, true), "CT ");     // marker search in Rmks1: KH6XX has no marker there
    EXPECT_EQ(states(0, false), "CT HI "); // free search in Rmks1 finds "HI" of "ALOHA HI"
    // W1AW has its marker in the first remark only, so it gets no state here, while KH6XX does
    // have one in the second.
    EXPECT_EQ(states(1, true), "HI ");     // Rmks2 only
    // Both remarks are searched: CT is found in the first remark of W1AW and HI in the second of
    // KH6XX, the sum of the two marker searches above.
    EXPECT_EQ(states(2, true), "CT HI ");
}

TEST(ConversionGolden, EqslFromCsv) {
    EXPECT_EQ(Convert(LogCsv(), AdifLayout::Eqsl).adif, Golden("eqsl_default.adi"));
    // Check7 marks portable calls; the CSV loop consults neither Check5 nor Check14.
    EXPECT_EQ(Convert(LogCsv(), AdifLayout::Eqsl,
                      [](Settings& s) { s.Chk_7 = s.Chk_5 = s.Chk_6 = s.Chk_14 = 1; })
                  .adif,
              Golden("eqsl_check7.adi"));
}

TEST(ConversionGolden, DatabaseGivesTheSameH2lOutputAsCsv) {
    twtest::TempDir dir;
    const auto hdb = dir / "Hamlog.hdb";
    twtest::WriteBytes(hdb, LogAsHdb());
    for (const auto& [golden, edit] : std::vector<std::pair<const char*, SettingsEdit>>{
             {"h2l_default.adi", {}}, {"h2l_options.adi", AllOptions}}) {
        // The golden files are those of the CSV test, so any difference between the two readers
        // shows up as a difference in bytes.
        const Result r = Convert(hdb, AdifLayout::H2l, edit);
        EXPECT_EQ(r.adif, Golden(golden)) << golden;
        // Nine and not ten: the deleted record does not count as input, it only leaves a note with
        // the number of such records.
        EXPECT_EQ(r.counts.input, 9);
        ASSERT_EQ(r.report.entries().size(), 1u);  // the deleted record is noted, not written
        EXPECT_EQ(r.report.entries()[0].reason, msg::DeletedRecordsSkipped(1));
    }
}

TEST(ConversionGolden, EqslDifferencesBetweenDatabaseAndCsv) {
    twtest::TempDir dir;
    const auto hdb = dir / "Hamlog.hdb";
    twtest::WriteBytes(hdb, LogAsHdb());
    // With the defaults both loops drop full-width remarks: the same output.
    EXPECT_EQ(Convert(hdb, AdifLayout::Eqsl).adif, Golden("eqsl_default.adi"));
    // The database loop keeps full-width remarks under Check5, appends "$DX"
    // under Check14 and ignores Check7; the CSV loop does the opposite.
    const SettingsEdit edit = [](Settings& s) { s.Chk_7 = s.Chk_5 = s.Chk_6 = s.Chk_14 = 1; };
    EXPECT_EQ(Convert(hdb, AdifLayout::Eqsl, edit).adif, Golden("eqsl_db_options.adi"));
    EXPECT_EQ(Convert(LogCsv(), AdifLayout::Eqsl, edit).adif, Golden("eqsl_check7.adi"));
}

// A strict reader that takes each value by the length of its tag and wants a
// separator right after it.
std::vector<std::map<std::string, std::string>> ReadByLengths(const std::string& adif) {
    // Starts with one empty record, and each <EOR> opens the next. After the last <EOR> one empty
    // record is left over, which pop_back removes, so nine ended records give 1 + 9 - 1 = 9.
    // Fields after the last <EOR> would be dropped with it.
    std::vector<std::map<std::string, std::string>> records(1);
    std::size_t p = adif.find("<EOH>");
    EXPECT_NE(p, std::string::npos);
    // The check above does not end the function, and the search below needs a valid position, so a
    // text without <EOH> returns no records.
    if (p == std::string::npos) return {};
    p += 5;
    while ((p = adif.find('<', p)) != std::string::npos) {
        const std::size_t close = adif.find('>', p);
        const std::string tag = adif.substr(p + 1, close - p - 1);
        p = close + 1;
        if (tag == "EOR") {
            records.emplace_back();
            continue;
        }
        const auto c1 = tag.find(':');
        // A tag other than EOR that has no colon makes c1 npos, and npos + 1 is 0. std::stoul then
        // gets the tag's name and throws, which fails the test.
        const std::size_t len = std::stoul(tag.substr(c1 + 1));
        records.back()[tag.substr(0, c1)] = adif.substr(p, len);
        // Jumping over the value by its length keeps a "<" inside it from being read as a tag.
        // Lengths count bytes: 大阪府 is three characters but six bytes in CP932, so a length in
        // characters would stop halfway and fail the separator check below.
        p += len;
        EXPECT_TRUE(p == adif.size() || adif[p] == ' ' || adif[p] == '<' || adif[p] == '\r') << tag;
    }
    records.pop_back();
    return records;
}

TEST(ConversionGolden, LengthsReadBackWithJapaneseText) {
    auto records = ReadByLengths(Convert(LogCsv(), AdifLayout::H2l, AllOptions).adif);
    // An ASSERT, because the indexes below need all nine records. A missing field needs no such
    // guard: operator[] on the map gives an empty string, which shows up as an ordinary mismatch.
    ASSERT_EQ(records.size(), 9u);
    EXPECT_EQ(records[0]["COMMENT"], S(u8"初QSO　ありがとう"));
    EXPECT_EQ(records[0]["QTH"], S(u8"東京都千代田区"));
    EXPECT_EQ(records[1]["QTH"], S(u8"大阪府"));
    EXPECT_EQ(records[2]["COMMENT"], S(u8"ＴＮＸ　@K7ABC QSL  OC-016"));
    EXPECT_EQ(records[2]["QSL_VIA"], "K7ABC");
    EXPECT_EQ(records[3]["COMMENT"], "WAS=CT  TNX, 73  BAND=20m");
    EXPECT_EQ(records[4]["COMMENT"], S(u8"ﾃｽﾄ$DX"));
    EXPECT_EQ(records[7]["QSO_DATE"], "19991231");
}

TEST(ConversionGolden, FrequenciesThatNameABandAndModesAdifLacks) {
    // HAMLOG's band-only texts 10, 18, 24, 1200 and 5600 lie below the ADIF
    // edges of their bands: no FREQ, BAND kept. 10.125, 1295, 7, 1.9, 10G
    // and 430 are inside. "Other" and "ABC" are written as logged and summed
    // per mode; RTY goes through the mode table.
    for (const AdifLayout layout : {AdifLayout::H2l, AdifLayout::Eqsl}) {
        const Result r = Convert(twtest::FixturePath("adif_out/band_only.csv"), layout);
        if (layout == AdifLayout::H2l) {
            EXPECT_EQ(r.adif, Golden("band_only.h2l.adi"));
        }
        const auto records = ReadByLengths(r.adif);
        ASSERT_EQ(records.size(), 11u);
        std::size_t withFreq = 0;
        for (const auto& rec : records) {
            // BAND is required in each record, FREQ is not. A frequency that is written must lie
            // inside the band written next to it.
            ASSERT_TRUE(rec.count("BAND")) << rec.at("CALL");
            if (!rec.count("FREQ")) continue;
            ++withFreq;
            EXPECT_TRUE(FreqInsideAdifBand(rec.at("FREQ"), rec.at("BAND"))) << rec.at("CALL");
        }
        // Eleven records less the five band-only ones. The same five are summed in the first line
        // of the report below.
        EXPECT_EQ(withFreq, 6u);
        std::vector<std::string> notes;
        for (const auto& e : r.report.entries()) notes.push_back(Cp932ToUtf8(r.report.Line(e)));
        // The expected lines are UTF-8, so the report's CP932 lines are converted before the
        // comparison. RTY has no line of its own because the mode table already turned it into a
        // mode ADIF knows.
        const std::vector<std::string> want = {
            "周波数がバンドのみの記録: 5 件",
            "ADIF にないモード Other: 2 件（そのまま書きました。モード表の CSV 欄に Other 、ADIF 欄に ADIF "
            "のモードを書いた行を加えると変換できます）",
            "ADIF にないモード ABC: 1 件（そのまま書きました。モード表の CSV 欄に ABC 、ADIF 欄に ADIF "
            "のモードを書いた行を加えると変換できます）",
        };
        EXPECT_EQ(notes, want);
    }
}

// Both edges belong to the band: 10.1 and 10.15 are inside 30M, 10.151 is not. Band names match in
// either case and with blanks around them, while an empty band or a text that is no number, such
// as "7.0.1", is outside and not an error.
TEST(AdifEnums, BandEdgesAndModes) {
    struct Case {
        const char* freq;
        const char* band;
        bool inside;
    } cases[] = {
        {"10", "30M", false},      {"10.1", "30M", true},    {"10.15", "30m", true},  {"10.151", "30M", false},
        {"18", "17M", false},      {"18.068", "17M", true},  {"24", "12M", false},    {"24.89", "12M", true},
        {"1200", "23CM", false},   {"1240", "23CM", true},   {"5600", "6CM", false},  {"5650", "6CM", true},
        {"1.9", "160M", true},     {"430", "70CM", true},    {"10000", "3CM", true},  {"7", "20M", false},
        {"7", "", false},          {"abc", "40M", false},    {"7.0.1", "40M", false}, {" 7.1 ", " 40M ", true},
    };
    for (const auto& c : cases) EXPECT_EQ(FreqInsideAdifBand(c.freq, c.band), c.inside) << c.freq << " " << c.band;
    // A name has to match as a whole: "40MM" begins with a known band but has no edges.
    EXPECT_FALSE(AdifBandEdges("40MM"));
    // Modes match in either case, and names such as PSK31 or "OLIVIA 8/250" count as well as the
    // main modes.
    for (const char* m : {"CW", "ssb", "FT8", "FT4", "PSK", "PSK31", "JT65", "RTTY", "USB", "OLIVIA 8/250", "C4FM"})
        EXPECT_TRUE(IsAdifMode(m)) << m;
    // RTY is not accepted here, although the conversion can map it through its mode table. "SSTV2"
    // shows that a known name with something added does not pass.
    for (const char* m : {"Other", "RTY", "", "SSTV2"}) EXPECT_FALSE(IsAdifMode(m)) << m;
}

TEST(ConversionGolden, Utf8CsvIsReadAsShiftJis) {
    twtest::TempDir dir;
    const auto file = dir / "utf8.csv";
    // The same log saved as UTF-8 with a byte-order mark and LF line ends.
    std::string text = Cp932ToUtf8(twtest::ReadBytes(LogCsv()));
    std::string lf;
    // Dropping each CR leaves LF line ends, so this one file tests the byte-order mark, the
    // encoding and the line ends together.
    for (char c : text)
        if (c != '\r') lf.push_back(c);
    twtest::WriteBytes(file, "\xEF\xBB\xBF" + lf);
    const Result r = Convert(file, AdifLayout::H2l);
    EXPECT_EQ(r.adif, Golden("h2l_default.adi"));
    ASSERT_EQ(r.report.entries().size(), 1u);
    EXPECT_EQ(r.report.entries()[0].reason, msg::Utf8InputConverted());
}

TEST(ConversionGolden, UnreadableRowsAndInvalidMomentsAreSkippedAndReported) {
    twtest::TempDir dir;
    const auto file = dir / "bad.csv";
    const std::string good = "\"JA1ABC\",\"24/05/03\",\"10:12J\",\"59\",\"59\",\"7\",\"SSB\",\"1001\",\"\",\"J\","
                             "\"\",\"\",\"\",\"\",\"0\"";
    // Seven rows: a good one, an empty one, one of three values, one with month 13, one without a
    // time, one of 16 values without quotes, and the good one again without a line end.
    twtest::WriteBytes(file, good + "\r\n\r\n\"JA1ABC\",\"24/05/03\",\"10:12J\"\r\n" +
                                 "\"JA1ABC\",\"24/13/03\",\"10:12J\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"0\"\r\n" +
                                 "\"JA1ABC\",\"24/05/03\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"0\"\r\n" +
                                 "A,24/05/03,10:12J,59,59,7,SSB,1001,,J,,,TNX,QSO,73,x\r\n" + good);
    const Result r = Convert(file, AdifLayout::Eqsl);
    // Five rows split into enough values to count as input (1, 4, 5, 6 and 7). Two of these have
    // no valid moment, which leaves three written.
    EXPECT_EQ(r.counts.input, 5);
    EXPECT_EQ(r.counts.converted, 3);
    const auto& e = r.report.entries();
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].record, 2);
    EXPECT_EQ(e[0].reason, msg::RowEmpty());
    // Record numbers are row numbers in the file: the empty row takes number 2 and the rows behind
    // it are not moved up.
    EXPECT_EQ(e[1].record, 3);
    EXPECT_EQ(e[1].reason, msg::RowTooFewValues(3));
    EXPECT_EQ(e[2].record, 4);
    EXPECT_EQ(e[2].reason, msg::InvalidDateTime("24/13/03", "10:12J"));
    EXPECT_EQ(e[3].record, 5);
    EXPECT_EQ(e[3].reason, msg::InvalidDateTime("24/05/03", ""));
    EXPECT_EQ(e[4].record, 6);
    // A value too many is only a warning: the row is still written. That is why skipped() is 4
    // although there are five entries.
    EXPECT_EQ(e[4].kind, ReportEntry::Kind::Warning);
    EXPECT_EQ(e[4].reason, msg::RowTooManyValues(16));
    EXPECT_EQ(r.report.skipped(), 4);
}

TEST(ConversionGolden, DispatchRefusesAndKeepsThePreviousOutput) {
    twtest::TempDir dir;
    // RunAdifConversion takes its tables from the workspace, so the data files have to be there,
    // unlike in the tests that go through Convert.
    twtest::CopyDataFiles(dir.path());
    Workspace ws(dir.path());
    Defaults(ws.settings);
    const auto csv = dir / "log.csv";
    twtest::WriteBytes(csv, twtest::ReadBytes(LogCsv()));
    OpenHamlogCsv(ws, csv);
    // Stands in for the result of an earlier run, so that an output opened or emptied too early
    // would be noticed.
    twtest::WriteBytes(ws.state.OutPath, "previous");

    // The input vanishes between the open and the run: the old output stays.
    std::filesystem::remove(csv);
    NoProgress progress;
    ConvReport report;
    EXPECT_THROW_MSG(RunAdifConversion(ws, AdifLayout::Eqsl, progress, report), msg::CannotOpenFile());
    EXPECT_EQ(twtest::ReadBytes(ws.state.OutPath), "previous");

    // An output path equal to the input is refused.
    twtest::WriteBytes(csv, twtest::ReadBytes(LogCsv()));
    ws.state.OutPath = csv;
    try {
        RunAdifConversion(ws, AdifLayout::Eqsl, progress, report);
        // Reached only when nothing was thrown. Without it a run that wrongly accepts this path
        // would pass the test in silence.
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), msg::OutputIsInput());
    }

    // A refused old-format file does not convert.
    const auto old = dir / "old.csv";
    // The date has no slashes and the time no colon. Opening such a file does not throw; it is the
    // run that refuses it.
    twtest::WriteBytes(old, "\"JA1ABC\",\"240503\",\"1012\"\r\n");
    OpenHamlogCsv(ws, old);
    try {
        RunAdifConversion(ws, AdifLayout::H2l, progress, report);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), msg::CsvOldFormat());
    }
}

TEST(ConversionGolden, ProgressRunsFromZeroToTheRecordCount) {
    struct Recorder final : Progress {
        // Starts at -1, a value no record count can give, so a maximum that was never set would
        // fail the check.
        std::int64_t max = -1;
        std::vector<std::int64_t> values;
        void setMaximum(std::int64_t m) override { max = m; }
        // Takes no lock, so it relies on the conversion not calling setValue from two threads at
        // once, although the rows are worked on by two.
        void setValue(std::int64_t v) override { values.push_back(v); }
    } rec;
    twtest::TempDir dir;
    Workspace ws(dir.path());
    Defaults(ws.settings);
    OpenHamlogCsv(ws, LogCsv());
    ws.state.OutPath = dir / "out.adi";
    ConvReport report;
    // One row per piece, on two threads: the bar moves with every piece taken, in input order.
    const twtest::WorkShapeScope shape(2, 1);
    ConvertHamlogCsvToEqsl(MakeAdifJob(ws, AdifLayout::Eqsl), twtest::FixtureConversionTables(), rec, report);
    EXPECT_EQ(rec.max, 10);  // nine records plus one
    // The values run from 0 to 9, the starting zero and one step for each of the nine records. The
    // maximum of 10 is not itself among them.
    ASSERT_EQ(rec.values.size(), 10u);
    for (std::int64_t k = 0; k < 10; ++k) EXPECT_EQ(rec.values[static_cast<std::size_t>(k)], k);
}
