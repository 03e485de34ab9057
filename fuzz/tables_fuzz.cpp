// The band and mode table loader and its lookups on arbitrary bytes.
#include <cstdint>
#include <string_view>

#include "tables/conversion_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tw::ConversionTables t;
    t.band = tw::ParseBandTable(bytes);
    t.mode = tw::ParseModeTable(bytes);
    if (t.band.size() > tw::kBandTableRows || t.mode.size() > tw::kModeTableRows) __builtin_trap();
    for (const auto& row : t.band) (void)tw::LookupBandTable(t, row[1]);
    for (const auto& row : t.mode) (void)tw::MapModeByTable(t, row[1]);
    return 0;
}
