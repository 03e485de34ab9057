// Files under faults, made by the tests themselves: outputs that are folders,
// FIFOs or links, inputs that are pipes, writes that fail after N bytes,
// signals in the middle of a conversion, leftovers of killed runs, kept
// permissions, read-only program folders, endless lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
// POSIX leaves this declaration to the program; Spawn passes the variable on, so the child runs
// with the same environment as the tests.
extern char** environ;
#endif

#include "app/conv_report.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/platform.h"
#include "app/settings.h"
#include "app/text_file.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using twtest::S;

namespace {

const std::string kPrevious = "previous output\r\n";

// Work files of this program left in a folder.
std::vector<std::string> WorkFilesIn(const fs::path& folder) {
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        // rfind with start position 0 can match at the very front and nowhere else, so this is a
        // prefix test: ".tarnwick-12-out.tmp" counts, "my.tarnwick-12.tmp" does not. Subfolders
        // are not entered, which is why some tests call this for two folders.
        if (name.rfind(".tarnwick-", 0) == 0) left.push_back(name);
    }
    return left;
}

// A program folder with the shipped data files and an ADIF log of `records` QSOs.
struct Home {
    // Must stay the first member: home and adi are built from it in declaration order, and it is
    // destroyed after them.
    twtest::TempDir dir;
    fs::path home = dir / "home";
    fs::path adi = dir / "log.adi";
    explicit Home(std::size_t records = 3) {
        twtest::CopyDataFiles(home);
        // The number in each tag is the byte length of the value after it, so a changed value
        // needs a changed number: "JA1ABC" is 6, "20240501" is 8. One record is 77 bytes with its
        // line end, so a million of them make a log of about 77 MB.
        const std::string rec = "<CALL:6>JA1ABC<QSO_DATE:8>20240501<TIME_ON:4>1234<BAND:3>40M<MODE:2>CW<EOR>\r\n";
        std::string bytes = "<EOH>\r\n";
        // Reserving once spares the large log of the signal test repeated reallocation while
        // records are appended.
        bytes.reserve(bytes.size() + rec.size() * records);
        for (std::size_t i = 0; i < records; ++i) bytes += rec;
        twtest::WriteBytes(adi, bytes);
    }
    twtest::CliResult L2h(const std::string& out, const std::string& in) const {
        return twtest::RunCli({"--home", home.string(), "l2h", "-o", out, in});
    }
};

TEST(OutputFaults, AFolderOrFifoAsTheOutputIsRefusedAndStaysWhatItIs) {
    Home h;
    // The folder takes the very name the output should get, so the conversion cannot put a file
    // there.
    fs::create_directory(h.dir / "out.csv");
    auto r = h.L2h((h.dir.path() / "out.csv").string(), h.adi.string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("out.csv: ファイルを書き込めません (フォルダーです)"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_directory(h.dir / "out.csv"));
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no FIFO in the file system";
#else
    // Nobody reads from this FIFO. A plain open for writing would block until a reader came, so
    // the refusal has to come from looking at the file type first; otherwise the test hangs
    // instead of failing.
    ASSERT_EQ(::mkfifo((h.dir / "fifo.csv").c_str(), 0666), 0);
    r = h.L2h((h.dir.path() / "fifo.csv").string(), h.adi.string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(tw::Cp932ToUtf8(tw::msg::OutputNotRegularFile())), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_fifo(h.dir / "fifo.csv"));
    if (fs::is_character_file("/dev/null")) {  // a device, even for root
        r = h.L2h("/dev/null", h.adi.string());
        EXPECT_EQ(r.code, 1);
        // Root may rename a file over a device node, so an error code alone is not enough: the
        // node itself must still be a character device.
        EXPECT_TRUE(fs::is_character_file("/dev/null"));
    }
    EXPECT_TRUE(WorkFilesIn(h.dir.path()).empty());
#endif
}

TEST(OutputFaults, ALinkIsFollowedAndTheFileItPointsToIsReplacedInItsOwnFolder) {
    Home h;
    fs::create_directory(h.dir / "real");
    twtest::WriteBytes(h.dir / "real" / "out.csv", kPrevious);
    try {
        // The link target is relative and is resolved from the folder of the link, h.dir, not from
        // the current directory. Creating links can need a privilege, hence the skip when it
        // throws.
        fs::create_symlink(fs::path("real") / "out.csv", h.dir / "link.csv");
    } catch (const fs::filesystem_error&) {
        GTEST_SKIP() << "no symbolic links here";
    }
    const auto r = h.L2h((h.dir.path() / "link.csv").string(), h.adi.string());
    ASSERT_EQ(r.code, 0) << r.err;
    // A rename onto the link's own name would turn the link into a regular file and leave
    // real/out.csv with its old bytes. This check and the next one together rule that out.
    EXPECT_TRUE(fs::is_symlink(h.dir / "link.csv"));
    EXPECT_NE(twtest::ReadBytes(h.dir / "real" / "out.csv"), kPrevious);
    EXPECT_TRUE(WorkFilesIn(h.dir.path()).empty());
    // Both folders are searched, since a work file could be left beside the link as well as beside
    // its target.
    EXPECT_TRUE(WorkFilesIn(h.dir / "real").empty());
}

TEST(OutputFaults, AWriterThatFailsAfterNBytesKeepsThePreviousFileAndSaysWhy) {
    twtest::TempDir dir;
    twtest::WriteBytes(dir / "out.txt", kPrevious);
    // 500 lines of 10 characters are at least 5000 bytes before line ends, so a limit of 1000 is
    // reached partway through the output, after some of it was accepted.
    tw::SetWriteFaultForTest(1000);
    try {
        tw::WriteLinesAtomic(dir / "out.txt", std::vector<std::string>(500, "0123456789"));
        ADD_FAILURE() << "no error";
    } catch (const tw::Error& e) {
        EXPECT_EQ(e.file(), dir / "out.txt");  // the user's file, not the work file
        EXPECT_EQ(e.message(), tw::msg::CannotWriteFileBecause(tw::FileFault::DiskFull));
    }
    // The fault is set outside this test's own objects and would reach later writes in the same
    // process, so it is cleared before anything else is done.
    tw::SetWriteFaultForTest(std::nullopt);
    EXPECT_EQ(twtest::ReadBytes(dir / "out.txt"), kPrevious);
    EXPECT_TRUE(WorkFilesIn(dir.path()).empty());
}

TEST(OutputFaults, LongNamesAndUnresolvablePathsAreNamedForWhatTheyAre) {
    Home h;
    // 255 bytes is the longest name a folder entry takes: the work file's own name stays short.
    const std::string longName = std::string(251, 'n') + ".csv";
    auto r = h.L2h((h.dir.path() / longName).string(), h.adi.string());
    // 251 + 4 = 255 bytes for the output name. A work file name made by adding a prefix and suffix
    // to the whole of it would go over the limit and make this run fail.
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(h.dir / longName));
    // One byte more cannot be written: said so, and not taken for the input.
    r = h.L2h((h.dir.path() / (longName + "x")).string(), h.adi.string());
    EXPECT_EQ(r.code, 1);
    // A path that cannot be resolved must not compare equal to the input; the message about input
    // and output being the same file would send the user looking in the wrong place.
    EXPECT_EQ(r.err.find("入力ファイルと同じ"), std::string::npos) << r.err;
#ifndef _WIN32
    EXPECT_NE(r.err.find("名前またはパスが長すぎます"), std::string::npos) << r.err;
#endif
}

TEST(OutputFaults, AReplacedFileKeepsItsModeAndANewOneTakesTheUmask) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no permission bits";
#else
    Home h;
    const fs::path ini = h.home / "Tarnwick.ini";
    // This run creates the settings file, which has to exist before its mode can be changed.
    ASSERT_EQ(twtest::RunCli({"--home", h.home.string(), "check"}).code, 0);
    ::chmod(ini.c_str(), 0600);
    ASSERT_EQ(twtest::RunCli({"--home", h.home.string(), "settings", "jarl_proxy=http://u:p@proxy:8080"}).code, 0);
    struct stat st {};
    ASSERT_EQ(::stat(ini.c_str(), &st), 0);
    // The new setting holds a proxy user and password. Replacing the file with a fresh one would
    // give it the default mode, often 0644, and let other users read them.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A new file asks for 0666 and the umask takes bits away: 0666 & ~027 = 0640. The old mask is
    // put back before the ASSERT lines, because a failed ASSERT leaves the test at once and the
    // mask belongs to the whole process.
    const mode_t old = ::umask(027);
    const auto r = h.L2h((h.dir.path() / "new.csv").string(), h.adi.string());
    ::umask(old);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(::stat((h.dir / "new.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
#endif
}

TEST(OutputFaults, ASecondN1mmOutputThatIsAFolderLeavesAllThreeAsTheyWere) {
    Home h;
    // The base has no extension; the three outputs are this name plus .csv, .zlo and .all.
    const fs::path base = h.dir / "contest";
    twtest::WriteBytes(h.dir / "contest.csv", kPrevious);
    twtest::WriteBytes(h.dir / "contest.zlo", kPrevious);
    // Two outputs could be written and one cannot. Replacing files one by one without checking the
    // rest would leave a new .csv next to an old .zlo, a set that does not belong together.
    fs::create_directory(h.dir / "contest.all");
    const auto r = twtest::RunCli({"--home", h.home.string(), "n1mm", "--rcvd", "SRX", "--set",
                                   "utc_jst_str=ALL_UTC", "-o", base.string(), h.adi.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("contest.all"), std::string::npos) << r.err;
    EXPECT_EQ(twtest::ReadBytes(h.dir / "contest.csv"), kPrevious);
    EXPECT_EQ(twtest::ReadBytes(h.dir / "contest.zlo"), kPrevious);
    EXPECT_TRUE(WorkFilesIn(h.dir.path()).empty());
}

TEST(InputFaults, APipeOrFifoAsTheInputIsRefusedBeforeAnyOutputIsTouched) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no FIFO or /dev/stdin";
#else
    Home h;
    twtest::WriteBytes(h.dir / "out.csv", kPrevious);
    // A FIFO without a writer blocks a plain open for reading, so here too the type must be
    // checked before the file is opened.
    ASSERT_EQ(::mkfifo((h.dir / "in.adi").c_str(), 0666), 0);
    auto r = h.L2h((h.dir.path() / "out.csv").string(), (h.dir / "in.adi").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(tw::Cp932ToUtf8(tw::msg::InputNotRereadable())), std::string::npos) << r.err;

    // A real pipe on standard input, through the program itself.
    const std::string cmd = "cat '" + h.adi.string() + "' | '" + TW_CLI_BINARY + "' --home '" + h.home.string() +
                            "' l2h -o '" + (h.dir / "out.csv").string() + "' /dev/stdin 2>/dev/null";
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(twtest::ReadBytes(h.dir / "out.csv"), kPrevious);
    EXPECT_TRUE(WorkFilesIn(h.dir.path()).empty());
#endif
}

TEST(InputFaults, OverlongLinesAreSkippedAndAnEndlessLineIsRefused) {
    twtest::TempDir dir;
    {
        // The inner block closes the stream, and so flushes it, before a reader opens the file.
        // Writing the same 1 MiB block 300 times avoids holding the whole line in memory.
        std::ofstream out(dir / "long.csv", std::ios::binary);
        out << "first\r\n";
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < 300; ++i) out << block;  // a 300 MB line
        out << "\r\nlast\r\n";
    }
    tw::ConvReport report(dir / "long.csv");
    tw::LineReader reader(dir / "long.csv");
    reader.setReport(&report);
    std::vector<std::string> lines;
    for (std::string l; reader.Next(l);) lines.push_back(l);
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "last"}));
    ASSERT_EQ(report.entries().size(), 1u);
    EXPECT_EQ(report.entries()[0].record, 2);
    EXPECT_EQ(report.entries()[0].reason, tw::msg::LineTooLong(16));
    // A piece reader gets the long line alone, already passed over.
    {
        tw::LineReader pieces(dir / "long.csv");
        std::vector<std::string> runs;
        std::string_view run;
        bool longLine = false;
        while (pieces.NextLines(run, 1 << 16, longLine)) runs.push_back(longLine ? "<long>" : std::string(run));
        // The run is a view, so the loop copies its text before the next call. Line ends stay in
        // the runs, while Next strips them. "first" and "last" would fit into one 64 KiB run, but
        // the long line between them ends the first run early.
        EXPECT_EQ(runs, (std::vector<std::string>{"first\r\n", "<long>", "last\r\n"}));
    }
    fs::resize_file(dir / "long.csv", 0);
    {
        std::ofstream out(dir / "long.csv", std::ios::binary);
        // These 20 MiB hold no line end at all. The 300 MB line above did end, so reading could go
        // on behind it; here there is nothing to go on with, and the reader throws instead of
        // skipping.
        out << std::string(20u << 20, '\0');  // a binary file, one endless line
    }
    tw::LineReader endless(dir / "long.csv");
    std::string l;
    try {
        endless.Next(l);
        ADD_FAILURE() << "no error";
    } catch (const tw::Error& e) {
        EXPECT_EQ(e.message(), tw::msg::EndlessLine(16));
    }
    tw::LineReader endlessPieces(dir / "long.csv");
    std::string_view run;
    bool longLine = false;
    try {
        endlessPieces.NextLines(run, 1 << 16, longLine);
        ADD_FAILURE() << "no error";
    } catch (const tw::Error& e) {
        EXPECT_EQ(e.message(), tw::msg::EndlessLine(16));
    }
}

TEST(WorkFiles, LeftoversOfEndedRunsAreRemovedAndNothingElse) {
    twtest::TempDir dir;
    long gone = 0;
#ifdef _WIN32
    gone = 0x7ffffff0;  // no process has such a number
#else
    const pid_t child = ::fork();
    // _exit skips the exit handlers and stream flushing inherited from the parent, so the child
    // prints no buffered test output a second time. The waitpid that follows is needed as well:
    // until it is reaped, an ended child still holds its process id and would look alive.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    gone = child;
#endif
    const std::string self = std::to_string(tw::CurrentProcessId());
    // Each name fails the cleanup rule in its own way: the process is still running, there is no
    // process number, the prefix is missing, or the ending is not that of a work file. The one
    // file written after these has an ended process and the full name pattern.
    const std::vector<std::string> kept = {".tarnwick-" + self + "-out.abcdefghij.tmp", ".tarnwick-notes.tmp",
                                           "log.adi", ".tarnwick-" + std::to_string(gone) + "-out.abc.txt"};
    for (const auto& n : kept) twtest::WriteBytes(dir / n, "x");
    twtest::WriteBytes(dir / (".tarnwick-" + std::to_string(gone) + "-out.abcdefghij.tmp"), "x");
    EXPECT_EQ(tw::RemoveLeftoverWorkFiles(dir.path()), 1);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
    // Directory order is unspecified, so both lists are sorted before they are compared.
    std::sort(left.begin(), left.end());
    std::vector<std::string> want = kept;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(left, want);
}

#ifndef _WIN32
// Starts the program; returns its process id.
pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string bin = TW_CLI_BINARY;
    argv.push_back(bin.data());
    // posix_spawn takes non-const char pointers, so the arguments are copied. argv points into bin
    // and copy: both must outlive the call, and copy must not change size once its pointers are
    // taken.
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const int rc = ::posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // posix_spawn returns an error number rather than -1, so any nonzero result is turned into the
    // -1 that the caller's ASSERT_GT rejects.
    return rc == 0 ? pid : -1;
}
#endif

TEST(Signals, SigtermDuringAMillionQsoConversionLeavesNoFileBehind) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no SIGTERM (the console control handler is used there)";
#else
    // The log has to be large enough that the conversion is still running when the signal arrives.
    Home h(1'000'000);
    const fs::path out = h.dir / "out.csv";
    twtest::WriteBytes(out, kPrevious);
    const auto before = twtest::ReadBytes(h.adi).size();
    for (int sig : {SIGTERM, SIGINT}) {
        const pid_t pid = Spawn({"--home", h.home.string(), "l2h", "--encoding", "cp932", "-o", out.string(),
                                 h.adi.string()});
        ASSERT_GT(pid, 0);
        // Wait until the conversion writes its work files, then stop it.
        for (int i = 0; i < 4000 && WorkFilesIn(h.dir.path()).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The wait above gives up after 4000 * 5 ms, about 20 seconds. It takes any work file as
        // the sign of a start, so the second round depends on the first having left none.
        ASSERT_FALSE(WorkFilesIn(h.dir.path()).empty()) << "the conversion did not start its work files";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));  // inside the record loop, even on many threads
        ::kill(pid, sig);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        // WIFEXITED is false for a process killed by the signal itself, so the program must catch
        // it, clean up and exit on its own: 128 + 15 = 143 for SIGTERM, 128 + 2 = 130 for SIGINT.
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
        EXPECT_TRUE(WorkFilesIn(h.dir.path()).empty());
        EXPECT_TRUE(WorkFilesIn(h.home).empty());
        EXPECT_EQ(twtest::ReadBytes(out), kPrevious);
        EXPECT_EQ(twtest::ReadBytes(h.adi).size(), before);
    }
#endif
}

TEST(ProgramFolder, AReadOnlyFolderWarnsAboutTheDerivedFilesAndCheckSaysSo) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no read-only bind mount";
#else
    Home h;
    ASSERT_EQ(twtest::RunCli({"--home", h.home.string(), "check"}).code, 0);  // Tarnwick.ini made
    // With these files gone the next run has to make them again, which the read-only folder
    // prevents.
    for (const char* f : {"dxcc_2.txt", "dxcc_3.txt", "dx_mastS.txt", "dx_mastL.txt"}) fs::remove(h.home / f);
    // Root ignores permissions: a read-only bind mount in a mount namespace of its own.
    const std::string prog = std::string("'") + TW_CLI_BINARY + "' --home '" + h.home.string() + "' ";
    // The mounts live in the namespace from unshare and vanish with its shell. A probe file that
    // can be created shows the folder is still writable, and the script leaves with 77. The
    // backslash before $? keeps the outer shell from expanding it inside the double quotes. Each
    // exit code goes to a file, as the script can return just one. Those files and out.csv lie
    // outside the home folder and so stay writable.
    const std::string inner = "mount --bind '" + h.home.string() + "' '" + h.home.string() +
                              "' && mount -o remount,ro,bind '" + h.home.string() + "' '" + h.home.string() +
                              "' && touch '" + (h.home / "probe").string() + "' 2>/dev/null; test ! -e '" +
                              (h.home / "probe").string() + "' || exit 77; " + prog + "l2h -o '" +
                              (h.dir / "out.csv").string() + "' '" + h.adi.string() + "' 2>'" +
                              (h.dir / "l2h.err").string() + "'; echo \\$? > '" + (h.dir / "l2h.code").string() +
                              "'; " + prog + "check 2>'" + (h.dir / "check.err").string() + "'; echo \\$? > '" +
                              (h.dir / "check.code").string() + "'";
    const int status = std::system(("unshare -m sh -c \"" + inner + "\" >/dev/null 2>&1").c_str());
    // If unshare is refused, the inner shell does not run and check.code does not exist.
    if (!fs::exists(h.dir / "check.code") || WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no read-only bind mount allowed here";
    EXPECT_EQ(twtest::ReadBytes(h.dir / "l2h.code"), "0\n");
    const std::string l2hErr = twtest::ReadBytes(h.dir / "l2h.err");
    EXPECT_NE(l2hErr.find(tw::Cp932ToUtf8(tw::msg::DerivedFilesNotWritten())), std::string::npos) << l2hErr;
    EXPECT_NE(l2hErr.find("読み取り専用"), std::string::npos) << l2hErr;
    EXPECT_TRUE(fs::exists(h.dir / "out.csv"));
    // The same folder gives two results: the conversion can do its work and merely warns with code
    // 0, while check reports the settings file as not writable and returns 1.
    EXPECT_EQ(twtest::ReadBytes(h.dir / "check.code"), "1\n");
    EXPECT_NE(twtest::ReadBytes(h.dir / "check.err").find(tw::Cp932ToUtf8(tw::msg::SettingsNotWritable())),
              std::string::npos);
#endif
}

TEST(Settings, ValuesWithLineEndsAreRefusedAndChangesOfOtherRunsAreKept) {
    Home h;
    const fs::path ini = h.home / "Tarnwick.ini";
    ASSERT_EQ(twtest::RunCli({"--home", h.home.string(), "check"}).code, 0);
    const std::string before = twtest::ReadBytes(ini);
    // The third value needs its explicit length 3; built from the literal alone it would stop at
    // the NUL and be a plain "a". A line end inside a value would start a new line in the ini file
    // and could pass for another key.
    for (const std::string& v : {std::string("a\nb"), std::string("a\rb"), std::string("a\0b", 3)}) {
        EXPECT_EQ(twtest::RunCli({"--home", h.home.string(), "settings", "was_moji=" + v}).code, 2);
        EXPECT_EQ(twtest::RunCli({"--home", h.home.string(), "l2h", "--set", "was_moji=" + v, h.adi.string()}).code,
                  2);
    }
    EXPECT_EQ(twtest::ReadBytes(ini), before);

    // A run that read the file, then another run changes a key: the first run's save keeps it.
    tw::Settings mine;
    tw::ini_read(ini, mine);
    // The snapshot tells the save which keys this run changed. Chk_1 differs from it and is
    // written; Chk_3 is the same in both, so the 1 that the other run stored meanwhile stays.
    // Without the snapshot, the old Chk_3 in mine would overwrite it.
    const tw::Settings asRead = mine;
    ASSERT_EQ(twtest::RunCli({"--home", h.home.string(), "settings", "Chk_3=1"}).code, 0);
    mine.Chk_1 = 0;
    ASSERT_TRUE(tw::ini_write(ini, mine, &asRead));
    tw::Settings now;
    tw::ini_read(ini, now);
    EXPECT_EQ(now.Chk_1, 0);
    EXPECT_EQ(now.Chk_3, 1);

    // A byte-order mark an editor put in front does not hide the first section.
    twtest::WriteBytes(ini, "\xEF\xBB\xBF" + twtest::ReadBytes(ini));
    tw::ini_read(ini, now);
    EXPECT_EQ(now.Chk_3, 1);
    EXPECT_EQ(now.version, "5.29");
}

TEST(Cli, DoubleDashEndsTheOptions) {
    Home h;
    fs::copy_file(h.adi, h.dir / "-log.adi");
    const fs::path cwd = fs::current_path();
    // The name must reach the program with its leading dash, and a full path would hide it, so the
    // run uses relative names from inside the folder. The current directory is shared by the whole
    // process and is put back before the checks and before the folder is removed.
    fs::current_path(h.dir.path());
    const auto r = twtest::RunCli({"--home", h.home.string(), "l2h", "-o", "out.csv", "--", "-log.adi"});
    fs::current_path(cwd);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(h.dir / "out.csv"));
}

}  // namespace
