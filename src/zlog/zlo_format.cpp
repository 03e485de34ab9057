/*
 * Reads and writes zLog zlo logs, in which records of one fixed size follow each other and record
 * 0 is the header. On the way out, a ZloQso is laid into a zero-filled byte array at fixed
 * offsets, and the header must be written before the QSO records. On the way in, the parsed header
 * settles the record size and QSO count that the later steps rely on. Next, the log is tested for
 * the newer mode list, because a stored mode code cannot be turned into text without that answer.
 * Records can come from bytes in memory or one at a time through a file reader that tracks its
 * position.
 */
#include "zlog/zlo_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "app/ansi.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/platform.h"
#include "app/text_file.h"
#include "zlog/zlog_freq.h"

namespace tw {

std::uint16_t ZloBytes::U16LE(std::size_t off) const {
    return static_cast<std::uint16_t>(U8(off) | (U8(off + 1) << 8));
}

std::uint32_t ZloBytes::U32LE(std::size_t off) const {
    // Each byte is widened to 32 unsigned bits before its shift, because a top byte of 0x80 or
    // more shifted by 24 would not fit a signed int.
    return static_cast<std::uint32_t>(U8(off)) | (static_cast<std::uint32_t>(U8(off + 1)) << 8) |
           (static_cast<std::uint32_t>(U8(off + 2)) << 16) | (static_cast<std::uint32_t>(U8(off + 3)) << 24);
}

std::string ZloBytes::FixedBytes(std::size_t off, std::size_t n) const {
    // The offset is tested first so that the subtraction cannot wrap below zero. A range that does
    // not lie wholly inside the bytes is fetched one byte at a time through U8 instead.
    if (off <= b_.size() && n <= b_.size() - off) return std::string(b_.substr(off, n));
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(U8(off + i));
    return s;
}

std::string ZloBytes::ShortString(std::size_t off, std::size_t cap) const {
    // The stored length is held to the field's capacity, so a length byte of 200 in a 12-byte
    // field yields 12 bytes and never runs into the next field.
    std::size_t len = U8(off);
    if (len > cap) len = cap;
    return FixedBytes(off + 1, len);
}

// The result points into the record bytes when the text lies wholly inside them, otherwise into
// scratch. It is therefore valid only while those bytes live and until scratch is next changed.
std::string_view ZloBytes::ShortStringView(std::size_t off, std::size_t cap, std::string& scratch) const {
    const std::size_t len = std::min<std::size_t>(U8(off), cap);
    if (off < b_.size() && len <= b_.size() - off - 1) return b_.substr(off + 1, len);
    return scratch = ShortString(off, cap);
}

namespace {

// Day number (since 1970-01-01) of the date serial's day 0, 1899-12-30.
constexpr std::int64_t kSerialEpoch = ZDaysFromCivil(1899, 12, 30);

void PutU8(char* r, std::size_t off, std::uint8_t v) { r[off] = static_cast<char>(v); }
void PutU16(char* r, std::size_t off, std::uint16_t v) {
    r[off] = static_cast<char>(v & 0xFF);
    r[off + 1] = static_cast<char>(v >> 8);
}
void PutU32(char* r, std::size_t off, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) r[off + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
// A short string: the length byte, then the text cut to `cap` bytes at a
// character boundary. The bytes after the text stay zero, as zLog writes its
// records (it zero-fills a record before assigning the fields), not spaces:
// a reader that takes the whole field instead of the length then still sees
// no stray text.
void PutShortString(char* r, std::size_t off, std::size_t cap, std::string_view text) {
    // The field takes cap + 1 bytes with its length byte: the callsign at offset 8 with cap 12
    // ends at 20, just before the sent number at 21. The cap must stay below 256 for the length to
    // fit one byte.
    const std::string_view t = LeftBytesWholeView(text, cap);
    r[off] = static_cast<char>(t.size());
    if (!t.empty()) std::memcpy(r + off + 1, t.data(), t.size());
}

}  // namespace

std::optional<ZDateTime> DecodeZloDateTime(const unsigned char b[8]) {
    std::uint64_t bits = 0;
    // The double is stored low byte first, so the loop starts at byte 7 to bring the highest byte
    // to the top.
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
    const double d = std::bit_cast<double>(bits);
    // Years 100 to 9999, the range of a Windows date.
    if (!std::isfinite(d) || d < -657434.0 || d >= 2958466.0) return std::nullopt;
    // A negative serial counts its days backwards but its time of day forwards.
    double whole = d >= 0 ? std::floor(d) : std::ceil(d);
    // For -1.25, whole is -1 and the fraction 0.25, which gives 06:00 on 1899-12-29.
    const double frac = std::fabs(d - whole);
    std::int64_t days = static_cast<std::int64_t>(whole);
    // Rounding to milliseconds comes before the cut to minutes. A time such as 09:10 is stored as
    // 550/1440, which a double may hold slightly too low, and cutting at once could give 09:09.
    std::int64_t ms = std::llround(frac * 86400000.0);
    // A fraction just under 1 can round up to a full day; it then becomes 00:00 of the next day
    // instead of hour 24.
    if (ms >= 86400000) {
        ms -= 86400000;
        days += 1;
    }
    ZDateTime t;
    ZCivilFromDays(kSerialEpoch + days, t.year, t.month, t.day);
    const std::int64_t minutes = ms / 60000;
    t.hour = static_cast<int>(minutes / 60);
    t.minute = static_cast<int>(minutes % 60);
    return t;
}

double EncodeZloDateTime(const ZDateTime& t) {
    const double days = static_cast<double>(ZDaysFromCivil(t.year, t.month, t.day) - kSerialEpoch);
    // 1900-01-01 12:00 is day 2 plus 720/1440, so 2.5.
    return days + (t.hour * 60 + t.minute) / 1440.0;
}

// The codes follow the newer mode list, where 5 is FT4 and 7 is Other. An empty or unknown mode
// also becomes 7.
std::uint8_t ZloModeCode(std::string_view mode) {
    std::string scratch;
    const std::string_view m = UCaseTrimView(mode, scratch);
    if (m == "CW") return 0;
    if (m == "SSB" || m == "USB" || m == "LSB") return 1;
    if (m == "FM") return 2;
    if (m == "AM") return 3;
    if (m == "RTTY") return 4;
    if (m == "FT4") return 5;
    if (m == "FT8") return 6;
    return 7;
}

std::string_view ZloModeText(std::uint8_t code, bool newList) {
    switch (code) {
        case 0: return "CW";
        case 1: return "SSB";
        case 2: return "FM";
        case 3: return "AM";
        case 4: return "RTY";
        // The text differs from the input name: RTTY is stored as 4 and read back as RTY.
        case 5: return newList ? "FT4" : "Other";
        // Only code 5 depends on the list. A code above 7 gives an empty text.
        case 6: return "FT8";
        case 7: return "Other";
        default: return {};
    }
}

// The header of a converted log holds one station callsign and one contest
// name for the whole file; the N1MM conversion takes them from the first
// records that carry them.
std::string BuildZloHeader(std::string_view stationCall, std::string_view contestName, std::int16_t zoneWord) {
    // The header has the size of a plain record, so QSO number i starts at i times the record
    // size.
    std::string r(kZloRecordSize, '\0');
    PutShortString(r.data(), 8, 12, TrimView(stationCall));
    PutU16(r.data(), 84, static_cast<std::uint16_t>(zoneWord));
    PutShortString(r.data(), 175, 64, TrimView(contestName));
    return r;
}

namespace {

using ZloRecordBytes = std::array<char, kZloRecordSize>;

ZloRecordBytes RecordBytes(const ZloQso& q) {
    // Zero-filling here matters: the gaps between the fields and the unused ends of the texts are
    // not written again below.
    ZloRecordBytes bytes{};
    char* r = bytes.data();
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(EncodeZloDateTime(q.time));
    for (int i = 0; i < 8; ++i) r[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    PutShortString(r, 8, 12, TrimView(q.call));
    PutShortString(r, 21, 8, TrimView(q.nrSent));
    PutShortString(r, 52, 9, TrimView(q.nrRcvd));
    PutU16(r, 84, static_cast<std::uint16_t>(q.rstSent));
    PutU16(r, 86, static_cast<std::uint16_t>(q.rstRcvd));
    PutU32(r, 88, static_cast<std::uint32_t>(q.serial));
    PutU8(r, 92, q.mode);
    PutU8(r, 93, q.band);
    PutShortString(r, 95, 30, TrimView(q.multi1));
    PutU8(r, 157, 1);
    PutU8(r, 158, 0);
    PutU8(r, 159, q.points);
    // The operator is stored untrimmed, unlike the other texts. When it is empty, the zero length
    // byte is already in place.
    if (!q.op.empty()) PutShortString(r, 160, 14, q.op);
    // The memo field holds 64 bytes; the next bytes are zLog's CQ and dupe flags.
    PutShortString(r, 175, 64, TrimView(LeftBytesWholeView(TrimView(q.memo), 64)));
    PutU8(r, 243, q.tx);
    return bytes;
}

}  // namespace

std::string BuildZloRecord(const ZloQso& q) {
    const ZloRecordBytes r = RecordBytes(q);
    // The size is passed explicitly because the record contains zero bytes, at which a plain C
    // string would end.
    return std::string(r.data(), r.size());
}

void WriteZloHeader(OutputFile& out, std::string_view stationCall, std::string_view contestName,
                    std::int16_t zoneWord) {
    out.Write(BuildZloHeader(stationCall, contestName, zoneWord));
}

void WriteZloRecord(OutputFile& out, const ZloQso& q) {
    const ZloRecordBytes r = RecordBytes(q);
    out.Write(std::string_view(r.data(), r.size()));
}

void AppendZloRecord(std::string& out, const ZloQso& q) {
    const ZloRecordBytes r = RecordBytes(q);
    out.append(r.data(), r.size());
}

ZloHeaderInfo ParseZloHeader(std::string_view fileBytes) { return ParseZloHeader(fileBytes, fileBytes.size()); }

// The file size is a separate argument so that a caller can pass just the first bytes of a large
// file and still get the right QSO count.
ZloHeaderInfo ParseZloHeader(std::string_view headerBytes, std::uint64_t fileSize) {
    ZloHeaderInfo h;
    const ZloBytes b(headerBytes);
    h.extended = headerBytes.size() >= 4 && headerBytes.substr(0, 4) == "ZLOX";
    h.recordSize = h.extended ? kZloxRecordSize : kZloRecordSize;
    const std::int64_t records = static_cast<std::int64_t>(fileSize / h.recordSize);
    // The header takes one record: 5 whole records mean 4 QSOs, and an empty file gives 0, not -1.
    // Bytes after the last whole record are not counted but kept in partialBytes.
    h.qsoCount = records > 0 ? records - 1 : 0;
    h.partialBytes = static_cast<std::size_t>(fileSize % h.recordSize);
    if (h.extended) h.declaredCount = static_cast<std::int32_t>(b.U32LE(4));
    h.stationCall = Trim(b.ShortString(8, 12));
    h.zoneWord = b.I16LE(84);
    h.contestName = Trim(b.ShortString(175, 64));
    return h;
}

ZloHeaderInfo ReadZloContestName(const std::filesystem::path& file) { return ZloFileReader(file).header(); }

ZloFileReader::ZloFileReader(const std::filesystem::path& file) : file_(file) {
    f_ = OpenFile(file, "rb");
    if (!f_) throw Error(msg::CannotOpenFile(), file);
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(file, ec);
    if (ec) throw Error(msg::CannotReadFile(), file);
    // The record size is unknown until the header is parsed, so the extended size is read first.
    // The buffer then shrinks to what the file delivered, and after parsing to at most one record.
    header_.resize(kZloxRecordSize);
    header_.resize(std::fread(header_.data(), 1, header_.size(), f_));
    h_ = ParseZloHeader(header_, size);
    header_.resize(std::min(header_.size(), h_.recordSize));
    // The read above may have gone past the header, so the stream is set back to record 1, the
    // position next_ stands for.
    std::fseek(f_, static_cast<long>(h_.recordSize), SEEK_SET);
    next_ = 1;
}

ZloFileReader::~ZloFileReader() {
    if (f_) std::fclose(f_);
}

// Index 0 is the header and QSOs run from 1 to qsoCount. The returned view points into record_, so
// the next call overwrites it; copy what must last.
std::string_view ZloFileReader::Record(std::int64_t index) {
    record_.resize(h_.recordSize);
    // Records read in order need no seek (a seek would drop the read buffer).
    if (index != next_ &&
        std::fseek(f_, static_cast<long>(index * static_cast<std::int64_t>(h_.recordSize)), SEEK_SET) != 0)
        throw Error(msg::CannotReadFile(), file_, index);
    next_ = index + 1;
    if (std::fread(record_.data(), 1, record_.size(), f_) != record_.size())
        throw Error(msg::CannotReadFile(), file_, index);
    return record_;
}

bool ZloFileReader::UsesNewModeList() {
    // zLog 2.8.5.1, which brought the new list, also stores the contest start
    // time at header offset 248; older versions leave those bytes zero.
    const ZloBytes header(header_);
    if (header.U32LE(248) != 0 || header.U32LE(252) != 0) return true;
    for (std::int64_t i = 1; i <= h_.qsoCount; ++i) {
        const std::uint8_t m = ZloBytes(Record(i)).U8(92);
        // Codes 6 and 7 exist only in the newer list. Code 5 is in both, with different meanings,
        // so it decides nothing.
        if (m == 6 || m == 7) return true;
    }
    return false;
}

bool ZloUsesNewModeList(std::string_view fileBytes, const ZloHeaderInfo& h) {
    // zLog 2.8.5.1, which brought the new list, also stores the contest start
    // time at header offset 248; older versions leave those bytes zero.
    const ZloBytes header(fileBytes.substr(0, std::min(fileBytes.size(), h.recordSize)));
    if (header.U32LE(248) != 0 || header.U32LE(252) != 0) return true;
    for (std::int64_t i = 1; i <= h.qsoCount; ++i) {
        // The header info must come from these same bytes, since substr throws std::out_of_range
        // when a record would start past their end.
        const std::uint8_t m = ZloBytes(fileBytes.substr(i * h.recordSize, h.recordSize)).U8(92);
        if (m == 6 || m == 7) return true;
    }
    return false;
}

ZloRecordValues ReadZloRecord(std::string_view fileBytes, const ZloHeaderInfo& h, std::int64_t index,
                              bool newModeList) {
    const std::size_t start = static_cast<std::size_t>(index) * h.recordSize;
    // A start at or past the end passes an empty view on, as substr would throw for a start beyond
    // the end.
    return DecodeZloRecord(start < fileBytes.size() ? fileBytes.substr(start, h.recordSize) : std::string_view(), h,
                           newModeList);
}

ZloRecordValues DecodeZloRecord(std::string_view recordBytes, const ZloHeaderInfo& h, bool newModeList) {
    ZloRecordValues v;
    DecodeZloRecord(recordBytes, h, newModeList, v);
    return v;
}

void DecodeZloRecord(std::string_view recordBytes, const ZloHeaderInfo& h, bool newModeList, ZloRecordValues& v) {
    const ZloBytes b(recordBytes);
    unsigned char dt[8];
    for (int i = 0; i < 8; ++i) dt[i] = b.U8(i);
    v.time = DecodeZloDateTime(dt);
    std::string scratch;
    auto text = [&](std::string& to, std::size_t off, std::size_t cap) {
        // The text is copied at once because the view may point into scratch, which the next field
        // can overwrite.
        to.assign(TrimView(b.ShortStringView(off, cap, scratch)));
    };
    text(v.call, 8, 12);
    // The exchanges are read with the full 30 bytes of their fields, although RecordBytes writes
    // at most 8 and 9. The field at 21 thus ends at 51, just before the next at 52.
    text(v.nrSent, 21, 30);
    text(v.nrRcvd, 52, 30);
    v.rstSent = std::to_string(b.I16LE(84));
    v.rstRcvd = std::to_string(b.I16LE(86));
    v.mode.assign(ZloModeText(b.U8(92), newModeList));
    v.band.assign(ZloBandText(b.U8(93)));
    text(v.op, 160, 14);
    text(v.memo, 175, 64);
    v.tx = b.U8(243);
    // Only extended records carry this text. Otherwise it is cleared, so that a reused v does not
    // keep the frequency of an earlier record.
    if (h.extended)
        text(v.freqKhz, 256, 10);
    else
        v.freqKhz.clear();
}

}  // namespace tw
