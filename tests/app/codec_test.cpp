#include "app/codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

#if defined(__GLIBC__)
#include <iconv.h>
#endif

using namespace tw;
using twtest::S;

namespace {

std::string Utf8Of(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

}  // namespace

// The characters where CP932 converters disagree, and what this program does
// with each: the JIS forms are kept, everything CP932 lacks is one counted "?".
TEST(Codec, DisputedCharacters) {
    struct Case {
        char32_t cp;
        const char* cp932;
        std::size_t unmappable;
    };
    std::vector<Case> cases = {
        {0x301C, "\x81\x60", 0},  // 〜 wave dash
        {0x2212, "\x81\x7C", 0},  // − minus sign
        {0x2014, "\x81\x5C", 0},  // — em dash
        {0x2016, "\x81\x61", 0},  // ‖ double vertical line
        {0x203E, "\x7E", 0},      // ‾ overline
        {0x00A2, "\x81\x91", 0},  // ¢
        {0x00A3, "\x81\x92", 0},  // £
        {0x00A5, "\x5C", 0},      // ¥
        {0x00AC, "\x81\xCA", 0},  // ¬
        {0x0080, "?", 1},
        {0xF8F0, "?", 1}, {0xF8F1, "?", 1}, {0xF8F2, "?", 1}, {0xF8F3, "?", 1},
    };
    for (char32_t tag = 0xE0000; tag <= 0xE007F; ++tag) cases.push_back({tag, "?", 1});
    for (const auto& c : cases) {
        std::size_t unmappable = 0;
        EXPECT_EQ(Utf8ToCp932("a" + Utf8Of(c.cp) + "b", &unmappable), std::string("a") + c.cp932 + "b")
            << std::hex << static_cast<unsigned>(c.cp);
        EXPECT_EQ(unmappable, c.unmappable) << std::hex << static_cast<unsigned>(c.cp);
    }
    // The bytes that other converters give U+0080 and U+F8F0-F8F3 are no
    // character here: each shows as "・".
    EXPECT_EQ(Cp932ToUtf8("\x80" "a\xA0\xFD\xFE\xFF"), "・a・・・・");
}

// What the encoder writes, the decoder reads back as one character, and
// every character the decoder gives is encodable (to the same or a duplicate
// byte sequence of the same character).
TEST(Codec, EncoderAndDecoderAgree) {
    std::size_t mapped = 0;
    for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        std::size_t unmappable = 0;
        const std::string bytes = Utf8ToCp932(Utf8Of(cp), &unmappable);
        if (unmappable) {
            EXPECT_EQ(bytes, "?");
            continue;
        }
        ++mapped;
        const std::string back = Cp932ToUtf8(bytes);
        std::size_t n = 0;
        EXPECT_EQ(Utf8ToCp932(back, &n), bytes) << std::hex << static_cast<unsigned>(cp);
        EXPECT_EQ(n, 0u);
    }
    EXPECT_EQ(mapped, 9406u - 128u);  // every mappable code point of the BMP but ASCII
}

TEST(Codec, DecodesPairsAndBrokenSequences) {
    EXPECT_EQ(Cp932ToUtf8(S(u8"東京ｶﾀｶﾅ、") + "a"), "東京ｶﾀｶﾅ、a");
    EXPECT_EQ(Cp932ToUtf8("\x87\x40\xED\x40\xFA\x5C\xF0\x40"), "①纊纊\xEE\x80\x80");  // NEC, IBM, user area
    // A lead byte without a valid trail is one "・"; the next byte is read on its own.
    EXPECT_EQ(Cp932ToUtf8("\x81" "0\x85\x40\x81\x7F\x81"), "・0・@・\x7F・");
    EXPECT_EQ(Cp932ToUtf8(std::string("\0\x5C\x7E", 3)), std::string("\0\\~", 3));
}

TEST(Codec, EncodesNecAndIbmDuplicatesOneWay) {
    EXPECT_EQ(Utf8ToCp932("≒∵ⅰ纊￢＼～"), "\x81\xE0\x81\xE6\xFA\x40\xFA\x5C\x81\xCA\x81\x5F\x81\x60");
}

TEST(Codec, MalformedUtf8IsOneQuestionMarkPerBrokenSequence) {
    struct Case {
        std::string utf8;
        std::string cp932;
        std::size_t unmappable;
    } cases[] = {
        {"a\xC0\x80" "b", "a??b", 2},      // overlong 2-byte form: two stray bytes
        {"\xE0\x80\x80", "?", 1},          // overlong 3-byte form
        {"\xED\xA0\x80", "?", 1},          // surrogate
        {"\xF4\x90\x80\x80", "?", 1},      // above U+10FFFF
        {"\xE6\x9D", "??", 2},             // cut at the end
        {"\xE6\x9D" "a", "??a", 2},        // cut before ASCII
        {"\x80\xBF\xF8", "???", 3},        // stray continuation bytes, invalid lead
        {"\xF0\x9F\x98\x80", "?", 1},      // emoji: valid, not in CP932
        {std::string("\0x", 2), std::string("\0x", 2), 0},
    };
    for (const auto& c : cases) {
        std::size_t n = 0;
        EXPECT_EQ(Utf8ToCp932(c.utf8, &n), c.cp932);
        EXPECT_EQ(n, c.unmappable);
    }
}

TEST(Codec, Utf8Detection) {
    bool multi = false;
    EXPECT_TRUE(ScanUtf8("plain ascii text, long enough for a word", multi));
    EXPECT_FALSE(multi);
    EXPECT_TRUE(LooksLikeUtf8("JA1ABC 東京"));
    EXPECT_FALSE(LooksLikeUtf8(S(u8"JA1ABC 東京")));
    for (const char* bad : {"\xC0\x80", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xE6\x9D"})
        EXPECT_FALSE(ScanUtf8(bad, multi)) << bad;
}

#if defined(__GLIBC__)
// The built-in tables were made from glibc's iconv: decoding gives exactly
// what iconv gives for every byte and every pair of bytes (a sequence iconv
// refuses is one "・" and the next byte is read on its own), and encoding
// differs only where iconv drops a tag character without a trace.
namespace {

std::string IconvConvert(iconv_t cd, std::string_view in, std::string_view replacement, bool skipUtf8,
                         std::size_t* errors) {
    std::string out;
    char buf[64];
    std::size_t pos = 0;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    while (pos < in.size()) {
        char* inp = const_cast<char*>(in.data() + pos);
        std::size_t inLeft = in.size() - pos;
        char* outp = buf;
        std::size_t outLeft = sizeof buf;
        const std::size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        out.append(buf, static_cast<std::size_t>(outp - buf));
        pos = static_cast<std::size_t>(inp - in.data());
        if (r != static_cast<std::size_t>(-1)) break;
        if (errors) ++*errors;
        out += replacement;
        // The old converter skipped one byte, or one whole UTF-8 sequence.
        std::size_t n = 1;
        if (skipUtf8) {
            const auto b = static_cast<unsigned char>(in[pos]);
            n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 1;
            if (pos + n > in.size()) n = 1;
            for (std::size_t k = 1; k < n; ++k)
                if ((static_cast<unsigned char>(in[pos + k]) & 0xC0) != 0x80) n = 1;
        }
        pos += n;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

}  // namespace

TEST(Codec, SameAsGlibcIconv) {
    iconv_t dec = iconv_open("UTF-8", "CP932");
    iconv_t enc = iconv_open("CP932", "UTF-8");
    ASSERT_NE(dec, reinterpret_cast<iconv_t>(-1));
    ASSERT_NE(enc, reinterpret_cast<iconv_t>(-1));
    std::size_t decodeDiffs = 0;
    for (unsigned v = 0; v < 0x10000; ++v) {
        const char pair[2] = {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
        for (const std::string_view in : {std::string_view(pair, 1), std::string_view(pair, 2)}) {
            if (in.size() == 1 && (v & 0xFF) != 0) continue;
            if (Cp932ToUtf8(in) != IconvConvert(dec, in, "\xE3\x83\xBB", false, nullptr)) {
                ++decodeDiffs;
                ADD_FAILURE() << "decode " << std::hex << v;
            }
        }
    }
    EXPECT_EQ(decodeDiffs, 0u);

    std::size_t encodeDiffs = 0;
    for (char32_t cp = 0; cp < 0x110000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const std::string in = Utf8Of(cp);
        std::size_t mine = 0, theirs = 0;
        if (Utf8ToCp932(in, &mine) == IconvConvert(enc, in, "?", true, &theirs) && mine == theirs) continue;
        const bool tag = cp >= 0xE0000 && cp <= 0xE007F;
        EXPECT_TRUE(tag) << std::hex << static_cast<unsigned>(cp);
        ++encodeDiffs;
    }
    EXPECT_EQ(encodeDiffs, 128u);
    iconv_close(dec);
    iconv_close(enc);
}
#endif
