// A program folder for a benchmark: a temporary folder holding the shipped
// data files (TARNWICK_DATA names another data folder), removed at the end.
#pragma once

#include <filesystem>
#include <cstdint>
#include <string_view>

namespace twbench {

class BenchFolder {
public:
    explicit BenchFolder(std::string_view name);
    ~BenchFolder();
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The write half of a floor: `bytes` bytes through the program's atomic writer.
void WriteFloorOutput(const std::filesystem::path& file, std::uintmax_t bytes);

}  // namespace twbench
