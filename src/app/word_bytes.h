// Byte tests eight bytes at a time, for the scans of the readers (line ends,
// ADIF tags). A word has a zero byte where (x - 0x0101..) & ~x has a high bit,
// and the lowest such bit marks the first zero byte exactly. Words are loaded
// in the machine's order, which must be little-endian.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tw::word {

static_assert(std::endian::native == std::endian::little);

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;

// A high bit in each byte of `x` that is zero.
constexpr std::uint64_t ZeroBytes(std::uint64_t x) { return (x - kOnes) & ~x & kHigh; }
// A high bit in each byte of `w` that is `c`.
constexpr std::uint64_t BytesEqual(std::uint64_t w, char c) {
    return ZeroBytes(w ^ (kOnes * static_cast<unsigned char>(c)));
}

// A high bit in each byte of `w` that is `c`, every byte exactly (no borrow
// between bytes), for counting the matches rather than finding the first.
constexpr std::uint64_t BytesEqualExact(std::uint64_t w, char c) {
    constexpr std::uint64_t kLow7 = ~kHigh;
    const std::uint64_t x = w ^ (kOnes * static_cast<unsigned char>(c));
    return ~(((x & kLow7) + kLow7) | x) & kHigh;
}

inline std::uint64_t Load(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The `n` (< 8) bytes at `p` as a word, the others `fill`; a whole word is
// loaded when `limit` allows.
inline std::uint64_t LoadPart(const char* p, std::size_t n, const char* limit, std::uint64_t fill = 0) {
    const std::uint64_t mask = (std::uint64_t{1} << (8 * n)) - 1;
    std::uint64_t w = 0;
    if (p + sizeof w <= limit) {
        w = Load(p);
    } else {
        for (std::size_t k = 0; k < n; ++k) w |= std::uint64_t{static_cast<unsigned char>(p[k])} << (8 * k);
    }
    return (w & mask) | (fill & ~mask);
}

}  // namespace tw::word
