// The CP932 tables of the codec (generated into codec_cp932_tables.cpp by
// tools/make-cp932-tables). Only codec.cpp reads them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tw::cp932 {

// Lead bytes 0x81-0x9F and 0xE0-0xFC, trail bytes 0x40-0xFC.
inline constexpr std::size_t kLeadCount = 60;
inline constexpr std::size_t kTrailCount = 189;
inline constexpr unsigned kTrailMin = 0x40;
inline constexpr unsigned kTrailMax = 0xFC;
inline constexpr std::size_t LeadIndex(unsigned lead) { return lead < 0xE0 ? lead - 0x81 : lead - 0xE0 + 31; }

inline constexpr std::uint16_t kUndecodable = 0xFFFF;
inline constexpr std::uint16_t kLeadByte = 0xFFFE;

// Per byte: its code point, kUndecodable or kLeadByte.
extern const std::uint16_t kSingle[256];
// Per lead byte a row of kTrailCount code points (kUndecodable: no character).
extern const std::uint16_t kPairs[kLeadCount * kTrailCount];

// Characters encoded otherwise than the decode rows give: code point, then
// the byte (< 0x100) or the pair (lead << 8 | trail).
struct EncodeExtra {
    std::uint16_t codePoint;
    std::uint16_t bytes;
};
inline constexpr std::size_t kEncodeExtraCount = 9;
extern const EncodeExtra kEncodeExtra[kEncodeExtraCount];

}  // namespace tw::cp932
