// zLog logs as the input of the H->L and eQSL conversions: the format check of
// an ALL file, the zone of a zlo file, and the readers that turn every QSO
// into one row of the intermediate file (16 quoted values per row, CR LF):
//
//   1 main part of the call   2 other part ("/..."), 3 date yy/mm/dd,
//   4 time hh:mm + "U"/"J", 5 RST sent, 6 RST rcvd, 7 MHz, 8 mode,
//   9-14 empty, 15 "$DX" for a prefix/call form, 16 the call as logged.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/conv_report.h"
#include "app/progress.h"
#include "app/text_file.h"
#include "zlog/zlo_format.h"
#include "zlog/zlog_all.h"

namespace tw {

// ---- ALL file check ------------------------------------------------------------

struct ZLogAllCheck {
    bool ok = false;          // the first line is an ALL header
    bool zlogTxt = false;     // the first line is the header of zLog's TXT export
    ZLogAllHeaderZone zone = ZLogAllHeaderZone::None;  // what our own header says
    std::int32_t count = 0;   // QSO lines (the lines after the header)
};

// Reads the first line of `file` and counts its QSO lines. Throws tw::Error
// when the file cannot be read or is empty.
ZLogAllCheck CheckZLogAllFormat(const std::filesystem::path& file);
// The number of lines after the header line.
std::int32_t CountZLogAllLines(const std::filesystem::path& file);

// ---- zlo zone --------------------------------------------------------------------

// True for the contest names whose zLog logs are kept in UTC (44 names,
// compared exactly).
bool IsUtcContestName(std::string_view contestNameCp932);

struct ZloZoneChoice {
    std::string contestName;  // CP932, trimmed
    std::string zone;         // "UTC" or "JST"
    bool byZoneWord = false;  // the header's zone word decided (else the name table)
    std::int16_t zoneWord = 0;
    std::int64_t count = 0;   // QSO records
    bool extended = false;    // a ZLOX file
};

// The contest name and QSO count of a zlo / ZLOX file and the zone of its
// times: a zone word of 32767 or a non-zero bias decides (a bias other than
// -540 reads as UTC after the shift), a zone word of 0 leaves it to the
// contest-name table. Throws tw::Error when the file cannot be read.
ZloZoneChoice SelectZoneFromContest(const std::filesystem::path& file);

// ---- rows ------------------------------------------------------------------------

struct SplitCall {
    std::string main;   // value 1
    std::string other;  // value 2
    bool dx = false;    // value 15 is "$DX": the prefix came first
};
SplitCall SplitZLogCall(std::string_view call);

// One row of the intermediate file.
struct ZlogRow {
    std::string callMain, callOther, date, time, hisRst, myRst, freq, mode, rmks2, callAsLogged;
};
std::string FormatZlogRow(const ZlogRow& r);

// The row of line `lineNo` of a zLog ALL file, times on the clock `zone`;
// false (reported) for a line too short to hold a QSO. `fields` is scratch
// kept from line to line.
bool ZLogAllLineRow(std::string_view line, std::string_view zone, std::int64_t lineNo, ZLogAllFields& fields,
                    ZlogRow& row, ConvReport& report);

// The QSOs of a zLog ALL file as rows, one at a time: times on the clock
// `zone` ("UTC" or "JST"); lines shorter than 16 bytes are skipped and
// reported. Throws tw::Error when the file cannot be read.
class ZLogAllRows {
public:
    ZLogAllRows(const std::filesystem::path& in, std::string_view zone);
    // The next row and its line number; false at the end.
    bool Next(ZlogRow& row, std::int64_t& lineNo, ConvReport& report);
    std::int64_t linesRead() const { return read_; }

private:
    LineReader reader_;
    std::string zone_;
    std::string_view line_;  // the reader's current line, which fields_ views
    ZLogAllFields fields_;
    std::int64_t read_ = 0;
};

// The QSOs of a zlo / ZLOX file as rows, one at a time. `zone` is used when
// the header's zone word is 0; records whose date-time cannot be decoded are
// skipped and reported. What the header says about the whole file (a ZLOX
// count that differs, a partial last record) is reported by Start().
class ZloRows {
public:
    ZloRows(const std::filesystem::path& in, std::string_view zone);
    // Another reader of the same file (for another thread) with the decisions
    // `first` made about it, without reading the file again.
    ZloRows(const std::filesystem::path& in, const ZloRows& first);
    void Start(ConvReport& report);
    // From now on the QSO records [begin, end) only.
    void Range(std::int64_t begin, std::int64_t end) {
        next_ = begin;
        end_ = end;
    }
    std::size_t recordBytes() const { return reader_.header().recordSize; }
    std::int64_t qsoCount() const { return reader_.header().qsoCount; }
    // The next row and its QSO record number; false at the end.
    bool Next(ZlogRow& row, std::int64_t& recordNo, ConvReport& report);
    std::int64_t recordsRead() const { return next_ - 1; }

private:
    ZloFileReader reader_;
    bool newList_ = false;
    std::int64_t shift_ = 0;
    std::string rowZone_;
    std::int64_t next_ = 1;
    std::int64_t end_ = -1;  // -1: to the last record
    ZloRecordValues values_;  // the record last decoded
};

// Reads the ALL file `in` and writes the intermediate file `out` (the rows
// above). Returns the number of lines read and rows written.
// `sourceNumbers`, when given, gets the line number of each row written.
ConvCounts ZLogAllToIntermediate(const std::filesystem::path& in, std::string_view zone,
                                 const std::filesystem::path& out, Progress& progress, ConvReport& report,
                                 std::vector<std::int64_t>* sourceNumbers = nullptr);

// Reads the zlo / ZLOX file `in` and writes the intermediate file.
// `sourceNumbers`, when given, gets the QSO record number of each row written.
ConvCounts ZloToIntermediate(const std::filesystem::path& in, std::string_view zone,
                             const std::filesystem::path& out, Progress& progress, ConvReport& report,
                             std::vector<std::int64_t>* sourceNumbers = nullptr);

}  // namespace tw
