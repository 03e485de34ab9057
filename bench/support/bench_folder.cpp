/*
 * Copies the regular files of the data folder into a uniquely named temporary folder, deletes it
 * again on destruction, and writes filler output of an exact size for floor measurements.
 */
#include "support/bench_folder.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "app/text_file.h"

namespace twbench {

namespace fs = std::filesystem;

namespace {
fs::path DataFolder() {
    if (const char* env = std::getenv("TARNWICK_DATA"); env && *env) return env;
    // Three steps up from bench/support/bench_folder.cpp lead to the project root.
    return fs::path(__FILE__).parent_path().parent_path().parent_path() / "data";
}
}  // namespace

BenchFolder::BenchFolder(std::string_view name) {
    path_ = fs::temp_directory_path() / ("tarnwick-bench-" + std::string(name) + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(path_);
    for (const auto& e : fs::directory_iterator(DataFolder()))
        if (e.is_regular_file()) fs::copy_file(e.path(), path_ / e.path().filename(), fs::copy_options::overwrite_existing);
}

BenchFolder::~BenchFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void WriteFloorOutput(const fs::path& file, std::uintmax_t bytes) {
    tw::OutputFile out(file);
    const std::string block(1 << 16, 'x');
    for (std::uintmax_t left = bytes; left > 0;) {
        // 100000 bytes go out as 65536 and then 34464.
        const std::size_t k = static_cast<std::size_t>(std::min<std::uintmax_t>(left, block.size()));
        out.Write(std::string_view(block).substr(0, k));
        left -= k;
    }
    out.Commit();
}

}  // namespace twbench
