// POSIX implementation of the platform seam.
#include "app/platform.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "app/codec.h"

namespace tw {

namespace fs = std::filesystem;

// Answers questions about folders, environment, processors and time through POSIX calls, and
// creates and swaps files. Paths are byte strings taken as UTF-8, so only the CP932 pair converts
// anything. A folder lookup that fails returns an empty path, on which ResolveProgramFolder moves
// to its next choice. No state is kept here between calls.
std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

fs::path UserProgramFolder() {
    if (auto xdg = GetEnv("XDG_DATA_HOME"); xdg && !xdg->empty()) return PathFromUtf8(*xdg) / "tarnwick";
    if (auto home = GetEnv("HOME"); home && !home->empty()) return PathFromUtf8(*home) / ".local" / "share" / "tarnwick";
    return {};
}

std::FILE* OpenFile(const fs::path& file, const char* mode) { return std::fopen(file.c_str(), mode); }

// Drops the program name: argc 3 yields two strings. With argc 0 the offset is 0 too, so the range
// is empty rather than reversed.
std::vector<std::string> CommandLineUtf8(int argc, char** argv) { return {argv + (argc > 0 ? 1 : 0), argv + argc}; }

int UsableProcessors() {
#ifdef CPU_COUNT
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the processors this process may run on, which taskset or a container can make fewer
    // than those online. If the call fails, the online count below is used; its error value of -1
    // becomes 1.
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1, static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN)));
}

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

void WriteConsoleText(std::FILE* stream, std::string_view utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fflush(stream);
}

// A variable set to nothing gives an empty string, not nullopt, so callers test for both.
std::optional<std::string> GetEnv(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}

std::string PathToCp932(const std::filesystem::path& p) { return Utf8ToCp932(p.native()); }
std::filesystem::path PathFromCp932(std::string_view cp932) { return std::filesystem::path(Cp932ToUtf8(cp932)); }
std::filesystem::path PathFromUtf8(std::string_view utf8) { return std::filesystem::path(std::string(utf8)); }
std::string PathToUtf8(const std::filesystem::path& p) { return p.native(); }

std::filesystem::path CreateUniqueFile(const std::filesystem::path& folder, std::string_view prefix) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = UniqueFileName(prefix);
        const auto path = folder / name;
        // O_EXCL makes the existence test and the creation one step, so two processes can't both
        // get the same name. The file stays behind, empty and closed, for the caller to reopen or
        // remove.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a name collision is worth another try; a missing or read-only folder would fail
        // each time.
        if (errno != EEXIST)
            throw std::filesystem::filesystem_error("cannot create a work file", path,
                                                    std::error_code(errno, std::generic_category()));
    }
    throw std::filesystem::filesystem_error("cannot create a work file", folder,
                                            std::make_error_code(std::errc::file_exists));
}

void AtomicReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::rename(from, to);  // rename(2) replaces atomically within one file system
}

// An open file doesn't stop rename(2) from replacing it here.
bool IsFileInUse(const std::filesystem::path&) { return false; }

std::tm LocalTimeOf(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

}  // namespace tw
