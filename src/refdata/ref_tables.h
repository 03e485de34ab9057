// The reference tables the conversions look callsigns, entities and league
// numbers up in: built from dxcc_hl.dat and loaded from the code tables of the
// program folder once per workspace, then kept in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tw {

class Workspace;
class ConvReport;

// Hashing for the indexes below that also takes a string_view, so a lookup
// needs no std::string of its key. Deliberately not noexcept: the standard
// library then keeps every key's hash in its node (as it does for
// std::hash<std::string>), and a lookup walking a bucket compares stored
// hashes instead of hashing each key it passes again.
struct TextKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using TextIndex = std::unordered_map<std::string, std::size_t, TextKeyHash, std::equal_to<>>;

// One prefix of the country file: the prefix (or exact callsign) with its
// entity. All fields trimmed; views of texts the tables keep (or of literals).
struct PrefixEntry {
    std::string_view prefix;
    std::string_view key;   // entity key: the entity's primary prefix ("9M6", "3D2/r")
    std::string_view name;  // entity name
};

// Prefix -> position of its first entry in a list of prefix entries (the
// first-match rule of a linear scan): open addressing over positions, probed
// linearly, so building it allocates once.
class PrefixIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    void Build(const std::vector<PrefixEntry>& entries);
    std::size_t Find(const std::vector<PrefixEntry>& entries, std::string_view prefix) const;
    bool empty() const { return used_ == 0; }

private:
    std::vector<std::uint32_t> slots_;  // position + 1; 0 is a free slot
    std::size_t used_ = 0;
};

// One line of a master-shaped file (dxcc_mas.txt, JCC_JCG.mas) or of a code
// table; fields trimmed.
struct MasterEntry {
    std::string key;   // entity key or league number
    std::string code;  // HAMLOG code
    std::string name;  // entity or place name
};

// A list of entries with an index giving, for each trimmed key, the first
// entry in file order that has it (the first-match rule of a linear scan).
struct MasterTable {
    std::vector<MasterEntry> entries;
    TextIndex firstByKey;

    void Add(MasterEntry e);
    const MasterEntry* Find(std::string_view key) const;  // key is trimmed here
};

// The prefix tables made by the DXCC master build.
struct PrefixTables {
    // Prefixes shorter than 7 bytes, in the sorted order (descending by the
    // first 10 characters, equal keys in file order).
    std::vector<PrefixEntry> shortPrefixes;
    // Prefixes of 7 or more bytes, same order (what dx_mastL.txt holds).
    std::vector<PrefixEntry> longPrefixes;
    // Exact callsigns (marked "=" in dxcc_hl.dat), same order.
    std::vector<PrefixEntry> exactCalls;

    // Indexes: trimmed prefix -> position of its first entry.
    PrefixIndex shortIndex;
    PrefixIndex longIndex;
    PrefixIndex exactIndex;

    // The texts the entries are views of (shared by copies of the tables).
    std::shared_ptr<const void> storage;

    void BuildIndexes();
};

struct RefTables {
    PrefixTables prefixes;
    MasterTable dxccMaster;  // dxcc_mas.txt: entity key -> HAMLOG code, name
    MasterTable jccJcg;      // JCC_JCG.mas: league number -> code, place name
    MasterTable h2lCty;      // h2L_cty.mas: key = HAMLOG code, code = DXCC number
    MasterTable l2hCty;      // l2h_cty.mas: key = DXCC number, code = HAMLOG code, name
    std::string derivedFilesWarning;  // why the derived DXCC files were not written, until reported
};

// The reference tables of the workspace: built and loaded on first use
// (LoadReferenceTables), then the same tables for the rest of the run.
// Throws tw::Error when a file is missing or malformed (nothing is kept then).
const RefTables& GetRefTables(Workspace& ws);
// The same, and the warning that the derived DXCC files could not be written
// goes into `report` (once per run).
const RefTables& GetRefTables(Workspace& ws, ConvReport& report);

// The whole sequence: the DXCC master build from dxcc_hl.dat (also writing
// dxcc_2.txt, dxcc_3.txt, dx_mastS.txt, dx_mastL.txt in the folder), then the
// loads of dxcc_mas.txt, JCC_JCG.mas, h2L_cty.mas and l2h_cty.mas.
RefTables LoadReferenceTables(const std::filesystem::path& folder);

// Loaders of the single tables (files in CP932). A master-shaped file: two
// lines skipped; key = characters 2-8, code = bytes 20-25, name = bytes 26-53.
MasterTable LoadMasterFile(const std::filesystem::path& file);
// h2L_cty.mas: two lines skipped; key = characters 2-7, value = bytes 20-25.
MasterTable LoadH2lCty(const std::filesystem::path& file);
// l2h_cty.mas: every line an entry; number = characters 1-3, code =
// characters 19-23, name = characters 25-50. Every line is kept.
MasterTable LoadL2hCty(const std::filesystem::path& file);

}  // namespace tw
