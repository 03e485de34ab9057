#include "support/bench_folder.h"

#include <cstdlib>
#include <random>
#include <string>

namespace twbench {

namespace fs = std::filesystem;

namespace {
fs::path DataFolder() {
    if (const char* env = std::getenv("TARNWICK_DATA"); env && *env) return env;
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
    std::error_code ec;
    fs::remove_all(path_, ec);
}

}  // namespace twbench
