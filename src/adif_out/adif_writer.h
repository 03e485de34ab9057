// The ADIF files for Logger32 (H->L) and for the eQSL.cc upload: the
// six-line header, the field format with Shift-JIS byte lengths, and the two
// record layouts, byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace tw {

class OutputFile;

// A prepared output record (all texts CP932). The views refer to the
// record's values or to texts that outlive its writing (tables, memos,
// literals); the strings hold what the mapping made.
struct AdifOutRecord {
    std::string_view CallOut;   // CALL
    std::string QsoDate;        // QSO_DATE: yyyymmdd (any "/" is removed when written)
    std::string TimeOn;         // TIME_ON: hhmm or hh:mm + zone letter; ":" removed, first 4 kept
    std::string_view Mode;      // MODE
    std::string_view Band;      // BAND
    std::string_view Freq;      // FREQ (trimmed when written)
    bool BandFromMemo = false;  // the band came from a band memo: no FREQ
    std::string_view HisRst;    // RST_SENT
    std::string_view MyRst;     // RST_RCVD (H->L)
    std::string Jcc, Jcg;       // JCC, JCG
    std::string State;          // STATE (two letters)
    std::string QthOut;         // QTH (H->L)
    std::string QslVia;         // QSL_VIA (H->L)
    std::string_view QslSent = "N", QslRcvd = "N";  // QSL_SENT, QSL_RCVD (H->L)
    std::string_view DxccCode;  // DXCC (H->L)
    std::string Iota;           // IOTA (H->L)
    std::string Comment;        // COMMENT
    std::string OpName;         // NAME (H->L)
    std::string_view Grid;      // GRIDSQUARE (H->L)

    // Empties every field (keeping the strings' capacity for the next record).
    void Clear();
};

// "<NAME:len>value", len = byte length of the value.
std::string FormatAdifField(std::string_view name, std::string_view value);
void AppendAdifField(std::string& out, std::string_view name, std::string_view value);

// The six header lines, each ended by CR LF: version line, program line,
// "Internet:  " + web, "e-mail to: " + email, "<EOH>", an empty line.
std::string FormatAdifHeader(std::string_view web, std::string_view email);
void WriteAdifHeader(OutputFile& out, std::string_view web, std::string_view email);

// The time-zone step and the date/time forms every record goes through before
// it is written: in the time mode "ALL_U" a time containing "J" is moved from
// JST to UTC; then "/" leaves the date and ":" the time, and the time keeps
// its first 4 characters. False, with the record unchanged, when the date
// and time are not a valid moment (they would not fill their fixed-length tags).
bool PrepareAdifDateTime(AdifOutRecord& rec, std::string_view timeMode);

// One H->L block (three lines) / one eQSL block, CR LF line ends, for a
// record whose date and time are prepared.
void AppendH2lRecord(std::string& out, const AdifOutRecord& rec);
void AppendEqslRecord(std::string& out, const AdifOutRecord& rec);
std::string FormatH2lRecord(const AdifOutRecord& rec);
std::string FormatEqslRecord(const AdifOutRecord& rec);

}  // namespace tw
