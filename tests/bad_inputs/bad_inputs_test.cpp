// Files real users have that are broken, truncated or strange, run through the
// command line one by one (the cases are in cases.txt). Each is either refused
// with a clear message and nothing written, or converted with every skipped
// record reported; the input is never changed and no work file is left behind.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "adif_in/adif_reader.h"
#include "app/ansi.h"
#include "app/platform.h"
#include "app/text_file.h"
#include "hamlog/hamlog_csv.h"
#include "support/test_support.h"
#include "tables/conversion_tables.h"

namespace fs = std::filesystem;

namespace {

// Built from the source folder given at compile time, so the cases are found whatever the current
// folder is.
const fs::path kHere = fs::path(TW_SOURCE_DIR) / "tests" / "bad_inputs";
const std::string kPrevious = "previous output\r\n";

// One row of cases.txt. The kind "refused" expects exit code 1 and untouched outputs; any other
// expects success, and "skips" also wants a record mentioned in the error output. An input
// starting with "@" is made by the test, others are copied from the files folder. A non-empty
// expect must appear in the error output.
struct Case {
    std::string name, kind, arguments, input, expect;
};
// googletest calls this to show the parameter, so a failure names the case.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> LoadCases() {
    std::vector<Case> cases;
    std::ifstream in(kHere / "cases.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string part;
        while (std::getline(ss, part, '\t')) f.push_back(part);
        // Rows may stop early: one with only name, kind and arguments gets an empty input and
        // expect. Anything past the fifth field is dropped.
        f.resize(5);
        cases.push_back({f[0], f[1], f[2], f[3], f[4]});
    }
    return cases;
}

// Replaces every occurrence, searching from the start each time, so value must not contain key or
// the loop would not end.
std::string Substitute(std::string s, const std::string& key, const std::string& value) {
    for (std::size_t p; (p = s.find(key)) != std::string::npos;) s.replace(p, key.size(), value);
    return s;
}

// Splits at whitespace and knows no quotes, so an argument containing a blank would come apart.
std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> w;
    std::stringstream ss(s);
    std::string x;
    while (ss >> x) w.push_back(x);
    return w;
}

const std::string kQso = "<CALL:5>JA1AA<QSO_DATE:8>20240501<TIME_ON:4>1234<BAND:3>40M<MODE:2>CW<EOR>\r\n";
using twtest::WriteBytes;

// A valid ADIF file of one 50 MB line.
void WriteFiftyMegabyteLine(const fs::path& file) {
    // Whole records are added until the total reaches 52428800 bytes, so the last one is complete.
    // No line break is written, which makes the file a single line.
    const std::string rec = "<CALL:6>JA1ABC<QSO_DATE:8>20240501<TIME_ON:4>1234<BAND:3>40M<MODE:2>CW<EOR>";
    std::ofstream out(file, std::ios::binary);
    out << "<EOH>";
    for (std::size_t written = 0; written < 50u * 1024 * 1024; written += rec.size()) out << rec;
}

// The league's three lists with their column-header lines taken out.
void WriteListsWithoutHeaders(const fs::path& home) {
    const fs::path server = twtest::FixturePath("jarl/server/Japanese/A_Shiryo/A-2_jcc-jcg");
    const std::pair<const char*, const char*> lists[] = {
        {"jcc-list.txt", "JCC_DL.txt"}, {"jcg-list.txt", "JCG_DL.txt"}, {"ku-list.txt", "KU_DL.txt"}};
    for (const auto& [from, to] : lists) {
        std::string out;
        // A result of 0 means the heading text is not in the line; only such lines are kept, and
        // they are written with CRLF.
        for (const auto& l : tw::SplitLines(twtest::ReadBytes(server / from)))
            if (tw::InStr(l, twtest::S(u8"(ﾛｰﾏ字)")) == 0) out += l + "\r\n";
        twtest::WriteBytes(home / to, out);
    }
}

// The names in a folder, leaving out the derived DXCC files that every run
// that builds the reference tables writes in the program folder.
std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (n == "dxcc_2.txt" || n == "dxcc_3.txt" || n == "dx_mastL.txt" || n == "dx_mastS.txt") continue;
        names.push_back(n);
    }
    // Directory order is unspecified, so the names are sorted to make two listings comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// An output is complete and valid: ADIF reads back record by record with a
// call in each, a HAMLOG CSV row has its 15 values.
void ExpectValidOutput(const fs::path& file) {
    // A failed ASSERT leaves only this helper; the calling test goes on. Files other than .adi and
    // .csv are checked for existence alone.
    ASSERT_TRUE(fs::exists(file)) << file;
    const std::string ext = file.extension().string();
    if (ext == ".adi") {
        tw::AdifRecordReader reader(file, tw::AdifEncoding::Cp932);
        tw::ConversionTables tables;
        std::string text;
        tw::AdifQso q;
        while (reader.Next(text)) {
            tw::ParseAdifRecord(text, tables, q);
            EXPECT_TRUE(q.has_call) << file << " record " << reader.recordNumber();
        }
    } else if (ext == ".csv") {
        tw::LineReader lines(file);
        std::string line;
        while (lines.Next(line)) EXPECT_EQ(tw::SplitCsvRow(line).size(), 15u) << file << " line " << lines.lineNumber();
    }
}

class BadInput : public ::testing::TestWithParam<Case> {};

// The order of steps matters: outputs get their previous content first, then the case's own damage
// is done, then both folders are listed, and only then does the command run. Everything afterwards
// is compared with that state.
TEST_P(BadInput, RefusedOrConvertedWithSkips) {
    const Case& c = GetParam();
    if (c.name == "output-folder-read-only" && !twtest::ReadOnlyFoldersEnforced())
        GTEST_SKIP() << "folder permissions do not apply here";
    twtest::TempDir tmp;
    const fs::path home = tmp / "home";
    const fs::path dir = tmp / "work";
    twtest::CopyDataFiles(home);
    fs::create_directories(dir);
    // Runs before the listings are taken, so files that a first run creates in the program folder
    // do not count as left behind by the case.
    ASSERT_EQ(twtest::RunCli({"--home", home.string(), "check"}).code, 0);

    // The input.
    fs::path in;
    if (c.input == "@50mb-line") {
        in = dir / "big.adi";
        WriteFiftyMegabyteLine(in);
    } else if (c.input == "@17mb-record") {
        in = dir / "big.adi";
        // The declared length matches the 17000000 bytes of comment, so the record is well formed
        // and only its size is unusual. It stands between two ordinary records.
        WriteBytes(in, "<EOH>" + kQso + "<CALL:5>JA1BB<COMMENT:17000000>" + std::string(17000000, 'x') + "<EOR>" + kQso);
    } else if (c.input == "@endless-line") {
        in = dir / "endless.csv";
        // 17 MiB, or 17825792 bytes, without a single CR or LF.
        WriteBytes(in, std::string(17u << 20, '\0'));
    } else if (c.input == "@fifo") {
#ifdef _WIN32
        GTEST_SKIP() << "Windows has no FIFOs";
#else
        in = dir / "in.adi";
        // Nothing writes to this FIFO, so an ordinary blocking open for reading would wait
        // forever.
        ASSERT_EQ(::mkfifo(in.c_str(), 0666), 0);
#endif
    } else if (c.input == "@no-header-lists") {
        // The lists go into the program folder and in stays empty, which turns off the checks on
        // the input below.
        WriteListsWithoutHeaders(home);
    } else {
        in = dir / c.input;
        fs::copy_file(kHere / "files" / c.input, in);
    }
    const bool regularInput = !in.empty() && fs::is_regular_file(in);  // a FIFO is never read here
    const std::string inBytes = regularInput ? twtest::ReadBytes(in) : "";

    // The outputs this case may write, each with a previous content.
    std::vector<fs::path> outputs;
    // rfind with position 0 tests for a prefix: l2h produces CSV, the other commands ADIF.
    const fs::path out = dir / ("out" + std::string(c.arguments.rfind("l2h", 0) == 0 ? ".csv" : ".adi"));
    if (c.arguments.find("{out}") != std::string::npos) outputs.push_back(out);
    if (c.arguments.rfind("n1mm", 0) == 0)
        for (const char* e : {".csv", ".all", ".zlo"}) outputs.push_back(dir / (std::string("out") + e));
    if (c.arguments.rfind("cty", 0) == 0) outputs.push_back(home / "dxcc_hl.dat");
    if (c.arguments.rfind("jarl-build", 0) == 0) outputs.push_back(home / "JCC_JCG.mas");
    std::map<fs::path, std::string> before;
    for (const auto& o : outputs) {
        // Files that came with the program data keep their own content; only absent ones are given
        // the placeholder text.
        if (!fs::exists(o)) twtest::WriteBytes(o, kPrevious);
        before[o] = twtest::ReadBytes(o);
    }
    // Removed only now, because the check run above needs a complete program folder.
    if (c.name == "missing-data-file") fs::remove(home / "dxcc_hl.dat");
    if (c.name == "output-folder-read-only") {
        fs::create_directories(dir / "ro");
        // Read and execute let the folder be entered and listed, but no file can be created in it.
        fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    }
    const auto dirBefore = Listing(dir);
    const auto homeBefore = Listing(home);

    // Placeholders are filled in before the split into words, so the paths must be free of blanks.
    std::string args = Substitute(Substitute(Substitute(c.arguments, "{in}", in.string()), "{out}", out.string()),
                                  "{dir}", dir.string());
    std::vector<std::string> argv = {"--home", home.string()};
    for (auto& w : Words(args)) argv.push_back(w);
    const auto r = twtest::RunCli(argv);

    if (regularInput) {
        EXPECT_EQ(twtest::ReadBytes(in), inBytes) << "the input was changed";
    }
    if (!c.expect.empty()) {
        EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err;
    }
    if (c.kind == "refused") {
        EXPECT_EQ(r.code, 1) << r.err;
        // The message must name the input or out.adi. Cases without an input are exempt, and so is
        // the missing data file, where neither of them is at fault.
        if (!in.empty() && c.name != "missing-data-file") {
            EXPECT_TRUE(r.err.find(tw::PathToUtf8(in.filename())) != std::string::npos ||
                        r.err.find("out.adi") != std::string::npos)
                << "message names no file: " << r.err;
        }
        for (const auto& [o, bytes] : before) EXPECT_EQ(twtest::ReadBytes(o), bytes) << o << " was changed";
        EXPECT_EQ(Listing(dir), dirBefore) << "a file was left behind";
        if (c.name != "missing-data-file") {
            EXPECT_EQ(Listing(home), homeBefore) << "a file was left behind";
        }
    } else {
        EXPECT_EQ(r.code, 0) << r.err;
        for (const auto& o : outputs) {
            EXPECT_NE(twtest::ReadBytes(o), kPrevious) << o << " was not written";
            ExpectValidOutput(o);
        }
        if (c.kind == "skips") {
            EXPECT_NE(r.err.find(" record "), std::string::npos) << "no skipped record reported";
        }
        auto after = Listing(dir);
        // The outputs were there before the run, so they are taken out of both listings; whatever
        // still differs is a stray file or a lost one.
        for (const auto& o : outputs) after.erase(std::remove(after.begin(), after.end(), o.filename().string()), after.end());
        auto expected = dirBefore;
        for (const auto& o : outputs) expected.erase(std::remove(expected.begin(), expected.end(), o.filename().string()), expected.end());
        EXPECT_EQ(after, expected) << "a work file was left behind";
    }
    // Gives the owner write permission back so that the temporary folder can be removed.
    if (c.name == "output-folder-read-only")
        fs::permissions(dir / "ro", fs::perms::owner_all, fs::perm_options::add);
}

INSTANTIATE_TEST_SUITE_P(Files, BadInput, ::testing::ValuesIn(LoadCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // googletest allows only letters, digits and underscores in these
                             // names, so "output-folder-read-only" becomes
                             // "output_folder_read_only". Case names must stay unique after this
                             // change.
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

}  // namespace
