// The zLog ALL text file: one header line, then one fixed-column line per QSO.
// Columns are counted in Shift-JIS bytes, as zLog counts them; a value is cut
// to its column at a character boundary.
//
//   1-10 date  12-16 time  18-30 call  31-34 RST sent  35-42 sent number
//   43-46 RST rcvd  47-54 rcvd number  55-66 multipliers  67-71 band
//   72-76 mode  77-79 points  80- memo
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "zlog/zlog_calendar.h"

namespace tw {

// "zLog for Windows [ ALL UTC ]  by Tarnwick.exe ver 5.29" (or "[ ALL JST ]").
std::string FormatZLogAllHeader(bool jst);

// What the header says about the times: our own header names the zone, zLog's
// header ("zLog for Windows ") names none.
enum class ZLogAllHeaderZone { None, Utc, Jst };
bool IsZLogAllHeader(std::string_view firstLine);
ZLogAllHeaderZone ZLogAllHeaderZoneOf(std::string_view firstLine);

// One QSO for the writer: views of the caller's texts. Date and time are UTC.
struct ZLogAllQso {
    std::string_view date;  // yyyy/mm/dd
    std::string_view time;  // hh:mm
    std::string_view call, rstSent, nrSent, rstRcvd, nrRcvd;
    std::string_view freqMHz;   // frequency in MHz as text, may be empty
    std::string_view bandName;  // band as the ADIF file names it ("40M"), fallback for the band column
    std::string_view mode, points, op, radioNr, comment;
};

// The memo starts at this byte of a line (every column before it has a fixed width).
inline constexpr std::size_t kZLogAllMemoStart = 79;

// The written line and the values the zlo record takes from it.
struct ZLogAllLine {
    std::string text;  // the line, without its end
    // The moment as written (JST in a JST file); nothing when date and time
    // did not form one (they are written as given).
    std::optional<ZDateTime> when;
    std::string_view band;  // band column text (a static text), "" when the frequency and band name gave none
    std::string khz;        // kHz text of the frequency, "" without a frequency
    std::string_view memo() const { return std::string_view(text).substr(kZLogAllMemoStart); }
};

ZLogAllLine FormatZLogAllLine(const ZLogAllQso& q, bool jst);
// The same into `out`, whose strings keep their buffers from line to line.
void FormatZLogAllLine(const ZLogAllQso& q, bool jst, ZLogAllLine& out);

// The values the readers take from a QSO line.
struct ZLogAllFields {
    std::string date;  // yy/mm/dd (characters 3-10 of the date column)
    std::string time;  // hh:mm
    std::string call, rstSent, rstRcvd, band, mode, memo;
};

// Lines shorter than this hold no date and time; the readers skip them.
inline constexpr std::size_t kZLogAllMinLine = 16;

ZLogAllFields ParseZLogAllLine(std::string_view line);
// The same into `out`, whose strings keep their buffers from line to line.
void ParseZLogAllLine(std::string_view line, ZLogAllFields& out);

}  // namespace tw
