// A row of HAMLOG's CSV file (the CSV layout of HAMLOG 5.00 and later): the
// fourteen values of a QSO plus the fifteenth column written for HAMLOG.
//
// Reading is quote-aware: a value in double quotes may hold commas, and a
// double quote closes it only when a comma or the end of the row follows.
// Writing quotes all fifteen values and separates them by commas.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class ConvReport;

class OutputFile;

// Number of values a HAMLOG row must have to be read (column 15 is never read).
inline constexpr std::size_t kHamlogValueCount = 14;
// Number of columns a HAMLOG row is written with.
inline constexpr std::size_t kHamlogColumnCount = 15;

// One HAMLOG QSO, all texts CP932, in column order.
struct HamlogRecord {
    std::string Call;    // 1  callsign as logged, possibly with "/portable"
    std::string Date;    // 2  yy/mm/dd
    std::string Time;    // 3  hh:mm + "J" or "U"
    std::string HisRST;  // 4  report sent
    std::string MyRST;   // 5  report received
    std::string Freq;    // 6  MHz text ("7", "14.025", "10G")
    std::string Mode;    // 7
    std::string Code;    // 8  JCC / JCG / ward / foreign area code
    std::string GL;      // 9  grid locator
    std::string QSL;     // 10 route, sent mark, received mark
    std::string Name;    // 11
    std::string QTH;     // 12
    std::string Rmks1;   // 13
    std::string Rmks2;   // 14
    std::string dx_flag; // 15 written only: "0" JA station in JST, "8" otherwise

    // Column k (0-based, 0..14).
    std::string& Value(std::size_t k);
    const std::string& Value(std::size_t k) const;
    void Clear();
};

// The fourteen values of one QSO as views, in column order: of a row read,
// or of the strings of a HamlogRecord.
struct HamlogValues {
    std::string_view Call, Date, Time, HisRST, MyRST, Freq, Mode, Code, GL, QSL, Name, QTH, Rmks1, Rmks2;
    HamlogValues() = default;
    explicit HamlogValues(const HamlogRecord& r);
};

// Splits one row (without its line end) into values by the quote-aware rule:
// values end at a comma outside quotes; a value starting with a double quote
// runs to a double quote followed by a comma or the end of the row; inside it
// two double quotes stand for one and any other double quote stays as it is.
// The enclosing quotes are not part of the value. Values are not trimmed.
void SplitCsvRow(std::string_view row, std::vector<std::string>& values);
std::vector<std::string> SplitCsvRow(std::string_view row);

// Reads one HAMLOG row into `rec` (columns 1-14; column 15 is left empty).
// A four-digit-year date "yyyy/mm/dd" is taken as "yy/mm/dd" (its last two
// year digits). Returns the number of values of the row; the record holds
// the row only when it has at least kHamlogValueCount of them (otherwise its
// values are left over). Values are assigned in place, so a record reused
// row after row keeps the capacity of its strings.
std::size_t ReadHamlogCsvRow(std::string_view row, HamlogRecord& rec);

// ReadHamlogCsvRow without copies: a value is a view of `row` where it is one
// run of its bytes, and of a string of `spill` where doubled quotes made it
// otherwise. The views are valid while `row` and `spill` are.
std::size_t ReadHamlogCsvRow(std::string_view row, HamlogValues& values, HamlogRecord& spill);

// Makes a "yyyy/mm/dd" date "yy/mm/dd"; any other text is returned unchanged.
std::string NormalizeHamlogDate(std::string_view date);

// The whole-text CSV reader: rows end at CR LF, CR or LF (nothing after a
// final line end makes a row), values by SplitCsvRow. At most `maxColumns`
// values are kept per row; `*wideRows` (when given) counts rows that had more.
std::vector<std::vector<std::string>> ParseCsvText(std::string_view text, std::size_t maxColumns = 16,
                                                   std::size_t* wideRows = nullptr);

// One row as HAMLOG reads it: the 15 values each in double quotes, separated
// by commas, without the line end. A double quote inside a value would break
// HAMLOG's framing and is written as "'"; `*changedValues` (when given) gets
// the number of values so changed. Commas stay inside their quoted value.
std::string FormatHamlogCsvRow(const HamlogRecord& rec, std::size_t* changedValues = nullptr);
// Appends the row and CR LF to `out`; returns the number of changed values.
std::size_t AppendHamlogCsvRow(std::string& out, const HamlogRecord& rec);
// Writes the row and CR LF; returns the number of changed values.
std::size_t WriteHamlogCsvRow(OutputFile& out, const HamlogRecord& rec);
// A row made from another log (L->H, N1MM): the columns with a byte width in
// HAMLOG's database (HisRST and MyRST 3, Freq 7, Mode 4, GL 6, Name 12, QTH
// 28, Rmks1 and Rmks2 54) are cut to whole characters within it, each cut a
// warning of `record`; then the row is appended to `out` as by
// AppendHamlogCsvRow, a double quote made "'" a warning too.
void AppendImportedHamlogCsvRow(std::string& out, HamlogRecord& rec, std::int64_t record, ConvReport& report);

}  // namespace tw
