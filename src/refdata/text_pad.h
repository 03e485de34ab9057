// Fixed-width fields of the reference files.
#pragma once

#include <string>
#include <string_view>

#include "app/ansi.h"

namespace tw {

// The text cut or padded with spaces to `width` characters.
inline std::string PadChars(std::string_view s, int width) {
    std::string out = Left(s, width);
    for (int n = Len(out); n < width; ++n) out += ' ';
    return out;
}

// The text cut (at a character boundary) or padded with spaces to `width` bytes.
inline std::string PadBytes(std::string_view s, std::size_t width) {
    std::string out = LeftBytesWhole(s, width);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

}  // namespace tw
