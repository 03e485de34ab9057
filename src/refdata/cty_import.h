// Import of the public country file cty.dat into the program's own country
// file dxcc_hl.dat (the input of the DXCC master build).
#pragma once

#include <filesystem>

namespace tw {

struct CtyImportResult {
    int entities = 0;      // entity header lines written
    int prefixLines = 0;   // prefix lines written
};

// Reads `ctyFile` and replaces `output` (dxcc_hl.dat) atomically. Throws
// tw::Error naming the file (and line) when the input is missing, a header
// line has fewer than 8 fields, a prefix line comes before any header, or the
// file holds fewer than 100 entities; `output` is then left as it was.
CtyImportResult ImportCtyDat(const std::filesystem::path& ctyFile, const std::filesystem::path& output);

}  // namespace tw
