// The CP932 codec: built-in tables, the same on every platform, so that a text
// gives the same bytes wherever the program runs. A table lookup per
// character; runs of ASCII are copied as they are.
#include "app/codec.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

#include "app/codec_tables.h"

namespace tw {

namespace {

using namespace cp932;

constexpr std::string_view kUndecodableMark = "\xE3\x83\xBB";  // "・"

// The end of the run of ASCII bytes that starts at `i`, eight bytes at a time.
std::size_t AsciiRunEnd(std::string_view s, std::size_t i) {
    std::uint64_t word;
    while (i + sizeof word <= s.size()) {
        std::memcpy(&word, s.data() + i, sizeof word);
        if (word & 0x8080808080808080ULL) break;
        i += sizeof word;
    }
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    return i;
}

// Length of the UTF-8 sequence at `pos` by its lead byte, or 1 when the lead
// byte is not one or the sequence is cut or broken.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t pos) {
    const auto b = static_cast<unsigned char>(s[pos]);
    std::size_t n = 1;
    if (b >= 0xC2 && b <= 0xDF) n = 2;
    else if (b >= 0xE0 && b <= 0xEF) n = 3;
    else if (b >= 0xF0 && b <= 0xF4) n = 4;
    if (pos + n > s.size()) return 1;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[pos + k]) & 0xC0) != 0x80) return 1;
    return n;
}

constexpr char32_t kNotAChar = 0xFFFFFFFF;

// The code point of the n-byte sequence at `pos` (n from Utf8SequenceLength),
// or kNotAChar for a stray byte, an overlong form, a surrogate or a value
// above U+10FFFF.
char32_t DecodeUtf8(std::string_view s, std::size_t pos, std::size_t n) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data() + pos);
    switch (n) {
        case 2: return (char32_t(p[0] & 0x1F) << 6) | (p[1] & 0x3F);
        case 3: {
            const char32_t cp = (char32_t(p[0] & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            return cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) ? kNotAChar : cp;
        }
        case 4: {
            const char32_t cp = (char32_t(p[0] & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) |
                                (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            return cp < 0x10000 || cp > 0x10FFFF ? kNotAChar : cp;
        }
        default: return kNotAChar;
    }
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The encoder: one entry per code point of the Basic Multilingual Plane, the
// byte (< 0x100) or the pair (lead << 8 | trail), 0 when CP932 lacks it.
// Built once from the decode rows: of the sequences that decode to a
// character, the lowest, where a pair with lead byte ED or EE (the
// NEC-selected copies of IBM extension characters) only counts when no other
// sequence decodes to it; then the listed exceptions.
struct Encoder {
    std::uint16_t bytes[0x10000] = {};

    Encoder() {
        auto put = [this](std::uint16_t cp, unsigned seq) {
            if (cp != kUndecodable && cp != kLeadByte && bytes[cp] == 0) bytes[cp] = static_cast<std::uint16_t>(seq);
        };
        for (unsigned b = 0x80; b < 0x100; ++b) put(kSingle[b], b);
        for (const bool necCopies : {false, true}) {
            for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
                if (kSingle[lead] != kLeadByte || (lead == 0xED || lead == 0xEE) != necCopies) continue;
                const std::uint16_t* row = kPairs + LeadIndex(lead) * kTrailCount;
                for (unsigned t = kTrailMin; t <= kTrailMax; ++t) put(row[t - kTrailMin], lead << 8 | t);
            }
        }
        for (const auto& e : kEncodeExtra) bytes[e.codePoint] = e.bytes;
    }
};

const Encoder& TheEncoder() {
    static const Encoder encoder;
    return encoder;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view in) {
    std::string out;
    out.reserve(in.size() + in.size() / 2);
    const auto* s = reinterpret_cast<const unsigned char*>(in.data());
    for (std::size_t i = 0; i < in.size();) {
        const std::size_t k = AsciiRunEnd(in, i);
        out.append(in, i, k - i);
        if (k == in.size()) break;
        i = k;
        const std::uint16_t v = kSingle[s[i]];
        if (v == kLeadByte) {
            if (i + 1 < in.size() && s[i + 1] >= kTrailMin && s[i + 1] <= kTrailMax) {
                const std::uint16_t cp = kPairs[LeadIndex(s[i]) * kTrailCount + (s[i + 1] - kTrailMin)];
                if (cp != kUndecodable) {
                    AppendUtf8(out, cp);
                    i += 2;
                    continue;
                }
            }
            out += kUndecodableMark;  // the next byte is read on its own
        } else if (v == kUndecodable) {
            out += kUndecodableMark;
        } else {
            AppendUtf8(out, v);
        }
        ++i;
    }
    return out;
}

void AppendUtf8ToCp932(std::string_view in, std::string& out, std::size_t* unmappable) {
    // CP932 is never longer than its UTF-8: ASCII stays one byte, every other
    // sequence (two to four bytes) becomes one or two.
    const std::size_t start = out.size();
    out.resize(start + in.size());
    char* p = out.data() + start;
    const std::uint16_t* table = TheEncoder().bytes;
    for (std::size_t i = 0; i < in.size();) {
        const std::size_t k = AsciiRunEnd(in, i);
        std::memcpy(p, in.data() + i, k - i);
        p += k - i;
        if (k == in.size()) break;
        i = k;
        const std::size_t n = Utf8SequenceLength(in, i);
        const char32_t cp = DecodeUtf8(in, i, n);
        const std::uint16_t b = cp < 0x10000 ? table[cp] : 0;
        if (b == 0) {
            *p++ = '?';
            if (unmappable) ++*unmappable;
        } else if (b < 0x100) {
            *p++ = static_cast<char>(b);
        } else {
            *p++ = static_cast<char>(b >> 8);
            *p++ = static_cast<char>(b & 0xFF);
        }
        i += n;
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

std::string Utf8ToCp932(std::string_view in, std::size_t* unmappable) {
    std::string out;
    AppendUtf8ToCp932(in, out, unmappable);
    return out;
}

const std::string& sjis(const char8_t* literal) {
    static std::mutex mu;
    static std::map<const char8_t*, std::string> cache;
    std::lock_guard<std::mutex> lock(mu);
    auto it = cache.find(literal);
    if (it == cache.end())
        it = cache.emplace(literal, Utf8ToCp932(reinterpret_cast<const char*>(literal))).first;
    return it->second;
}

bool HasUtf8Bom(std::string_view b) { return b.size() >= 3 && b.substr(0, 3) == "\xEF\xBB\xBF"; }

bool ScanUtf8(std::string_view s, bool& multi) {
    for (std::size_t i = AsciiRunEnd(s, 0); i < s.size(); i = AsciiRunEnd(s, i)) {
        const std::size_t n = Utf8SequenceLength(s, i);
        if (DecodeUtf8(s, i, n) == kNotAChar) return false;
        multi = true;
        i += n;
    }
    return true;
}

bool LooksLikeUtf8(std::string_view s) {
    bool multi = false;
    return ScanUtf8(s, multi) && multi;
}

}  // namespace tw
