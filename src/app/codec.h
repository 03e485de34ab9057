// CP932 <-> UTF-8 at the edges of the program: the GUI, the terminal, literals
// in the source, and input files that arrive as UTF-8. The core itself keeps
// CP932 bytes and never round-trips a user's text through Unicode. The codec
// has tables of its own (codec_cp932_tables.cpp), so every platform gives the
// same bytes for the same text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tw {

// CP932 bytes to UTF-8 for display. A byte sequence the code page cannot
// decode (0x80, 0xA0, 0xFD-0xFF, a lead byte without its trail) shows as
// "・", so nothing disappears.
std::string Cp932ToUtf8(std::string_view cp932);

// UTF-8 to CP932. A character without a CP932 form becomes "?" and is counted
// in *unmappable when given; so is each malformed UTF-8 sequence. Where CP932
// has a character only in its JIS form (〜 − — ‖ ‾ ¢ £ ¥ ¬), that form is
// written.
std::string Utf8ToCp932(std::string_view utf8, std::size_t* unmappable = nullptr);
// The same appended to `out`, which keeps its buffer from call to call.
void AppendUtf8ToCp932(std::string_view utf8, std::string& out, std::size_t* unmappable = nullptr);

// A UTF-8 literal of the source turned into CP932 once and kept:
// sjis(u8"東京23区"). The literal must be mappable. Each call looks the
// literal up under a lock; texts used often take the form below.
const std::string& sjis(const char8_t* literal);

// A UTF-8 literal as a template argument: sjis<u8"東京23区">().
template <std::size_t N>
struct Utf8Literal {
    char8_t text[N];
    consteval Utf8Literal(const char8_t (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
    }
    std::string_view view() const { return {reinterpret_cast<const char*>(text), N - 1}; }
};

// The literal turned into CP932 on its first use and kept in a static of its
// own (whose initialisation C++ makes thread-safe): every later use costs
// nothing. The literal must be mappable.
template <Utf8Literal L>
const std::string& sjis() {
    static const std::string text = Utf8ToCp932(L.view());
    return text;
}

// Plain text of a UTF-8 literal (no conversion), for terminal output.
inline std::string_view u8view(const char8_t* s) {
    return std::string_view(reinterpret_cast<const char*>(s));
}

bool HasUtf8Bom(std::string_view bytes);
// True when every byte sequence of `bytes` is UTF-8 (a sequence cut at the end
// is not); sets `multi` (never clears it) when a multi-byte sequence occurs.
bool ScanUtf8(std::string_view bytes, bool& multi);
// True when the bytes are valid UTF-8 and contain at least one multi-byte
// sequence: CP932 text with Japanese almost never is.
bool LooksLikeUtf8(std::string_view bytes);

}  // namespace tw
