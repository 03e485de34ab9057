// The CP932 codec on top of iconv. Windows would use MultiByteToWideChar with
// code page 932 in a file of its own beside this one.
#include "app/codec.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

namespace tw {

namespace {

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv_open failed: ") + from + " -> " + to);
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts `in`; on an undecodable or unmappable sequence, appends
    // `replacement`, skips `skipOnError(in, pos)` bytes and goes on.
    template <class Skip>
    std::string Convert(std::string_view in, std::string_view replacement, Skip skipOnError,
                        std::size_t* errors) {
        std::string out;
        out.resize(in.size() * 2 + 16);
        std::size_t outUsed = 0;
        std::size_t pos = 0;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (pos < in.size()) {
            char* inp = const_cast<char*>(in.data() + pos);
            std::size_t inLeft = in.size() - pos;
            if (out.size() - outUsed < 16) out.resize(out.size() * 2);
            char* outp = out.data() + outUsed;
            std::size_t outLeft = out.size() - outUsed;
            const std::size_t r = iconv(cd_, &inp, &inLeft, &outp, &outLeft);
            outUsed = static_cast<std::size_t>(outp - out.data());
            pos = static_cast<std::size_t>(inp - in.data());
            if (r != static_cast<std::size_t>(-1)) break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL (incomplete sequence at the end)
            if (errors) ++*errors;
            if (out.size() - outUsed < replacement.size() + 16) out.resize(out.size() * 2 + replacement.size());
            out.replace(outUsed, replacement.size(), replacement);
            outUsed += replacement.size();
            pos += skipOnError(in, pos);
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(outUsed);
        return out;
    }

private:
    iconv_t cd_;
};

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

}  // namespace

// One converter per direction and thread, opened on first use (opening one
// costs more than converting a short text); Convert resets its state first.
std::string Cp932ToUtf8(std::string_view cp932) {
    thread_local Iconv cv("UTF-8", "CP932");
    return cv.Convert(cp932, "\xE3\x83\xBB", [](std::string_view, std::size_t) { return 1; }, nullptr);
}

std::string Utf8ToCp932(std::string_view utf8, std::size_t* unmappable) {
    thread_local Iconv cv("CP932", "UTF-8");
    return cv.Convert(utf8, "?", Utf8SequenceLength, unmappable);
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
    for (std::size_t i = 0; i < s.size();) {
        // Eight ASCII bytes at a time.
        std::uint64_t word;
        while (i + sizeof word <= s.size()) {
            std::memcpy(&word, s.data() + i, sizeof word);
            if (word & 0x8080808080808080ULL) break;
            i += sizeof word;
        }
        if (i == s.size()) break;
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = Utf8SequenceLength(s, i);
        if (n == 1) return false;
        // Reject overlong 3/4-byte forms and surrogates.
        const auto c1 = static_cast<unsigned char>(s[i + 1]);
        if ((b == 0xE0 && c1 < 0xA0) || (b == 0xED && c1 >= 0xA0) || (b == 0xF0 && c1 < 0x90) ||
            (b == 0xF4 && c1 >= 0x90))
            return false;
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
