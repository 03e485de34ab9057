// The DXCC master build: dxcc_hl.dat expanded into one line per prefix
// (dxcc_2.txt), sorted (dxcc_3.txt) and split into the short-prefix table
// (dx_mastS.txt), the long-prefix table (dx_mastL.txt) and the exact calls.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "refdata/ref_tables.h"

namespace tw {

// One expanded prefix line, 46 characters: prefix (10), ",", name (26), ",",
// key (7), ";".
std::string PrefixLine(std::string_view prefix, std::string_view name, std::string_view key);

// One prefix as the expansion collects it: the token as written in the
// country file (an exact callsign keeps its "=" and its full length) with the
// entity's name (26 characters) and key (7 characters) fields.
struct ExpandedPrefix {
    std::string token;
    std::string name;
    std::string key;
    std::string Line() const { return PrefixLine(token, name, key); }  // dxcc_2.txt line
};

// Step 1: expands the bytes of dxcc_hl.dat. `file` names the input in
// messages. Throws tw::Error for a file without its end line or an entity
// whose prefix list never ends with ";".
std::vector<ExpandedPrefix> ExpandCountryFile(std::string_view text, const std::filesystem::path& file);

// Step 2: stable sort in descending order of the first 10 characters of the
// lines (equal keys keep file order).
void SortPrefixes(std::vector<ExpandedPrefix>& prefixes);

// Step 3: the tables from the sorted prefixes. Tokens starting with "=" are
// exact callsigns; others go by trimmed length (of the 10-character prefix
// field) to the short (under 7 bytes) or long table.
PrefixTables SplitPrefixes(const std::vector<ExpandedPrefix>& sorted);

// The whole build over dxcc_hl.dat in `folder`; writes the four derived files
// there (all or none) and returns the tables. The derived files are only for
// the user's reference: when they cannot be written the build goes on, and
// `derivedWarning` (when given) receives the warning to show, else "".
PrefixTables BuildDxccMaster(const std::filesystem::path& folder, std::string* derivedWarning = nullptr);

}  // namespace tw
