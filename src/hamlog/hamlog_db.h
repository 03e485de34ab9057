// Reading HAMLOG's database file "Hamlog.hdb", a dBase III-style file: a
// 32-byte header (record count, header length, record length), 32-byte field
// descriptors ended by 0x0D, fixed-length records that start with a flag byte
// (0x20 live, 0x2A deleted). Fields are found by name and sized by their
// descriptors. Text fields are Shift-JIS padded with spaces; DATE and TIME are
// binary; FLAG is a binary word.
//
// The functions named dbf_open ... HamlogClose keep the call sequence the
// converters use (count first, then read record by record).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "hamlog/hamlog_csv.h"

namespace tw {

class HamlogDb {
public:
    // Opens and checks the file. Throws tw::Error naming the file when it
    // cannot be read or is not a HAMLOG database.
    explicit HamlogDb(const std::filesystem::path& file);
    ~HamlogDb();
    HamlogDb(const HamlogDb&) = delete;
    HamlogDb& operator=(const HamlogDb&) = delete;

    // Number of records in the header (deleted ones included), numbered 1..N.
    std::int64_t RecordCount() const { return count_; }
    // Bytes of one record, its flag byte included.
    std::size_t RecordBytes() const { return recordLen_; }
    // Reads record n (1-based). False when the record is marked deleted (rec
    // is then cleared). Throws tw::Error when the file cannot be read there.
    bool Read(std::int64_t n, HamlogRecord& rec);
    // The same as views of the record's bytes (and of this object's strings
    // for the call, date and time it composes), valid until the next Read or
    // FieldText. A deleted record gives empty views.
    bool Read(std::int64_t n, HamlogValues& values);

    // Field text n (1 to 14) of the record last read, in the text forms
    // HAMLOG's library gives: date "yy/mm/dd", time "hh:mm" + "J"/"U", QSL its
    // 3 characters, other fields trimmed.
    const std::string& FieldText(int n) const;

    const std::filesystem::path& file() const { return file_; }

private:
    struct Field {
        std::size_t offset = 0, length = 0;
        bool present = false;
    };
    // The field's text, trimmed.
    std::string_view Text(const Field& f) const;
    // FLAG of buf_ as a decimal text; empty without the field.
    std::string FlagText() const;
    // Reads record n into buf_; false when it is a deleted record.
    bool Load(std::int64_t n);
    // The values of buf_ into `r` (HamlogRecord or HamlogValues).
    template <class Values>
    void Decode(Values& r) const;

    std::filesystem::path file_;
    std::ifstream in_;
    std::int64_t count_ = 0;
    std::size_t headerLen_ = 0, recordLen_ = 0;
    Field calls_, ign_, date_, time_, code_, gl_, qsl_, flag_, his_, my_, freq_, mode_, name_, qth_, rmk1_, rmk2_;
    std::vector<char> buf_;   // the record last read
    std::vector<char> next_;  // where the next one is read
    std::streamoff pos_ = -1;  // where the stream stands, -1 when unknown
    // The field texts of the record last read, decoded when first asked for.
    mutable HamlogRecord current_;
    mutable bool currentDecoded_ = false;
    mutable std::string callText_, dateText_, timeText_;  // the composed values of the record last decoded
};

// The call sequence of HAMLOG's library, on these contexts.
struct DbfContext {
    std::unique_ptr<HamlogDb> db;
};
struct HamlogContext {
    std::unique_ptr<HamlogDb> db;
    bool live = false;  // the record last read is not deleted
};

// Opens the database for counting; 0 when open. Throws tw::Error when the
// file is not a HAMLOG database.
std::int32_t dbf_open(const std::filesystem::path& file, DbfContext& ctx);
std::int32_t dbf_rcount(const DbfContext& ctx);
void dbf_close(DbfContext& ctx);
// Opens the database for reading records; 0 when open (throws like dbf_open).
std::int32_t HamlogOpen(HamlogContext& ctx, const std::filesystem::path& file);
// Makes record n current; false when it is a deleted record.
bool THW_read(HamlogContext& ctx, std::int64_t n);
// Field text 1..14 of the current record.
std::string ThwString(const HamlogContext& ctx, int field);
void HamlogClose(HamlogContext& ctx);

// Reads record n into the 14 values (values are taken as the library gives
// them; double quotes are not doubled). False for a deleted record.
bool ReadHamlogDbRecord(HamlogContext& ctx, std::int64_t n, HamlogRecord& rec);

}  // namespace tw
