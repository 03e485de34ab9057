/*
 * Gives tests temporary folders, byte-exact file access, fixture and data paths, an in-process
 * command line run and control over how conversions split their work. The work shape is
 * process-wide state: a static initializer may set it from the environment, and scope objects then
 * swap it and put it back.
 */
#include "support/test_support.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "app/platform.h"
#include "cli.h"

namespace twtest {

namespace fs = std::filesystem;

namespace {

// TW_TEST_WORK_SHAPE="THREADS,BYTES": the shape every conversion of the program starts with.
const bool kShapeFromEnvironment = [] {
    const char* shape = std::getenv("TW_TEST_WORK_SHAPE");
    if (!shape) return false;
    int threads = 0;
    unsigned long long bytes = 0;
    // Both numbers must parse: "4,65536" sets 4 threads and 65536 bytes, while "4" alone yields
    // one match and leaves the shape untouched.
    if (std::sscanf(shape, "%d,%llu", &threads, &bytes) != 2) return false;
    tw::SetWorkShapeForTest(threads, static_cast<std::size_t>(bytes));
    return true;
}();

}  // namespace

WorkShapeScope::WorkShapeScope(int threads, std::size_t pieceBytes)
    : before_(tw::SetWorkShapeForTest(threads, pieceBytes)) {}

// Restores what the constructor's call returned, so nested scopes must end in reverse order of
// creation.
WorkShapeScope::~WorkShapeScope() { tw::SetWorkShapeForTest(before_.threads, before_.pieceBytes); }

TempDir::TempDir() {
    std::random_device rd;
    for (;;) {
        path_ = fs::temp_directory_path() / ("tarnwick-test-" + std::to_string(rd()) + std::to_string(rd()));
        // False means the name is already taken, so another is drawn; other errors throw and end
        // the loop.
        if (fs::create_directory(path_)) break;
    }
}

fs::path TempDir::operator/(std::string_view name) const { return path_ / tw::PathFromUtf8(name); }

TempDir::~TempDir() {
    std::error_code ec;
    // Make read-only folders removable again.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // The iterator visits only what lies below path_, so the folder itself needs its own call.
    // Errors go to ec because a destructor must not throw.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    // A missing file also gives an empty string, so tests that care must check existence
    // separately.
    ss << in.rdbuf();
    return ss.str();
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

fs::path FixturePath(std::string_view relative) { return tw::PathFromUtf8(TW_FIXTURES_DIR) / tw::PathFromUtf8(relative); }
fs::path DataPath(std::string_view relative) { return tw::PathFromUtf8(TW_DATA_DIR) / tw::PathFromUtf8(relative); }

void CopyDataFiles(const fs::path& folder) {
    fs::create_directories(folder);
    // Only top-level regular files are copied; subfolders are skipped.
    for (const auto& e : fs::directory_iterator(TW_DATA_DIR))
        if (e.is_regular_file()) fs::copy_file(e.path(), folder / e.path().filename(), fs::copy_options::overwrite_existing);
}

bool ReadOnlyFoldersEnforced() {
#ifdef _WIN32
    return false;
#else
    return geteuid() != 0;
#endif
}

CliResult RunCli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = cli::Run(args, out, err);
    return {code, out.str(), err.str()};
}

}  // namespace twtest
