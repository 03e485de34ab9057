// The seam to the operating system. Everything the core needs from the
// platform is here, with a POSIX implementation (platform_posix*.cpp) and a
// Windows one (platform_win*.cpp). Nothing else includes a platform header.
//
// Paths: a std::filesystem::path is never built from a narrow std::string
// directly (MinGW would read the bytes as Latin-1); text goes through
// PathFromUtf8 / PathFromCp932 and back through PathToUtf8 / PathToCp932, and
// files are opened through OpenFile, which takes the native (on Windows UTF-16)
// name.
#pragma once

#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tw {

// Folder of the running executable (empty when it cannot be found).
std::filesystem::path ExecutableFolder();

// The per-user folder for the program's files when the executable's folder
// cannot serve: $XDG_DATA_HOME/tarnwick or ~/.local/share/tarnwick on POSIX,
// %APPDATA%\Tarnwick on Windows. Empty when the system names none.
std::filesystem::path UserProgramFolder();

// std::fopen by the file's native name (Unicode on Windows). `mode` as for fopen.
std::FILE* OpenFile(const std::filesystem::path& file, const char* mode);
// Reads up to `n` bytes at byte `offset` of a stream opened for reading,
// without its buffer and without moving it (threads may read one file at
// once, each through a stream of its own). `got` is what was read (less at
// the end of the file); false on a read error.
bool ReadFileAt(std::FILE* stream, std::uint64_t offset, char* buf, std::size_t n, std::size_t& got);

// The program's arguments (without the program name) as UTF-8. On Windows they
// are read from the UTF-16 command line, not from the ANSI `argv`.
std::vector<std::string> CommandLineUtf8(int argc, char** argv);

// The processors this process may run on (its affinity, where the system
// limits it), at least 1.
int UsableProcessors();

// True when the stream (stdout or stderr) is a terminal or console.
bool IsTerminal(std::FILE* stream);

// Writes UTF-8 text to stdout or stderr so that the console shows it: UTF-16
// for a Windows console, otherwise the bytes. "\n" ends a line (CR LF on
// Windows). A UTF-8 sequence cut at the end of `utf8` must not be passed.
void WriteConsoleText(std::FILE* stream, std::string_view utf8);

// An environment variable as UTF-8.
std::optional<std::string> GetEnv(const char* name);

// Paths in CP932 for rules that measure or show a path in Shift-JIS bytes.
std::string PathToCp932(const std::filesystem::path& p);
// A native path from CP932 bytes (paths held in settings or typed by a user).
std::filesystem::path PathFromCp932(std::string_view cp932);
// A native path from UTF-8 (command line, Qt).
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(const std::filesystem::path& p);

// "PREFIX.XXXXXXXXXX.tmp" with ten random letters and digits.
std::string UniqueFileName(std::string_view prefix);

// A new, empty, uniquely named file in `folder` whose name starts with
// `prefix`; the caller removes it.
std::filesystem::path CreateUniqueFile(const std::filesystem::path& folder, std::string_view prefix);

// Atomically puts `from` in the place of `to` (same folder), replacing it.
// Throws std::filesystem::filesystem_error on failure.
void AtomicReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// --- replacing files, work files, faults --------------------------------------

// Why a file operation failed, as the user is told.
enum class FileFault { Other, DiskFull, ReadOnly, Denied, IsFolder, NameTooLong, InUse, NotRegular, TooLarge };
// The fault behind an error code of the platform's file calls (errno values
// in the generic category on every platform, native codes in the system one).
FileFault FaultOf(const std::error_code& ec);
// The fault of an errno value (the C runtime's, on every platform).
FileFault FaultOfErrno(int error);

// Number of the running process, and whether a process of that number has
// ended (false while it runs, or when that cannot be told).
long CurrentProcessId();
bool ProcessIsGone(long pid);

// Work files removed when the run is stopped by a signal (SIGINT, SIGTERM,
// SIGHUP) or the console's close and break events: the handler removes every
// registered file and ends the process with 128 + the signal's number (130 for
// an interrupt). The handler is installed on the first registration. `stream`
// is the open stream writing the file, where the platform cannot remove an
// open file.
void RegisterWorkFile(const std::filesystem::path& file, std::FILE* stream = nullptr);
void UnregisterWorkFile(const std::filesystem::path& file);

// Forces a written stream's bytes to the disk (after fflush). False on failure,
// with `ec` set.
bool FlushStreamToDisk(std::FILE* stream, std::error_code& ec);
// Starts writing to the disk what the stream has written so far, without
// waiting, so that the flush at its end has little left to do (where the
// system offers it; elsewhere nothing).
void StartWriteBack(std::FILE* stream);
// Forces a folder's entries (a rename just made in it) to the disk, where the
// platform allows; failures are ignored.
void FlushFolderToDisk(const std::filesystem::path& folder);
// Gives `file` the permission bits, and where the process may, the owner and
// group of `like`. Failures are ignored (the new file keeps the default mode).
void CopyModeAndOwner(const std::filesystem::path& like, const std::filesystem::path& file);

// An exclusive lock held on `lockFile` (created when missing) until the object
// goes away; waits for another holder. Throws tw::Error naming `shownName`
// when the lock file cannot be opened.
class FileLock {
public:
    FileLock(const std::filesystem::path& lockFile, const std::filesystem::path& shownName);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    std::intptr_t handle_;
};

// True when another program holds `file` open so that it cannot be replaced
// (a Windows failure; never on POSIX, where an open file can be replaced).
bool IsFileInUse(const std::filesystem::path& file);

// Calendar date and time of "now", local time.
struct LocalDateTime {
    int year, month, day, hour, minute, second;
};

// The clock the program reads "now" from; tests give a fixed one.
class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime Now() const = 0;
};

// The system's local clock.
const Clock& SystemClock();

// The local calendar time of `t`.
std::tm LocalTimeOf(std::time_t t);

}  // namespace tw
