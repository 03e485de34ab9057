#include "app/ansi.h"

#include "app/error.h"
#include "app/messages.h"
#include "app/ordered_work.h"
#include "app/platform.h"
#include "app/word_bytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace tw {

bool IsAsciiText(std::string_view s) {
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {  // eight bytes at a time
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        if (w & 0x8080808080808080ull) return false;
    }
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
    return true;
}

std::size_t CharBytesAt(std::string_view s, std::size_t i) {
    if (i + 1 < s.size() && IsLeadByte(static_cast<unsigned char>(s[i])) &&
        IsTrailByte(static_cast<unsigned char>(s[i + 1])))
        return 2;
    return 1;
}

namespace {

// Byte offset (0-based) of character number `charPos` (1-based); s.size() when
// the text has fewer characters.
std::size_t ByteOffsetOfChar(std::string_view s, std::int64_t charPos) {
    std::size_t i = 0;
    for (std::int64_t c = 1; c < charPos && i < s.size(); ++c) i += CharBytesAt(s, i);
    return i;
}

// Finds `find` in s at a character boundary, starting at byte offset `from`
// (which must itself be a boundary). Returns the byte offset or npos.
std::size_t FindAtBoundary(std::string_view s, std::string_view find, std::size_t from) {
    if (find.empty()) return from <= s.size() ? from : std::string_view::npos;
    std::size_t boundary = from;  // a known character boundary <= every candidate
    std::size_t pos = s.find(find, from);
    while (pos != std::string_view::npos) {
        while (boundary < pos) boundary += CharBytesAt(s, boundary);
        if (boundary == pos) return pos;
        // The candidate began inside a double-byte character: search on from
        // the next boundary.
        pos = s.find(find, boundary);
    }
    return std::string_view::npos;
}

// Re-reads a byte sequence the way the code page decodes it: complete pairs
// and single bytes stay, a lead byte without a valid trail becomes "・".
std::string DecodeLikeCodePage(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 1);
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (IsLeadByte(b)) {
            if (i + 1 < s.size() && IsTrailByte(static_cast<unsigned char>(s[i + 1]))) {
                out.append(s.substr(i, 2));
                i += 2;
            } else {
                out.append("\x81\x45");
                i += 1;
            }
        } else {
            out.push_back(s[i]);
            i += 1;
        }
    }
    return out;
}

}  // namespace

std::string AnsiMidB(std::string_view s, std::int64_t start, std::int64_t count) {
    if (start < 1) start = 1;
    if (count <= 0 || static_cast<std::uint64_t>(start) > s.size()) return {};
    const std::size_t b = static_cast<std::size_t>(start - 1);
    const std::size_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(count), s.size() - b);
    std::string_view cut = s.substr(b, n);
    // Fast path: the cut starts and ends on character boundaries.
    bool startOk = true;
    if (b > 0) {
        // Is byte b the trail of a pair that starts at b-1? Only a walk from a
        // known boundary can tell; walk back over lead-range bytes.
        std::size_t k = b;
        while (k > 0 && IsLeadByte(static_cast<unsigned char>(s[k - 1]))) --k;
        // Bytes k..b-1 are all lead-range; pairs form from k onwards.
        startOk = ((b - k) % 2) == 0 || !IsTrailByte(static_cast<unsigned char>(s[b]));
    }
    if (!startOk) {
        // The first byte is the second half of a character: alone, it decodes as a
        // single-byte character; the rest is decoded from there.
        // (cut is not empty: n >= 1.)
        std::string out = IsLeadByte(static_cast<unsigned char>(cut[0])) ? std::string("\x81\x45")
                                                                         : std::string(1, cut[0]);
        out += DecodeLikeCodePage(cut.substr(1));
        return out;
    }
    if (IsAsciiText(cut)) return std::string(cut);  // nothing to decode
    return DecodeLikeCodePage(cut);
}

std::string AnsiMidB(std::string_view s, std::int64_t start) {
    return AnsiMidB(s, start, static_cast<std::int64_t>(s.size()) + 1);
}

std::string LeftBytesWhole(std::string_view s, std::size_t maxBytes) {
    return std::string(LeftBytesWholeView(s, maxBytes));
}

std::string_view LeftBytesWholeView(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes) return s;  // every character fits
    if (IsAsciiText(s.substr(0, maxBytes))) return s.substr(0, maxBytes);  // bytes are characters
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t n = CharBytesAt(s, i);
        if (i + n > maxBytes) break;
        i += n;
    }
    return s.substr(0, i);
}

std::int32_t Len(std::string_view s) {
    std::int32_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += CharBytesAt(s, i)) ++n;
    return n;
}

std::string Mid(std::string_view s, std::int64_t start, std::int64_t count) {
    if (start < 1) start = 1;
    if (count <= 0) return {};
    const std::size_t b = ByteOffsetOfChar(s, start);
    std::size_t e = b;
    for (std::int64_t c = 0; c < count && e < s.size(); ++c) e += CharBytesAt(s, e);
    return std::string(s.substr(b, e - b));
}

std::string Mid(std::string_view s, std::int64_t start) {
    if (start < 1) start = 1;
    return std::string(s.substr(ByteOffsetOfChar(s, start)));
}

std::string Left(std::string_view s, std::int64_t count) { return Mid(s, 1, count); }

std::string Right(std::string_view s, std::int64_t count) {
    const std::int32_t n = Len(s);
    if (count <= 0) return {};
    if (count >= n) return std::string(s);
    return Mid(s, n - count + 1);
}

std::int32_t InStrB(std::string_view s, std::string_view find, std::int64_t startByte) {
    if (startByte < 1) startByte = 1;
    if (static_cast<std::uint64_t>(startByte) > s.size() + 1) return 0;
    // Align the start to a character boundary at or after it.
    std::size_t from = 0;
    while (from < static_cast<std::size_t>(startByte - 1)) from += CharBytesAt(s, from);
    if (find.empty()) return s.empty() ? 0 : static_cast<std::int32_t>(from + 1);
    const std::size_t pos = FindAtBoundary(s, find, from);
    return pos == std::string_view::npos ? 0 : static_cast<std::int32_t>(pos + 1);
}

std::int32_t InStr(std::string_view s, std::string_view find, std::int64_t start) {
    if (start < 1) start = 1;
    const std::size_t from = ByteOffsetOfChar(s, start);
    if (from >= s.size() && !(from == s.size() && find.empty())) return 0;
    if (find.empty()) return static_cast<std::int32_t>(start);
    const std::size_t pos = FindAtBoundary(s, find, from);
    if (pos == std::string_view::npos) return 0;
    // Count characters up to pos.
    std::int32_t c = static_cast<std::int32_t>(start);
    for (std::size_t i = from; i < pos; i += CharBytesAt(s, i)) ++c;
    return c;
}

std::int32_t InStrRev(std::string_view s, std::string_view find) {
    if (find.empty()) return 0;
    std::int32_t last = 0, c = 1;
    for (std::size_t i = 0; i < s.size(); i += CharBytesAt(s, i), ++c)
        if (s.substr(i, find.size()) == find) last = c;
    return last;
}

std::string Replace(std::string_view s, std::string_view find, std::string_view with) {
    if (find.empty()) return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t from = 0;
    for (;;) {
        const std::size_t pos = FindAtBoundary(s, find, from);
        if (pos == std::string_view::npos) break;
        out.append(s.substr(from, pos - from));
        out.append(with);
        from = pos + find.size();
    }
    out.append(s.substr(from));
    return out;
}

std::vector<std::string> Split(std::string_view s, std::string_view delim) {
    std::vector<std::string> parts;
    if (delim.empty()) {
        parts.emplace_back(s);
        return parts;
    }
    std::size_t from = 0;
    for (;;) {
        const std::size_t pos = FindAtBoundary(s, delim, from);
        if (pos == std::string_view::npos) break;
        parts.emplace_back(s.substr(from, pos - from));
        from = pos + delim.size();
    }
    parts.emplace_back(s.substr(from));
    return parts;
}

std::string LTrim(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    return std::string(s.substr(b));
}

std::string RTrim(std::string_view s) {
    std::size_t e = s.size();
    // A trailing 0x20 can never be the trail byte of a double-byte character.
    while (e > 0 && s[e - 1] == ' ') --e;
    return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return std::string(s.substr(b, e - b));
}

namespace {

// Cyrillic in CP932: capitals 84 40..84 60, small letters 84 70..84 91 with
// 84 7F left out (not a valid trail byte).
int CyrillicSmallIndex(unsigned char t) {
    if (t >= 0x70 && t <= 0x7E) return t - 0x70;
    if (t >= 0x80 && t <= 0x91) return t - 0x80 + 15;
    return -1;
}
int CyrillicCapitalIndex(unsigned char t) {
    return (t >= 0x40 && t <= 0x60) ? t - 0x40 : -1;
}

template <bool Upper>
std::string ChangeCase(std::string_view s) {
    std::string out(s);
    for (std::size_t i = 0; i < out.size();) {
        const auto b = static_cast<unsigned char>(out[i]);
        const std::size_t n = CharBytesAt(out, i);
        if (n == 1) {
            if (Upper && b >= 'a' && b <= 'z') out[i] = static_cast<char>(b - 0x20);
            if (!Upper && b >= 'A' && b <= 'Z') out[i] = static_cast<char>(b + 0x20);
        } else {
            auto t = static_cast<unsigned char>(out[i + 1]);
            if (b == 0x82) {  // full-width Latin: Ａ-Ｚ 82 60..79, ａ-ｚ 82 81..9A
                if (Upper && t >= 0x81 && t <= 0x9A) t = static_cast<unsigned char>(t - 0x21);
                else if (!Upper && t >= 0x60 && t <= 0x79) t = static_cast<unsigned char>(t + 0x21);
            } else if (b == 0x83) {  // Greek: Α-Ω 83 9F..B6, α-ω 83 BF..D6
                if (Upper && t >= 0xBF && t <= 0xD6) t = static_cast<unsigned char>(t - 0x20);
                else if (!Upper && t >= 0x9F && t <= 0xB6) t = static_cast<unsigned char>(t + 0x20);
            } else if (b == 0x84) {
                if (Upper) {
                    const int k = CyrillicSmallIndex(t);
                    if (k >= 0) t = static_cast<unsigned char>(0x40 + k);
                } else {
                    const int k = CyrillicCapitalIndex(t);
                    if (k >= 0) t = static_cast<unsigned char>(k < 15 ? 0x70 + k : 0x80 + (k - 15));
                }
            }
            out[i + 1] = static_cast<char>(t);
        }
        i += n;
    }
    return out;
}

}  // namespace

std::string UCase(std::string_view s) { return ChangeCase<true>(s); }
std::string LCase(std::string_view s) { return ChangeCase<false>(s); }

std::string_view UCaseTrimView(std::string_view s, std::string& scratch) {
    const std::string_view t = TrimView(s);
    for (const char c : t)
        if ((c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80) return scratch = UCase(t);
    return t;
}

std::int32_t FirstDoubleByteChar(std::string_view s) {
    std::int32_t c = 1;
    for (std::size_t i = 0; i < s.size(); ++c) {
        const std::size_t n = CharBytesAt(s, i);
        if (n == 2) return c;
        i += n;
    }
    return 0;
}

double Val(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        neg = s[i] == '-';
        ++i;
    }
    double v = 0;
    bool any = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        v = v * 10 + (s[i] - '0');
        ++i;
        any = true;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            v += (s[i] - '0') * scale;
            scale /= 10;
            ++i;
            any = true;
        }
    }
    if (!any) return 0;
    return neg ? -v : v;
}

std::int16_t RoundHalfEvenToInt16(double v) {
    if (std::isnan(v)) return 0;
    const double r = std::nearbyint(v);  // default rounding mode: half to even
    if (r > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
    if (r < std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
    return static_cast<std::int16_t>(r);
}

std::string ShortenPathLabel(std::string_view path, std::int32_t limit) {
    if (AnsiLenB(path) <= limit) return std::string(path);
    const char sep = static_cast<char>(std::filesystem::path::preferred_separator);
    const std::string sepText(1, sep);
    const auto pieces = Split(path, sepText);
    const std::string tail = "..." + sepText + pieces.back();
    const std::int32_t headLen = limit - AnsiLenB(tail);
    // A tail longer than the limit shows the tail alone.
    std::string out = headLen > 0 ? LeftBytesWhole(path, static_cast<std::size_t>(headLen)) + tail : tail;
    out = Replace(out, " ", "_");
    out = Replace(out, "\x81\x40", "_");
    return out;
}

namespace {

// The line ends in bytes [begin, end) of the file; `bad` is set when the
// file cannot be read there. A line end is counted at an LF (alone or the
// LF of CR LF) or at the byte after a CR that no LF follows: a byte counts
// when it is LF or follows a CR, eight bytes at a time.
std::int64_t CountLineEnds(const std::filesystem::path& file, std::uint64_t begin, std::uint64_t end, bool& bad) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(OpenFile(file, "rb"), &std::fclose);
    std::size_t got = 0;
    char prev = '\0';  // the byte before the current one (across reads)
    if (!f || (begin > 0 && (!ReadFileAt(f.get(), begin - 1, &prev, 1, got) || got != 1))) {
        bad = true;
        return 0;
    }
    std::int64_t ends = 0;
    std::vector<char> block(std::size_t{1} << 18);
    char* buf = block.data();
    std::uint64_t carry = prev == '\r';  // a CR just before: the first byte counts
    for (std::uint64_t at = begin; at < end; at += got) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), end - at));
        if (!ReadFileAt(f.get(), at, buf, want, got)) {
            bad = true;
            return 0;
        }
        if (got == 0) break;
        std::size_t k = 0;
        for (; k + 8 <= got; k += 8) {
            const std::uint64_t w = word::Load(buf + k);
            const std::uint64_t cr = word::BytesEqualExact(w, '\r');
            // The marks are the bytes' high bits: summed by a multiply (no
            // population-count instruction is assumed).
            const std::uint64_t marks = (word::BytesEqualExact(w, '\n') | (cr << 8) | (carry << 7)) >> 7;
            ends += static_cast<std::int64_t>((marks * word::kOnes) >> 56);
            carry = cr >> 63;
        }
        for (; k < got; ++k) {
            ends += (buf[k] == '\n') | static_cast<int>(carry);
            carry = buf[k] == '\r';
        }
    }
    return ends;
}

// The line ends of the whole file; `open` is set when bytes follow the last one.
std::int64_t CountFileLineEnds(const std::filesystem::path& file, bool& open) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> probe(OpenFile(file, "rb"), &std::fclose);
    if (!probe) throw Error(msg::CannotOpenFile(), file);
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(file, ec);
    if (ec) throw Error(msg::CannotReadFile(), file);
    // A large file is counted in parts on several threads: the rule looks
    // one byte back only, so the parts add up to the count of one pass.
    constexpr std::uint64_t kPart = std::uint64_t{8} << 20;
    const auto parts = static_cast<std::size_t>(
        std::clamp<std::uint64_t>(size / kPart, 1, static_cast<std::uint64_t>(WorkThreads())));
    std::vector<std::int64_t> counts(parts);
    std::vector<char> bad(parts, 0);
    auto count = [&](std::size_t i) {
        bool b = false;
        counts[i] = CountLineEnds(file, size * i / parts, size * (i + 1) / parts, b);
        bad[i] = b;
    };
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < parts; ++i) threads.emplace_back(count, i);
    count(0);
    for (std::thread& t : threads) t.join();
    std::int64_t ends = 0;
    for (std::size_t i = 0; i < parts; ++i) {
        if (bad[i]) throw Error(msg::CannotReadFile(), file);
        ends += counts[i];
    }
    char last = '\0';
    std::size_t got = 0;
    if (size > 0 && (!ReadFileAt(probe.get(), size - 1, &last, 1, got) || got != 1))
        throw Error(msg::CannotReadFile(), file);
    if (last == '\r') ++ends;  // a CR at the very end
    open = size > 0 && last != '\r' && last != '\n';
    return ends;
}

}  // namespace

std::int32_t CountFileLines(const std::filesystem::path& file) {
    bool open = false;
    const std::int64_t ends = CountFileLineEnds(file, open);
    return static_cast<std::int32_t>(std::min<std::int64_t>(ends + 1, std::numeric_limits<std::int32_t>::max()));
}

std::int64_t CountTextLines(const std::filesystem::path& file) {
    bool open = false;
    const std::int64_t ends = CountFileLineEnds(file, open);
    return ends + (open ? 1 : 0);
}

}  // namespace tw
