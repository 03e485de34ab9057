// Helpers for the test suites.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/codec.h"

#include "app/ordered_work.h"

namespace twtest {

// A fresh temporary folder, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const;  // `name` in UTF-8

private:
    std::filesystem::path path_;
};

// The native path separator as text ("/" on POSIX, "\\" on Windows), for
// expected texts that show paths.
inline const std::string kSep(1, static_cast<char>(std::filesystem::path::preferred_separator));

// CP932 bytes of a UTF-8 literal.
inline std::string S(const char8_t* utf8) { return tw::sjis(utf8); }
inline std::string S(std::string_view utf8) { return tw::Utf8ToCp932(utf8); }

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);

std::filesystem::path FixturePath(std::string_view relative);
std::filesystem::path DataPath(std::string_view relative);

// Copies the shipped data files into `folder` (a program folder for a test).
void CopyDataFiles(const std::filesystem::path& folder);

// False where a folder without write permission still takes new files: for
// root on POSIX, and on Windows, whose read-only attribute does not apply to
// folders. Tests of read-only output folders skip there.
bool ReadOnlyFoldersEnforced();

// Within its scope the conversions cut their input into pieces of about
// `pieceBytes` bytes and convert them on `threads` threads; the shape before
// comes back at its end. A test program run with TW_TEST_WORK_SHAPE set to
// "THREADS,BYTES" starts with that shape.
class WorkShapeScope {
public:
    WorkShapeScope(int threads, std::size_t pieceBytes);
    ~WorkShapeScope();
    WorkShapeScope(const WorkShapeScope&) = delete;
    WorkShapeScope& operator=(const WorkShapeScope&) = delete;

private:
    tw::WorkShape before_;
};

// Runs cli::Run in-process; returns the exit code and collects the output.
struct CliResult {
    int code;
    std::string out;  // UTF-8
    std::string err;  // UTF-8
};
CliResult RunCli(const std::vector<std::string>& args);

}  // namespace twtest
