// Helpers for harnesses whose reader takes a file: the input bytes are put in
// a work file that is removed again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "app/platform.h"

namespace twfuzz {

class InputFile {
public:
    InputFile(std::string_view bytes, std::string_view name = "input") {
        dir_ = std::filesystem::temp_directory_path();
        path_ = tw::CreateUniqueFile(dir_, std::string("tarnwick-fuzz-") + std::string(name));
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~InputFile() {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    // A second work file name beside the input (for outputs).
    std::filesystem::path Sibling(std::string_view suffix) const {
        return std::filesystem::path(path_.string() + std::string(suffix));
    }

private:
    std::filesystem::path dir_, path_;
};

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

}  // namespace twfuzz
