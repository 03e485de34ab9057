// The tolerant ADIF reader: ADIF files as Logger32, N1MM and similar loggers
// write them, read into a flat record of texts (`AdifQso`).
//
// A value is consumed by the length its tag declares, in bytes, so a value
// may hold any text ("<EOR>" included) without ending its record. Text between
// fields is skipped up to the next "<". Writers that count characters instead
// of bytes are understood: a value with multi-byte characters whose byte
// length does not end on a character boundary before the next tag, but whose
// character count does, is read by characters (and the record reported once);
// in a UTF-8 file the length may also count Shift-JIS bytes (a file
// re-encoded from Shift-JIS keeps its lengths).
// A tag without a usable length keeps its value up to the next "<". Field
// names are matched exactly (without regard to case): MY_STATE never fills STATE.
//
// A record is everything up to its <EOR>, however many lines it spans; line
// ends inside a record are dropped. The header ends at the first <EOH> when
// one comes before the first <EOR>; a file without a header starts with its
// first record. A record over kMaxLineBytes is reported and skipped.
//
// Input files may be CP932 or UTF-8 (many current programs write UTF-8); the
// reader hands out CP932 record texts in both cases.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <array>
#include <utility>
#include <vector>
#include <filesystem>
#include <string>
#include <string_view>

#include "tables/conversion_tables.h"

namespace tw {

class ConvReport;

// One ADIF QSO as read. Every field is CP932 text and starts empty for each
// record (nothing is carried over from the record before). The values taken
// as they are written are views of the record parsed (or of its text) and
// stay valid while it does; the values made from them are strings.
struct AdifQso {
    std::string_view CALL;   // the value unchanged (not trimmed)
    std::string_view NAME;   // trimmed (as all fields not marked otherwise)
    std::string_view QTH;
    std::string FREQ;        // MHz; cut to its first 7 characters; or derived from the band
    std::string BAND;        // or derived from the frequency
    std::string MODE;        // trimmed; SUBMODE for MFSK/PSK; then the mode table when over 3 bytes
    std::string_view SUBMODE;
    std::string_view RST_SENT;
    std::string_view RST_RCVD;
    std::string_view GRIDSQUARE;
    std::string_view DXCC;   // entity number as text, e.g. "339"
    std::string CQZ;         // "CQZ:" + value (empty when the tag is absent or blank)
    std::string ITUZ;        // "ITUZ:" + value
    std::string_view STATE;
    std::string CNTY;        // "CNTY:" + value
    std::string_view IOTA;
    std::string QSL_VIA;     // "@" + value
    std::string qsl_route;       // "J" when QSL_VIA is given or QSL_SENT is "Y"; else empty
    std::string qsl_sent_mark;   // "*" for QSL_SENT "Y", " " for another value, empty without the tag
    std::string qsl_rcvd_mark;   // the same for QSL_RCVD
    std::string_view QSO_DATE;   // e.g. 20160510
    std::string qso_date_slash;  // e.g. 2016/05/10
    std::string_view TIME_ON;    // the value of a TIME_ON tag of length 4 or 6
    std::string time_colon;      // e.g. 01:00
    std::string time_hhmm;       // e.g. 0100
    std::string_view JCC;        // JCC, or APP_N1MM_EXCHANGE1 (whichever comes later)
    std::string_view JCG;
    std::string_view APP_N1MM_EXCHANGE1;
    std::string_view APP_N1MM_POINTS;
    std::string_view APP_N1MM_RADIO_NR;
    std::string_view SECTION, SRX, STX, OPERATOR, COMMENT;
    std::string_view AGE;    // the value unchanged (not trimmed)
    std::string band_memo;   // "Band=" + memo of the band-table row of BAND
    std::string band_place;  // that row's placement column ("1".."4" or other text)

    bool has_call = false;      // a CALL tag was present
    bool has_date = false;      // a QSO_DATE tag was present
    bool has_time = false;      // a TIME_ON tag of length 4 or 6 was present
    bool band_row = false;      // the band table supplied band_memo/band_place
    std::int32_t tag_count = 0; // tags with a field name seen in the record

    void Clear();
};

// How the input bytes are to be taken.
enum class AdifEncoding { Auto, Cp932, Utf8 };
// "auto", "cp932" (also "sjis", "shift_jis"), "utf-8" (also "utf8"), any case.
// False for anything else.
bool ParseAdifEncoding(std::string_view text, AdifEncoding& out);
const char* AdifEncodingName(AdifEncoding e);  // "auto", "cp932", "utf-8"

// Auto detection: UTF-8 when the file starts with a UTF-8 byte-order mark, or
// when it is valid UTF-8 and holds at least one multi-byte sequence; CP932
// otherwise. Throws tw::Error when the file cannot be read.
AdifEncoding DetectAdifEncoding(const std::filesystem::path& file);

// The band and mode tables prepared for reading many records: the same
// answers as LookupBandTable and MapModeByTable, without upper-casing every
// row for every record. Keeps a pointer to `tables`, which must outlive it
// and stay unchanged.
class AdifTableIndex {
public:
    explicit AdifTableIndex(const ConversionTables& tables);
    const ConversionTables& tables() const { return *tables_; }
    // LookupBandTable(tables, band).
    const std::array<std::string, 5>* Band(std::string_view band) const;
    // MapModeByTable(tables, mode).
    std::string Mode(std::string_view mode) const;
    const ModeLookup& modes() const { return mode_; }

private:
    const ConversionTables* tables_;
    std::vector<std::pair<std::string, std::size_t>> bandKeys_;  // upper-cased ADIF band -> first row
    ModeLookup mode_;
};

// One field of a record text: "<NAME:LENGTH[:TYPE]>VALUE".
struct AdifField {
    std::string_view name;    // as written
    std::string_view length;  // the declared length text
    std::string_view value;
};
// The next field of a record text (CP932) from `pos`, which moves past it;
// false when no field is left. Values are taken by the reader's rules.
bool NextAdifField(std::string_view text, std::size_t& pos, AdifField& field);

// A field of a record: its name trimmed, its value as the record holds it,
// and the length declared for the value when that is written as a plain
// number ("4", not "04" or "4x"), else kNoAdifLength.
inline constexpr std::size_t kNoAdifLength = static_cast<std::size_t>(-1);
struct AdifRecordField {
    std::string_view name;
    std::string_view value;
    std::size_t length = kNoAdifLength;
};

// One record as fields, the form the reader hands records out in: the same
// fields NextAdifField finds in the record's text. The views point into the
// record or into the reader's block and stay valid until the record or the
// reader is used again.
class AdifRecord {
public:
    const std::vector<AdifRecordField>& fields() const { return fields_; }
    // True for a record the reader passed over (over the size cap): no fields.
    bool passedOver() const { return passedOver_; }
    // The fields of a record text, as views of it (it must outlive them).
    void AssignText(std::string_view text);
    // The record text: each field as "<NAME:LENGTH>VALUE" with the value's
    // byte length, then "<EOR>" when the record had one.
    void AppendText(std::string& out) const;

private:
    friend class AdifRecordReader;
    // Appends to the store by append(store_) and gives the bytes appended;
    // the fields that point into the store follow it when it moves.
    template <class Append>
    std::string_view Store(Append&& append);

    std::vector<AdifRecordField> fields_;
    std::string store_;      // values that are not in the reader's block
    std::string_view text_;  // the record text the fields are in, for a record made from one
    bool fromText_ = false;
    bool eor_ = false;
    bool passedOver_ = false;
};

// Parses one record (CP932) into `q` (which is cleared first). Applies
// the band and frequency derivations and the mode table of `tables`.
void ParseAdifRecord(const AdifRecord& record, const AdifTableIndex& tables, AdifQso& q);
// The same for a record text (which `q` then views).
void ParseAdifRecord(std::string_view text, const ConversionTables& tables, AdifQso& q);
void ParseAdifRecord(std::string_view text, const AdifTableIndex& tables, AdifQso& q);

// The derivations, changing the record in place. FreqFromBand sets FREQ from
// BAND (built-in map, then the band table, which also gives band_memo and
// band_place); BandFromFreq sets BAND from FREQ (ranges in MHz, "10G" = 3CM).
void FreqFromBand(AdifQso& q, const ConversionTables& tables);
void FreqFromBand(AdifQso& q, const AdifTableIndex& tables);
void BandFromFreq(AdifQso& q);
// The frequency text of the built-in band map ("" for an unknown band).
std::string BuiltInBandFreq(std::string_view band);
// The ADIF band of a frequency text in MHz ("" when no band holds it).
std::string BandOfFreq(std::string_view freq);

// Why a parsed record cannot become a QSO (CP932 reason), or empty when it
// can: CALL, QSO_DATE and TIME_ON must be present, the date a calendar date
// (yyyymmdd) and the time a time of day (hhmm or hhmmss).
std::string AdifQsoProblem(const AdifQso& q);

// Streams the record texts of an ADIF file, in CP932.
class AdifRecordReader {
public:
    // Throws tw::Error when the file cannot be opened. With Auto the encoding
    // is detected first (one extra pass over the file).
    explicit AdifRecordReader(const std::filesystem::path& file, AdifEncoding encoding = AdifEncoding::Auto);
    // The same file from byte `offset` on, which must be where a record ended
    // (the header is taken as passed; offset 0 reads the whole file as the
    // constructor above); a reader of the rest of a file after a piece whose
    // last record ran on past the piece.
    AdifRecordReader(const std::filesystem::path& file, AdifEncoding encoding, std::uint64_t offset);
    // A reader over the bytes of a piece of a file (they must outlive it):
    // `encoding` is Cp932 or Utf8; `atEnd` when the file ends with them;
    // `headerPassed` when the piece starts where a record ended. A piece
    // that ends inside a record (unless `atEnd`) stops Next before that
    // record, with overran() true: the piece was cut in the wrong place.
    AdifRecordReader(std::string_view piece, AdifEncoding encoding, bool atEnd, bool headerPassed);
    ~AdifRecordReader();
    AdifRecordReader(const AdifRecordReader&) = delete;
    AdifRecordReader& operator=(const AdifRecordReader&) = delete;

    // The next record, its values in CP932 with their line ends removed.
    // Text without a field (blank space, an end-of-file mark) is no record.
    // A record over kMaxLineBytes comes passed over, reported in the report
    // (or throws tw::Error without one). False at the end of the file.
    bool Next(AdifRecord& record);
    // The next record as its text (AdifRecord::AppendText), empty for a
    // record over the cap.
    bool Next(std::string& text);
    // Where skipped and character-counted records are reported.
    void setReport(ConvReport* report) { report_ = report; }

    // 1-based number of the record last returned.
    std::int64_t recordNumber() const { return record_; }
    // Characters of the last record that had no CP932 form (written as "?").
    std::size_t lastUnmappable() const { return unmappable_; }
    // The encoding the file is read in (never Auto).
    AdifEncoding encoding() const { return encoding_; }
    // True once a header (text up to <EOH>) was found and passed over.
    bool hadHeader() const { return hadHeader_; }
    // Where the last record returned ended (after its <EOR>): an offset into
    // the piece, or into the file for a file reader.
    std::uint64_t recordEnd() const { return recordEnd_; }
    // True when a piece ended inside a record (see the piece constructor).
    bool overran() const { return overran_; }
    // Records are only delimited, not read into fields (for counting).
    void setCountOnly(bool countOnly) { countOnly_ = countOnly; }
    // Next gives no more records once one ended at or after `offset`.
    void stopAfter(std::uint64_t offset) { stopAt_ = offset; }

private:
    enum class Result { Record, TooLong, End, Overran };
    bool Fill();
    // Fill, keeping the fields read so far (moved into the record's store).
    bool Refill(AdifRecord& rec);
    Result NextRecord(AdifRecord& rec);
    void TakeField(AdifRecord& rec, std::string_view name, std::size_t valueBegin, std::size_t valueEnd,
                   bool lineEnds, bool ascii);
    void FinishRecord(AdifRecord& rec, bool eor);

    std::filesystem::path file_;
    std::FILE* f_ = nullptr;
    AdifEncoding encoding_;
    std::string buf_;      // the bytes read: [0, end_) of it; the rest is room
    const char* piece_ = nullptr;  // a piece reader's bytes, [0, end_) (in place of buf_)
    std::size_t end_ = 0;
    std::size_t pos_ = 0;  // where the search for the next tag goes on in buf_
    std::uint64_t base_ = 0;  // the file offset of the block's first byte
    std::uint64_t recordEnd_ = 0;
    bool overran_ = false;
    std::uint64_t stopAt_ = static_cast<std::uint64_t>(-1);
    bool stopped_ = false;
    const char* Data() const { return piece_ ? piece_ : buf_.data(); }
    // The end of the bytes that may be read (past end_ in the room of buf_).
    const char* Limit() const { return piece_ ? piece_ + end_ : buf_.data() + buf_.size(); }
    std::string_view Block() const { return {Data(), end_}; }
    bool eof_ = false;
    bool countOnly_ = false;  // record bounds only, no fields
    ConvReport* report_ = nullptr;
    bool firstFill_ = true;
    bool started_ = false;  // header question settled
    bool hadHeader_ = false;
    std::int64_t record_ = 0;
    std::size_t unmappable_ = 0;
    // The record being read: the size of its text, and whether a value is
    // no whole CP932 characters (its fields are then those its text reads
    // back as).
    std::size_t textSize_ = 0;
    bool byText_ = false;
    std::string value_;
    std::string text_;
    AdifRecord textRecord_;  // the record of Next(std::string&)
};

// The number of records of an ADIF file, counted as AdifRecordReader produces
// them in that encoding (a one-line file of a thousand QSOs counts 1000).
// Throws tw::Error when the file cannot be read.
std::int64_t CountAdifRecords(const std::filesystem::path& file, AdifEncoding encoding = AdifEncoding::Auto);

}  // namespace tw
