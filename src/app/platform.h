// The seam to the operating system. Everything the core needs from the
// platform is here, with one POSIX implementation (platform_posix.cpp); a
// Windows build adds one more file. Nothing else includes a platform header.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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
