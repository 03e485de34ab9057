// The conversion state the open commands set and the converters read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tw {

struct ConvState {
    std::filesystem::path InPath;   // selected input; empty until a file is chosen
    std::filesystem::path OutPath;  // output derived by the open command
    std::string InType;             // "hdb", "csv", "z_all", "z_zlo", "adi" or empty
    std::string CsvKind;            // "csv_dx_flag_1", "csv_old", "csv_new"
    std::int16_t InCheck = 0;       // 0 accepted, 2 rejected old-format CSV
    std::int32_t InCount = 0;
    std::int32_t ConvCount = 0;
    std::int16_t LastConv = 0;      // 0 none, 1 H->L or eQSL, 2 L->H
    std::string TimeMode;           // "None", "ALL_J", "ALL_J_adi", "ALL_U", "J_2_U"
    std::string ZlogZone;           // "UTC" or "JST"
    bool ZlogZoneFixed = false;     // a zlo header's zone word chose ZlogZone: the zone option cannot change it
    std::string InEncoding;         // an ADIF input's encoding as its open step found it ("cp932", "utf-8"; empty: none)

    bool HasInput() const { return !InPath.empty(); }
};

// The output path of an input: its folder and file name with the file's own
// extension replaced by `ext` (no dot), or `ext` appended when it has none.
std::filesystem::path DeriveOutputPath(const std::filesystem::path& input, std::string_view ext);

}  // namespace tw
