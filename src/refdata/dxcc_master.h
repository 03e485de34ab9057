// The DXCC master build: dxcc_hl.dat expanded into one line per prefix
// (dxcc_2.txt), sorted (dxcc_3.txt) and split into the short-prefix table
// (dx_mastS.txt), the long-prefix table (dx_mastL.txt) and the exact calls.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "refdata/ref_tables.h"

namespace tw {

// What one build makes: the tables and the bytes of the four derived files.
struct DxccBuild {
    PrefixTables tables;
    std::string expanded;     // dxcc_2.txt: one 46-character line per prefix, file order
    std::string sorted;       // dxcc_3.txt: the same lines, stable, descending by the first 10 characters
    std::string shortText;    // dx_mastS.txt
    std::string longText;     // dx_mastL.txt
};

// The build over the bytes of dxcc_hl.dat, in memory. `file` names the input
// in messages. Tokens starting with "=" are exact callsigns; other prefixes go
// by trimmed length (of the 10-character prefix field) to the short (under 7
// bytes) or long table. Throws tw::Error for a file without its end line or an
// entity whose prefix list never ends with ";".
DxccBuild BuildPrefixTables(std::string countryFile, const std::filesystem::path& file);

// The whole build over dxcc_hl.dat in `folder`; writes the four derived files
// there (all or none) and returns the tables. The derived files are only for
// the user's reference: when they cannot be written the build goes on, and
// `derivedWarning` (when given) receives the warning to show, else "".
PrefixTables BuildDxccMaster(const std::filesystem::path& folder, std::string* derivedWarning = nullptr);

}  // namespace tw
