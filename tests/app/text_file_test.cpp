#include "app/ansi.h"
#include "app/codec.h"
#include "app/conv_report.h"
#include "app/text_file.h"

#include <gtest/gtest.h>

#include <random>
#ifdef _WIN32
#include <share.h>
#endif

#include "app/error.h"
#include "app/messages.h"
#include "app/platform.h"
#include "support/expect_error.h"
#include "support/test_support.h"

using namespace tw;
namespace fs = std::filesystem;

TEST(TextFile, LineEndsCrLfCrOrLf) {
    twtest::TempDir dir;
    // CRLF counts as one line end, so the two in a row after d give a single empty line, not
    // three.
    const std::string bytes = "a\r\nb\rc\nd\r\n\r\ne";
    const std::vector<std::string> want = {"a", "b", "c", "d", "", "e"};
    EXPECT_EQ(SplitLines(bytes), want);
    twtest::WriteBytes(dir / "t.txt", bytes);
    LineReader r(dir / "t.txt");
    std::vector<std::string> got;
    std::string line;
    while (r.Next(line)) got.push_back(line);
    EXPECT_EQ(got, want);
    // The number counts lines handed out, the empty one included.
    EXPECT_EQ(r.lineNumber(), 6);
    // Empty input has no lines at all, and a final line end, as in the next check, does not open
    // another empty line.
    EXPECT_TRUE(SplitLines("").empty());
    EXPECT_EQ(SplitLines("x\r\n"), std::vector<std::string>{"x"});
}

TEST(TextFile, LineReaderHandlesLinesLongerThanItsBufferAndCrLfAcrossReads) {
    twtest::TempDir dir;
    // A CR at the end of one 64 KiB read and its LF at the start of the next.
    std::string first(65535, 'x');
    // 300000 bytes is more than four reads of 65536, so this line has to be pieced together from
    // several buffers.
    const std::string big(300000, 'y');
    twtest::WriteBytes(dir / "t.txt", first + "\r\n" + big + "\nz");
    LineReader r(dir / "t.txt");
    std::string line;
    ASSERT_TRUE(r.Next(line));
    EXPECT_EQ(line, first);
    ASSERT_TRUE(r.Next(line));
    EXPECT_EQ(line, big);
    ASSERT_TRUE(r.Next(line));
    EXPECT_EQ(line, "z");
    EXPECT_FALSE(r.Next(line));
}

TEST(TextFile, LineReaderAgreesWithSplitLinesWhereverTheLineEndsFall) {
    // Line ends at every offset within the eight-byte steps of the scan,
    // CP932 bytes and bytes next to CR and LF in value among them.
    twtest::TempDir dir;
    // The fixed seed gives the same files on each run, so the round number printed on failure is
    // enough to repeat it.
    std::mt19937 rng(7);
    const char pieces[] = {'a', '\r', '\n', '\x0c', '\x0e', '\x8d', '\x8a', ' '};
    for (int round = 0; round < 50; ++round) {
        std::string bytes;
        const std::size_t n = rng() % 200;
        // Even rounds draw from the first three pieces only, which packs line ends closely; odd
        // rounds use all eight.
        for (std::size_t i = 0; i < n; ++i) bytes += pieces[rng() % (round % 2 ? 8 : 3)];
        twtest::WriteBytes(dir / "t.txt", bytes);
        LineReader r(dir / "t.txt");
        std::vector<std::string> got;
        std::string line;
        while (r.Next(line)) got.push_back(line);
        EXPECT_EQ(got, SplitLines(bytes)) << round;
    }
}

TEST(TextFile, RunsOfWholeLinesAgreeWithSplitLinesWhateverTheirSize) {
    // The runs a piece reader takes end at line ends only (a CR LF is never
    // cut, a CR at a run's end waits for the next byte), so their lines are
    // the file's lines; the count of the open step agrees.
    twtest::TempDir dir;
    std::mt19937 rng(11);
    const char pieces[] = {'a', '\r', '\n', 'b', 'c', '\x8d', ' ', 'd'};
    for (int round = 0; round < 60; ++round) {
        std::string bytes;
        const std::size_t n = rng() % 300;
        for (std::size_t i = 0; i < n; ++i) bytes += pieces[rng() % (round % 3 ? 8 : 3)];
        twtest::WriteBytes(dir / "t.txt", bytes);
        for (const std::size_t runBytes : {1u, 3u, 8u, 64u}) {
            LineReader r(dir / "t.txt");
            std::vector<std::string> got;
            std::string_view run;
            bool longLine = false;
            while (r.NextLines(run, runBytes, longLine)) {
                ASSERT_FALSE(longLine);
                BlockLines lines(run);
                for (std::string_view l; lines.Next(l);) got.push_back(std::string(l));
            }
            EXPECT_EQ(got, SplitLines(bytes)) << round << " " << runBytes;
        }
        EXPECT_EQ(CountFileLines(dir / "t.txt"), static_cast<std::int32_t>(SplitLines(bytes).size()) +
                                                     (bytes.empty() || bytes.back() == '\r' || bytes.back() == '\n' ? 1 : 0))
            << round;
    }
}

TEST(TextFile, ALargeFileIsCountedInPartsAsInOnePass) {
    // Over 16 MiB the count runs in parts on several threads; CR, LF and CR LF
    // fall on every side of the parts' edges.
    twtest::TempDir dir;
    std::mt19937 rng(5);
    std::string bytes;
    const char* ends[] = {"\r", "\n", "\r\n"};
    while (bytes.size() < (std::size_t{17} << 20)) bytes.append(rng() % 40, 'x').append(ends[rng() % 3]);
    bytes += '\r';
    twtest::WriteBytes(dir / "big.txt", bytes);
    EXPECT_EQ(CountFileLines(dir / "big.txt"), static_cast<std::int32_t>(SplitLineViews(bytes).size()) + 1);
}

TEST(TextFile, MissingInputIsAClearError) {
    twtest::TempDir dir;
    try {
        LineReader r(dir / "nope.csv");
        // Reached only if the constructor did not throw.
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), twtest::S(u8"ファイルを開けません"));
        EXPECT_EQ(e.file(), dir / "nope.csv");
    }
}

TEST(TextFile, OutputAppearsOnlyWhenComplete) {
    twtest::TempDir dir;
    const fs::path target = dir / "out.adi";
    twtest::WriteBytes(target, "previous");
    {
        OutputFile out(target);
        out.WriteLine("new");
        EXPECT_EQ(twtest::ReadBytes(target), "previous");  // not yet
        // destroyed without Commit: a failed run
    }
    EXPECT_EQ(twtest::ReadBytes(target), "previous");
    // A default-made directory_iterator is the end, so the distance is the number of entries: 1
    // means just out.adi.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);  // no temp left
    {
        OutputFile out(target);
        out.WriteLine("new");
        out.Commit();
    }
    EXPECT_EQ(twtest::ReadBytes(target), "new\r\n");
}

TEST(TextFile, UnwritableFolderFailsWithoutTouchingTheTarget) {
    if (!twtest::ReadOnlyFoldersEnforced()) GTEST_SKIP() << "folder permissions do not apply here";
    twtest::TempDir dir;
    // Written before the folder loses its write permission; afterwards this would fail too.
    twtest::WriteBytes(dir / "ro" / "out.csv", "keep");
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW_MSG(WriteFileAtomic(dir / "ro" / "out.csv", "x"), msg::CannotWriteFileBecause(FileFault::ReadOnly));
    EXPECT_EQ(twtest::ReadBytes(dir / "ro" / "out.csv"), "keep");
}

// A Unicode name outside CP932 (鷗) in a folder with a blank is written and read back.
TEST(TextFile, NamesOutsideTheCodePage) {
    twtest::TempDir dir;
    const fs::path file = dir / "ハムログ 鷗" / PathFromUtf8("出力_鷗.adi");
    fs::create_directories(file.parent_path());
    WriteFileAtomic(file, "x\r\n");
    EXPECT_EQ(ReadFileBytes(file), "x\r\n");
    EXPECT_EQ(tw::PathToUtf8(file.filename()), "出力_鷗.adi");
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

#ifdef _WIN32
// Another program holding the output open (without sharing deletion) stops the
// replace: the message says the file is in use, the old output stays, no work
// file is left.
TEST(TextFile, OutputHeldOpenByAnotherProgramIsNamedInUse) {
    twtest::TempDir dir;
    const fs::path target = dir / "out.adi";
    twtest::WriteBytes(target, "previous");
    std::FILE* holder = _wfsopen(target.c_str(), L"rb", _SH_DENYWR);
    // Without the open handle the replace would meet no obstacle and the test would prove nothing.
    ASSERT_NE(holder, nullptr);
    try {
        WriteFileAtomic(target, "new");
        // ADD_FAILURE records the failure and carries on, so the fclose below still runs; FAIL
        // would return with the file held open.
        ADD_FAILURE() << "the replace went through";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), msg::CannotWriteFileBecause(FileFault::InUse));
        EXPECT_EQ(e.file(), target);
    }
    std::fclose(holder);
    EXPECT_EQ(twtest::ReadBytes(target), "previous");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}
#endif

TEST(TextFile, OutputEqualToInputIsRefused) {
    twtest::TempDir dir;
    twtest::WriteBytes(dir / "log.csv", "x");
    // The extra "." makes the two paths differ as text though they lead to the same file, so
    // comparing spellings would not be enough.
    EXPECT_THROW_MSG(EnsureNotSameFile(dir / "log.csv", dir / "." / "log.csv"), msg::OutputIsInput());
    EXPECT_NO_THROW(EnsureNotSameFile(dir / "log.csv", dir / "log.adi"));
}

TEST(TextFile, FindsDataFilesWithoutRegardToCase) {
    twtest::TempDir dir;
    twtest::WriteBytes(dir / "band_tbl.ini", "x");
    // Compares the files, not their names, so the check holds whichever spelling of the path is
    // returned.
    EXPECT_TRUE(fs::equivalent(FindFileNoCase(dir.path(), "Band_tbl.ini"), dir / "band_tbl.ini"));
    EXPECT_FALSE(FileExistsNoCase(dir.path(), "Mode_tbl.ini"));
}

TEST(TextFile, TempFileIsRemoved) {
    twtest::TempDir dir;
    fs::path p;
    {
        TempFile t(dir.path(), "csv_temp");
        // Kept outside the scope because t, and its path with it, is gone when the removal is
        // checked.
        p = t.path();
        EXPECT_TRUE(fs::exists(p));
    }
    EXPECT_FALSE(fs::exists(p));
}

TEST(ConvReport, PooledReasonsKeepOrderKindsAndLinesInCopies) {
    tw::ConvReport copy;
    {
        // The report is destroyed before the copy is looked at, so a copy that still pointed into
        // the original's reasons would be caught.
        tw::ConvReport report("dir/log.all");
        // Odd numbers share one text and even ones cycle through "even 0", "even 2" and so on to
        // "even 8": 1000 warnings with only six different reasons.
        for (int i = 1; i <= 1000; ++i) report.Warn(i, i % 2 ? "odd" : "even " + std::to_string(i % 10));
        report.Skip(1001, "odd");
        report.Note({tw::NoticeId::NoQsoFound});
        copy = report;
    }
    // 1000 warnings, one skip and one note.
    ASSERT_EQ(copy.entries().size(), 1002u);
    EXPECT_EQ(copy.warnings(), 1000);
    EXPECT_EQ(copy.skipped(), 1);
    // Entry 3 is the fourth warning, i = 4, hence "even 4".
    EXPECT_EQ(copy.entries()[3].reason, "even 4");
    EXPECT_EQ(copy.entries()[1000].kind, tw::ReportEntry::Kind::Skipped);
    EXPECT_EQ(copy.Line(copy.entries()[0]), "log.all record 1: warning: odd");
    EXPECT_EQ(copy.Line(copy.entries()[1000]), "log.all record 1001: odd");
    EXPECT_EQ(copy.Lines().back(), tw::msg::L2hNoQso());
    EXPECT_EQ(copy.notices(), std::vector<tw::Notice>{tw::Notice{tw::NoticeId::NoQsoFound}});

    // Printed in UTF-8: the same lines as converting each whole line.
    tw::ConvReport jp(fs::path(u8"ログ.adi"));
    jp.Warn(3, tw::Utf8ToCp932(twtest::S(u8"コードがありません")));
    jp.Skip(0, "x");
    // The same reason as record 3 with a different one in between, so a reason met again must
    // still print in full and in its place.
    jp.Warn(4, tw::Utf8ToCp932(twtest::S(u8"コードがありません")));
    std::string want, got;
    for (const auto& l : jp.Lines()) want += tw::Cp932ToUtf8(l) + "\n";
    // The pieces are joined before comparing, so the test does not depend on how the writer
    // divides its output.
    jp.WriteUtf8Lines([&](std::string_view b) { got += b; });
    EXPECT_EQ(got, want);
}
