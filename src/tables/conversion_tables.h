// The band and mode conversion tables ("Band_tbl.ini", "Mode_tbl.ini"): how
// ADIF bands and modes correspond to HAMLOG's frequency and mode texts.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class Workspace;

inline constexpr std::size_t kBandTableRows = 22;  // rows the file may fill
inline constexpr std::size_t kModeTableRows = 32;
inline constexpr std::size_t kBandLookupRows = 20;  // rows the lookups scan (and the grid numbers)
inline constexpr std::size_t kModeLookupRows = 30;

// Columns: 0 row number, 1 ADIF band, 2 HAMLOG Freq text, 3 memo, 4 placement "1".."4".
using BandRow = std::array<std::string, 5>;
// Columns: 0 row number, 1 ADIF mode, 2 HAMLOG Mode text.
using ModeRow = std::array<std::string, 3>;

struct ConversionTables {
    std::vector<BandRow> band;  // the rows read, in file order
    std::vector<ModeRow> mode;
};

// Splits one table line into fields: comma-separated, each with or without
// double quotes; a quoted field may contain commas.
std::vector<std::string> SplitTableLine(std::string_view line);

// Loads the rows of a table file: stops at the first row whose number column is
// empty after trimming, or at `maxRows`. A missing file gives no rows.
std::vector<BandRow> LoadBandTable(const std::filesystem::path& file);
std::vector<ModeRow> LoadModeTable(const std::filesystem::path& file);
// The same on the bytes of a table file.
std::vector<BandRow> ParseBandTable(std::string_view bytes);
std::vector<ModeRow> ParseModeTable(std::string_view bytes);

// Writes every row up to the first one whose ADIF column is empty, each field
// quoted, CR LF, atomically. Throws tw::Error when the file cannot be written.
void SaveBandTable(const std::filesystem::path& file, const std::vector<BandRow>& rows);
void SaveModeTable(const std::filesystem::path& file, const std::vector<ModeRow>& rows);

// The band row whose ADIF column equals the band (both upper-cased, band
// trimmed) among the first 20 rows.
const BandRow* LookupBandTable(const ConversionTables& t, std::string_view band);

// The mode table prepared for one direction of lookups (the first 30 rows,
// the looked-up column upper-cased once). Both directions walk the rows the
// same way: every row whose key equals the upper-cased, trimmed current mode
// replaces it, and the walk goes on with the new mode, so rows chain
// (USB -> SSB -> PH).
class ModeLookup {
public:
    enum class Direction { AdifToCsv, CsvToAdif };
    ModeLookup() = default;
    ModeLookup(const ConversionTables& t, Direction d);
    // One walk of the rows.
    std::string Map(std::string_view mode) const;
    // The L->H form: a result longer than 3 bytes is looked up again (a
    // user's rows PSK31 -> PSK and BPSK31 -> PSK31 give PSK for BPSK31),
    // until it fits or stops changing; a mode of 3 bytes or fewer is never
    // looked up.
    std::string MapForCsv(std::string_view mode) const;

private:
    struct Row {
        std::string keyUpper, result;
        std::string resultKey;  // UCase(Trim(result)): the key the walk goes on with
    };
    std::vector<Row> rows_;
};

// Maps a mode from the ADIF column to the HAMLOG column: ModeLookup::Map.
std::string MapModeByTable(const ConversionTables& t, std::string_view mode);

// The tables of a workspace, loaded from its folder on first use.
const ConversionTables& GetConversionTables(Workspace& ws);
// Loads both files of the program folder into the workspace (again).
void LoadConversionTables(Workspace& ws);
// Writes both tables of the workspace back to the program folder.
void SaveConversionTables(const Workspace& ws, const ConversionTables& t);

}  // namespace tw
