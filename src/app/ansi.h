// Text as code page 932 (Shift-JIS) bytes.
//
// The core keeps every text as the CP932 bytes it was read as, in std::string.
// In CP932 the second byte of a double-byte character can be an ASCII letter or
// symbol (ソ = 83 5C hides "\", 全角スペース = 81 40 hides "@"), so every search,
// split, replace and case change in the program goes through these functions,
// which step over double-byte characters instead of looking at single bytes.
//
// Positions are 1-based, like the rest of the system's rules. "Character"
// functions count CP932 characters (a double-byte character counts 1); the
// ...B functions count bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// True for the bytes that start a double-byte character (81-9F, E0-FC).
constexpr bool IsLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
// True for the bytes that may follow a lead byte (40-7E, 80-FC).
constexpr bool IsTrailByte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Byte length of the character starting at byte index i (0-based): 2 for a
// complete double-byte character, otherwise 1.
std::size_t CharBytesAt(std::string_view s, std::size_t i);

// True when every byte is below 80 (characters are bytes then).
bool IsAsciiText(std::string_view s);

// An ASCII digit 0-9.
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What Trim gives (leading and trailing spaces removed), as a view of `s`.
constexpr std::string_view TrimView(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ') ++a;
    while (b > a && s[b - 1] == ' ') --b;
    return s.substr(a, b - a);
}

// Byte length of a text (it already is CP932 bytes).
inline std::int32_t AnsiLenB(std::string_view s) { return static_cast<std::int32_t>(s.size()); }

// Cut by byte position (1-based) and byte count. When the cut falls inside a
// double-byte character, the half character becomes what the code page makes
// of a lone byte: a lead byte without its trail becomes "・" (81 45), a trail
// byte at the start stands for itself as a single-byte character.
std::string AnsiMidB(std::string_view s, std::int64_t start, std::int64_t count);
std::string AnsiMidB(std::string_view s, std::int64_t start);  // to the end

// The first `maxBytes` bytes of s, cut back to a character boundary (no half
// character is ever produced). Used where a field has a byte width.
std::string LeftBytesWhole(std::string_view s, std::size_t maxBytes);
// The same as a view of `s`.
std::string_view LeftBytesWholeView(std::string_view s, std::size_t maxBytes);

// Character-counted functions.
std::int32_t Len(std::string_view s);
std::string Mid(std::string_view s, std::int64_t start, std::int64_t count);
std::string Mid(std::string_view s, std::int64_t start);
std::string Left(std::string_view s, std::int64_t count);
std::string Right(std::string_view s, std::int64_t count);

// Character position (1-based) of `find` in s at or after character `start`;
// 0 when absent. A match must begin on a character boundary.
std::int32_t InStr(std::string_view s, std::string_view find, std::int64_t start = 1);
// The same search, answering the byte position (1-based) of the match, for the
// rules that find with InStr and then cut with AnsiMidB.
std::int32_t InStrB(std::string_view s, std::string_view find, std::int64_t startByte = 1);
// Last occurrence (character position), 0 when absent.
std::int32_t InStrRev(std::string_view s, std::string_view find);

std::string Replace(std::string_view s, std::string_view find, std::string_view with);
std::vector<std::string> Split(std::string_view s, std::string_view delim);

// Remove leading/trailing ASCII spaces (0x20) only.
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);

// Upper case as Windows does for CP932 text: a-z, full-width ａ-ｚ, Greek and
// Cyrillic small letters. Double-byte characters are never split.
std::string UCase(std::string_view s);
std::string LCase(std::string_view s);
// What UCase(Trim(s)) gives: a view of `s` when those are its own bytes (an
// ASCII text without small letters), otherwise of `scratch`, which holds it.
std::string_view UCaseTrimView(std::string_view s, std::string& scratch);

// 1-based character position of the first double-byte character, 0 if none.
std::int32_t FirstDoubleByteChar(std::string_view s);
inline bool HasDoubleByteChar(std::string_view s) { return FirstDoubleByteChar(s) != 0; }

// Leading number of a text: blanks before it skipped, optional sign, digits,
// optional decimal part; whatever follows is ignored; no number gives 0.
double Val(std::string_view s);

// Round half to even and fit into a 16-bit signed integer (clamped).
std::int16_t RoundHalfEvenToInt16(double v);
// Val + RoundHalfEvenToInt16: how settings of kind "number" are read.
inline std::int16_t ValInt16(std::string_view s) { return RoundHalfEvenToInt16(Val(s)); }

// A file path fitted into a label of at most `limit` CP932 bytes: the head of
// the path, "...\" and the file name, blanks shown as "_". `path` is CP932.
std::string ShortenPathLabel(std::string_view path, std::int32_t limit);

// The number of CR LF line ends of a file plus 1. Throws tw::Error naming the
// file when it cannot be opened or read (a smaller count would be silently wrong).
std::int32_t CountFileLines(const std::filesystem::path& file);
// The lines of the file as LineReader gives them (CR LF, CR or LF end one; a
// last line without an end counts; nothing after a final line end does).
std::int64_t CountTextLines(const std::filesystem::path& file);

}  // namespace tw
