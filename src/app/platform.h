// The seam to the operating system. Everything the core needs from the
// platform is here, with one POSIX implementation (platform_posix.cpp); a
// Windows build adds one more file. Nothing else includes a platform header.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace tw {

// Folder of the running executable (empty when it cannot be found).
std::filesystem::path ExecutableFolder();

std::optional<std::string> GetEnv(const char* name);

// Paths in CP932 for rules that measure or show a path in Shift-JIS bytes.
std::string PathToCp932(const std::filesystem::path& p);
// A native path from CP932 bytes (paths held in settings or typed by a user).
std::filesystem::path PathFromCp932(std::string_view cp932);
// A native path from UTF-8 (command line, Qt).
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(const std::filesystem::path& p);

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

}  // namespace tw
