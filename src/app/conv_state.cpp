/*
 * Derives an output path beside the input: a.b.csv with "txt" gives a.b.txt.
 */
#include "app/conv_state.h"

namespace tw {

std::filesystem::path DeriveOutputPath(const std::filesystem::path& input, std::string_view ext) {
    std::filesystem::path out = input;
    out.replace_extension(std::string(".") + std::string(ext));
    return out;
}

}  // namespace tw
