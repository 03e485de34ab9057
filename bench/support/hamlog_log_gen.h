// A deterministic generator of realistic HAMLOG logs for the benchmarks:
// Japanese stations with JCC/JCG/ward codes, Japanese names, QTHs and remarks
// (full-width spaces included), portable calls, DX stations with foreign area
// codes, "$DX" forms, band memos, QSL managers, IOTA references and WAS markers,
// JST and UTC times across year ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "hamlog/hamlog_csv.h"

namespace twbench {

// Stations come from a fixed pool (worked again and again, the nearby ones
// most often), as in a real operator's log.
class HamlogLogGenerator {
public:
    explicit HamlogLogGenerator(std::uint32_t seed = 20240503u);
    // The next QSO (all 15 values, CP932).
    tw::HamlogRecord Next();

private:
    struct Station {
        std::string call, code, name, qth;
        bool ja = true;
        bool dxForm = false;  // written prefix/callsign ("P5/...")
    };
    std::mt19937 rng_;
    std::vector<Station> stations_;
};

// Writes a HAMLOG CSV file of n QSOs (CP932, CR LF) unless it already exists.
void WriteHamlogCsvLog(const std::filesystem::path& file, std::size_t n, std::uint32_t seed = 20240503u);

}  // namespace twbench
