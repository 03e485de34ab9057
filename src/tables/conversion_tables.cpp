/*
 * Reads, writes and searches the band and mode tables, two files of comma-separated fields.
 * Loading and parsing share ParseTable, which cuts lines with SplitTableLine into rows of 5
 * columns for bands and 3 for modes. GetConversionTables loads both on first use and keeps them in
 * the workspace. Band lookups scan the rows directly, while mode lookups go through a ModeLookup
 * prepared for one direction.
 */
#include "tables/conversion_tables.h"

#include "app/ansi.h"
#include "app/text_file.h"
#include "app/workspace.h"

namespace tw {

namespace fs = std::filesystem;

// Returns at least one field, even for an empty line, which ParseTable relies on when it reads
// fields[0]. A comma at the end adds an empty last field.
std::vector<std::string> SplitTableLine(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    for (;;) {
        std::string field;
        // Blanks before a quoted field are allowed, as the text reader of the
        // original program allows them.
        std::size_t j = i;
        while (j < line.size() && line[j] == ' ') ++j;
        // A quoted field keeps its inner blanks, an unquoted one is trimmed. The line ' "a,b"x,c'
        // gives "a,b" and "c". Without a closing quote the field runs to the end of the line.
        if (j < line.size() && line[j] == '"') {
            i = j + 1;
            while (i < line.size() && line[i] != '"') {
                const std::size_t n = CharBytesAt(line, i);
                field.append(line.substr(i, n));
                i += n;
            }
            if (i < line.size()) ++i;  // closing quote
            while (i < line.size() && line[i] != ',') ++i;  // ignore anything up to the comma
        } else {
            while (i < line.size() && line[i] != ',') {
                const std::size_t n = CharBytesAt(line, i);
                field.append(line.substr(i, n));
                i += n;
            }
            field = Trim(field);
        }
        fields.push_back(std::move(field));
        if (i >= line.size()) break;
        ++i;  // the comma
    }
    return fields;
}

namespace {

template <std::size_t N>
std::vector<std::array<std::string, N>> ParseTable(std::string_view bytes, std::size_t maxRows) {
    std::vector<std::array<std::string, N>> rows;
    for (const auto& line : SplitLines(bytes)) {
        if (rows.size() >= maxRows) break;
        const auto fields = SplitTableLine(line);
        if (Trim(fields[0]).empty()) break;  // an empty number column ends the table
        std::array<std::string, N> row;
        // Columns missing from the line stay empty and surplus ones are dropped.
        for (std::size_t c = 0; c < N && c < fields.size(); ++c) row[c] = fields[c];
        rows.push_back(std::move(row));
    }
    return rows;
}

template <std::size_t N>
std::vector<std::array<std::string, N>> LoadTable(const fs::path& file, std::size_t maxRows) {
    std::error_code ec;
    // The error_code form doesn't throw, so a failed check counts as a missing file.
    if (!fs::exists(file, ec)) return {};
    return ParseTable<N>(ReadFileBytes(file), maxRows);
}

template <std::size_t N>
void SaveTable(const fs::path& file, const std::vector<std::array<std::string, N>>& rows, std::size_t maxRows) {
    OutputFile out(file);
    for (std::size_t r = 0; r < rows.size() && r < maxRows; ++r) {
        // Saving ends at an empty column 1, whereas loading ends at an empty column 0.
        if (Trim(rows[r][1]).empty()) break;
        std::string line;
        for (std::size_t c = 0; c < N; ++c) {
            if (c) line += ",";
            line += "\"" + rows[r][c] + "\"";
        }
        out.WriteLine(line);
    }
    out.Commit();
}

}  // namespace

std::vector<BandRow> LoadBandTable(const fs::path& file) { return LoadTable<5>(file, kBandTableRows); }
std::vector<BandRow> ParseBandTable(std::string_view bytes) { return ParseTable<5>(bytes, kBandTableRows); }
std::vector<ModeRow> ParseModeTable(std::string_view bytes) { return ParseTable<3>(bytes, kModeTableRows); }
std::vector<ModeRow> LoadModeTable(const fs::path& file) { return LoadTable<3>(file, kModeTableRows); }

void SaveBandTable(const fs::path& file, const std::vector<BandRow>& rows) {
    // Writes at most the 20 rows the lookups scan, though loading accepts 22; modes likewise have
    // 30 and 32.
    SaveTable<5>(file, rows, kBandLookupRows);
}
void SaveModeTable(const fs::path& file, const std::vector<ModeRow>& rows) {
    SaveTable<3>(file, rows, kModeLookupRows);
}

// Cells are upper-cased but not trimmed, so blanks kept inside quotes prevent a match. The result
// points into `t` and is null when no row fits.
const BandRow* LookupBandTable(const ConversionTables& t, std::string_view band) {
    const std::string want = UCase(Trim(band));
    for (std::size_t r = 0; r < t.band.size() && r < kBandLookupRows; ++r)
        if (UCase(t.band[r][1]) == want) return &t.band[r];
    return nullptr;
}

ModeLookup::ModeLookup(const ConversionTables& t, Direction d) {
    // Column 1 holds the ADIF mode and column 2 the HAMLOG mode, so the direction just swaps the
    // two.
    const std::size_t from = d == Direction::AdifToCsv ? 1 : 2;
    const std::size_t to = d == Direction::AdifToCsv ? 2 : 1;
    for (std::size_t r = 0; r < t.mode.size() && r < kModeLookupRows; ++r)
        rows_.push_back({UCase(t.mode[r][from]), t.mode[r][to], UCase(Trim(t.mode[r][to]))});
}

// Walks the rows once, downwards. With USB -> SSB above SSB -> PH, USB gives PH; in the opposite
// order it stops at SSB, because the walk doesn't go back. A mode no row matches is returned
// exactly as passed, with its case and blanks.
std::string ModeLookup::Map(std::string_view mode) const {
    // Declared out here because `key` may be a view of it throughout the walk.
    std::string scratch;
    std::string_view key = UCaseTrimView(mode, scratch);
    const Row* last = nullptr;  // the row that replaced the mode last
    for (const Row& row : rows_) {
        if (row.keyUpper != key) continue;
        last = &row;
        key = row.resultKey;
    }
    return last ? last->result : std::string(mode);
}

// Repeats Map to reach rows above the one that matched. With PSK31 -> PSK above BPSK31 -> PSK31,
// the first walk turns BPSK31 into PSK31 (5 bytes) and the second into PSK, which fits.
std::string ModeLookup::MapForCsv(std::string_view mode) const {
    std::string current(mode);
    // Each walk that changes the mode uses at least one row, so a table of
    // rows that map modes round in a circle stops after as many walks.
    for (std::size_t walk = 0; walk <= rows_.size() && AnsiLenB(current) > 3; ++walk) {
        std::string next = Map(current);
        if (next == current) break;
        current = std::move(next);
    }
    return current;
}

std::string MapModeByTable(const ConversionTables& t, std::string_view mode) {
    // Prepares the rows anew on every call; for many modes, keep one ModeLookup and call its Map.
    return ModeLookup(t, ModeLookup::Direction::AdifToCsv).Map(mode);
}

void LoadConversionTables(Workspace& ws) {
    auto t = std::make_shared<ConversionTables>();
    t->band = LoadBandTable(ws.File("Band_tbl.ini"));
    t->mode = LoadModeTable(ws.File("Mode_tbl.ini"));
    // Replaced only after both files are read, so an exception leaves the earlier tables in place.
    // Don't hold a reference from GetConversionTables across this call.
    ws.tables = std::move(t);
}

const ConversionTables& GetConversionTables(Workspace& ws) {
    if (!ws.tables) LoadConversionTables(ws);
    return *ws.tables;
}

// Writes `t` without putting it into the workspace. The band file goes first, so if that write
// throws, the mode file is untouched.
void SaveConversionTables(const Workspace& ws, const ConversionTables& t) {
    SaveBandTable(ws.File("Band_tbl.ini"), t.band);
    SaveModeTable(ws.File("Mode_tbl.ini"), t.mode);
}

}  // namespace tw
