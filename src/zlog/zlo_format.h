// The zLog binary log: fixed-size records, the first a header, every further
// one a QSO. A ".zlo" file has 256-byte records; a "ZLOX" file (record 0 begins
// with the bytes "ZLOX") has 384-byte records whose last 128 bytes add the
// frequency and flags. Numbers are little-endian; texts are length-prefixed
// Shift-JIS ("short strings"). Everything is read through bounds-checked byte
// access, never by casting bytes to a struct.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zlog/zlog_calendar.h"

namespace tw {

class OutputFile;

inline constexpr std::size_t kZloRecordSize = 256;
inline constexpr std::size_t kZloxRecordSize = 384;

// Header offset 84: the log's time zone. 32767 means UTC; any other non-zero
// value is the Windows bias in minutes (UTC - local), JST being -540.
inline constexpr std::int16_t kZloZoneUtc = 32767;
inline constexpr std::int16_t kZloZoneJst = -540;

// Bounds-checked little-endian reading of a byte block; reads past the end
// give zero bytes.
class ZloBytes {
public:
    explicit ZloBytes(std::string_view bytes) : b_(bytes) {}
    std::uint8_t U8(std::size_t off) const { return off < b_.size() ? static_cast<std::uint8_t>(b_[off]) : 0; }
    std::uint16_t U16LE(std::size_t off) const;
    std::int16_t I16LE(std::size_t off) const { return static_cast<std::int16_t>(U16LE(off)); }
    std::uint32_t U32LE(std::size_t off) const;
    std::string FixedBytes(std::size_t off, std::size_t n) const;
    // A short string of capacity `cap` at `off`: length byte, then the text;
    // a length byte larger than the field is clamped to the field.
    std::string ShortString(std::size_t off, std::size_t cap) const;
    // The same text as a view of the bytes, or of `scratch` (which then holds
    // it) when the field runs past their end.
    std::string_view ShortStringView(std::size_t off, std::size_t cap, std::string& scratch) const;
    std::size_t size() const { return b_.size(); }

private:
    std::string_view b_;
};

// Date and time of the 8 date-time bytes (a double: days since 1899-12-30,
// the time of day as the fraction). The time of day is rounded to the nearest
// millisecond and then cut to the minute, as zLog shows it. Nothing for bytes
// that are no date (not a number, or outside the years 100-9999).
std::optional<ZDateTime> DecodeZloDateTime(const unsigned char bytes[8]);
// The double of a date and time (seconds 0).
double EncodeZloDateTime(const ZDateTime& t);

// Mode codes as zLog 2.8.5 and later read them: CW 0, SSB 1, FM 2, AM 3,
// RTTY 4, FT4 5, FT8 6, every other mode 7.
std::uint8_t ZloModeCode(std::string_view mode);
// Text of a mode code. With the old list (files without any code 6 or 7)
// code 5 is "Other"; code 4 reads as "RTY". Unknown codes give "".
std::string_view ZloModeText(std::uint8_t code, bool newList);

// ---- writing -------------------------------------------------------------------

// The header record: station callsign, zone word and contest name.
std::string BuildZloHeader(std::string_view stationCall, std::string_view contestName, std::int16_t zoneWord);

// One QSO for the writer: the texts are views of the caller's.
struct ZloQso {
    ZDateTime time;  // on the clock the header's zone word names
    std::string_view call, nrSent, nrRcvd, multi1;
    std::int16_t rstSent = 0, rstRcvd = 0;
    std::int32_t serial = 0;
    std::uint8_t mode = 7, band = 0, points = 0;
    std::string_view op;     // written only when non-empty
    std::string_view memo;   // at most 64 bytes are kept
    std::uint8_t tx = 0;
};

std::string BuildZloRecord(const ZloQso& q);

void WriteZloHeader(OutputFile& out, std::string_view stationCall, std::string_view contestName,
                    std::int16_t zoneWord);
void WriteZloRecord(OutputFile& out, const ZloQso& q);
// The bytes WriteZloRecord writes, appended to `out`.
void AppendZloRecord(std::string& out, const ZloQso& q);

// ---- reading -------------------------------------------------------------------

struct ZloHeaderInfo {
    bool extended = false;        // a ZLOX file
    std::size_t recordSize = kZloRecordSize;
    std::int64_t qsoCount = 0;    // (file size div record size) - 1; a partial record is ignored
    std::size_t partialBytes = 0; // bytes of a trailing partial record (0: none)
    std::int64_t declaredCount = -1;  // ZLOX: the QSO count word of the header; -1 for zlo
    std::string stationCall;
    std::string contestName;      // trimmed
    std::int16_t zoneWord = 0;
};

// Reads the header of a zlo or ZLOX file (throws tw::Error when unreadable).
ZloHeaderInfo ReadZloContestName(const std::filesystem::path& file);
ZloHeaderInfo ParseZloHeader(std::string_view fileBytes);
// The header from the first bytes of a file (at least its header record) and
// the file's size, for reading a file record by record.
ZloHeaderInfo ParseZloHeader(std::string_view headerBytes, std::uint64_t fileSize);

struct ZloRecordValues {
    std::optional<ZDateTime> time;  // as stored, before any zone shift
    std::string call, nrSent, nrRcvd;
    std::string rstSent, rstRcvd;   // decimal text, negative reports included
    std::string mode, band;         // "" for codes outside the lists
    std::string op, memo;
    std::string freqKhz;            // ZLOX only: the frequency field, kHz text
    std::uint8_t tx = 0;
};

// True when the file uses the mode list of zLog 2.8.5 and later: a QSO record
// has mode code 6 or 7, or the header holds a contest start time (offset 248).
bool ZloUsesNewModeList(std::string_view fileBytes, const ZloHeaderInfo& h);
// QSO record `index` (1 = the first QSO).
ZloRecordValues ReadZloRecord(std::string_view fileBytes, const ZloHeaderInfo& h, std::int64_t index,
                              bool newModeList);
// The values of one record's bytes.
ZloRecordValues DecodeZloRecord(std::string_view recordBytes, const ZloHeaderInfo& h, bool newModeList);
// The same into `v`, whose strings keep their buffers from record to record.
void DecodeZloRecord(std::string_view recordBytes, const ZloHeaderInfo& h, bool newModeList, ZloRecordValues& v);

// Reads a zlo or ZLOX file record by record (memory does not grow with the
// file). Throws tw::Error when the file cannot be read.
class ZloFileReader {
public:
    explicit ZloFileReader(const std::filesystem::path& file);
    ~ZloFileReader();
    ZloFileReader(const ZloFileReader&) = delete;
    ZloFileReader& operator=(const ZloFileReader&) = delete;

    const ZloHeaderInfo& header() const { return h_; }
    // True when a QSO record has mode code 6 or 7 (one pass over the file).
    bool UsesNewModeList();
    // The bytes of QSO record `index` (1 = the first QSO), in file order.
    std::string_view Record(std::int64_t index);

private:
    std::filesystem::path file_;
    std::FILE* f_ = nullptr;
    ZloHeaderInfo h_;
    std::string header_, record_;
    std::int64_t next_ = 1;  // the record the file position is at
};

}  // namespace tw
