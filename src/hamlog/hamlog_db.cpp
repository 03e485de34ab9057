/*
 * Reads HAMLOG's database, a dBASE-style table of fixed-length records, and turns each record into
 * the same values a CSV row gives. The constructor checks the header and works out where each
 * field lies; the later reads rely on those checks and test no bounds of their own. Load brings
 * one record into buf_, Decode turns its bytes into text, and FieldText does so only when asked.
 * The free functions at the end wrap this in context structs, where an open must come before a
 * read. Failures are thrown, while a deleted record is reported as false.
 */
#include "hamlog/hamlog_db.h"

#include <cstdint>
#include <cstring>

#include "app/ansi.h"
#include "app/error.h"
#include "app/messages.h"

namespace tw {

namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr unsigned char kLive = 0x20;
constexpr unsigned char kDeleted = 0x2A;

// Built byte by byte, so neither the alignment of p nor the machine's byte order matters: 0x41
// 0x01 gives 0x0141, which is 321.
std::uint16_t U16LE(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32LE(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Two digits at `out`, "**" for a value over 99.
void Put2(char* out, unsigned v) {
    out[0] = v > 99 ? '*' : static_cast<char>('0' + v / 10);
    out[1] = v > 99 ? '*' : static_cast<char>('0' + v % 10);
}

}  // namespace

HamlogDb::HamlogDb(const std::filesystem::path& file) : file_(file) {
    in_.open(file, std::ios::binary);
    if (!in_) throw Error(msg::CannotOpenFile(), file);
    auto notDb = [&] { return Error(msg::NotHamlogDatabase(), file); };

    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) throw Error(msg::CannotReadFile(), file);

    unsigned char h[kHeaderSize];
    if (size < kHeaderSize || !in_.read(reinterpret_cast<char*>(h), kHeaderSize)) throw notDb();
    count_ = U32LE(h + 4);
    headerLen_ = U16LE(h + 8);
    recordLen_ = U16LE(h + 10);
    // The shortest header accepted is 65 bytes: the fixed part, one descriptor and the end mark. A
    // record needs its flag byte and at least one byte of data.
    if (headerLen_ < kHeaderSize + kDescriptorSize + 1 || recordLen_ < 2 || headerLen_ > size) throw notDb();

    std::vector<unsigned char> desc(headerLen_ - kHeaderSize);
    if (!in_.read(reinterpret_cast<char*>(desc.data()), static_cast<std::streamsize>(desc.size()))) throw notDb();

    struct Named {
        const char* name;
        Field* field;
    };
    const Named names[] = {{"CALLS", &calls_}, {"IGN", &ign_},   {"DATE", &date_}, {"TIME", &time_},
                           {"CODE", &code_},   {"GL", &gl_},     {"QSL", &qsl_},   {"FLAG", &flag_},
                           {"HIS", &his_},     {"MY", &my_},     {"FREQ", &freq_}, {"MODE", &mode_},
                           {"NAME", &name_},   {"QTH", &qth_},   {"RMK1", &rmk1_}, {"RMK2", &rmk2_}};
    // A field's place is the sum of the lengths before it, so a field with a name not in the table
    // must still advance the offset. Lengths 6 and 4 put the fields at 1 and 7 and end the record
    // at 11.
    std::size_t offset = 1;  // byte 0 of a record is its flag
    std::size_t pos = 0;
    bool ended = false;
    while (pos < desc.size()) {
        if (desc[pos] == 0x0D) {
            ended = true;
            break;
        }
        if (pos + kDescriptorSize > desc.size()) break;
        const unsigned char* d = desc.data() + pos;
        // The name takes up to 11 bytes and is cut at its first NUL, so whatever follows the NUL
        // cannot spoil the comparison.
        std::string name(reinterpret_cast<const char*>(d), 11);
        name.resize(std::strlen(name.c_str()));
        const std::size_t len = d[16];
        for (const auto& n : names)
            if (name == n.name) *n.field = Field{offset, len, true};
        offset += len;
        pos += kDescriptorSize;
    }
    // Guarantees that every field lies inside buf_, which Text and Decode index unchecked.
    if (!ended || offset > recordLen_) throw notDb();
    // IGN and FLAG may be missing: the call is then CALLS alone and the flag text empty.
    for (const auto& n : names)
        if (!n.field->present && n.field != &ign_ && n.field != &flag_) throw notDb();
    // Decode reads date bytes 1 to 3 and time bytes 0 and 1 directly, so shorter fields cannot be
    // let through.
    if (date_.length < 4 || time_.length < 2) throw notDb();
    // Widened before multiplying, so that a large count cannot wrap round and pass the test.
    if (static_cast<std::uintmax_t>(headerLen_) + static_cast<std::uintmax_t>(count_) * recordLen_ > size)
        throw Error(msg::HamlogDbTruncated(), file);
    buf_.resize(recordLen_);
    next_.resize(recordLen_);
}

HamlogDb::~HamlogDb() = default;

namespace {

// The n bytes at p without their trailing spaces.
std::size_t WithoutTrailingSpaces(const char* p, std::size_t n) {
    // Fields are padded with spaces: drop them eight at a time first.
    constexpr std::uint64_t kSpaces = 0x2020202020202020ull;
    // With "TOKYO" in 20 bytes, the first round cuts n to 12, the second meets the "O" and stops,
    // and the byte loop goes down to 5.
    while (n >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p + n - 8, 8);
        if (w != kSpaces) break;
        n -= 8;
    }
    while (n > 0 && p[n - 1] == ' ') --n;
    return n;
}

// The text of a field up to its first NUL byte, trimmed as Trim does. The
// padding holds no NUL, so only the bytes before it are searched for one.
std::string_view FieldView(const char* p, std::size_t n) {
    // Trimmed again after a cut at a NUL, since spaces that stood before the NUL are then at the
    // end.
    n = WithoutTrailingSpaces(p, n);
    if (const void* nul = std::memchr(p, 0, n))
        n = WithoutTrailingSpaces(p, static_cast<std::size_t>(static_cast<const char*>(nul) - p));
    std::size_t b = 0;
    while (b < n && p[b] == ' ') ++b;
    return std::string_view(p + b, n - b);
}

}  // namespace

std::string_view HamlogDb::Text(const Field& f) const {
    return f.present ? FieldView(buf_.data() + f.offset, f.length) : std::string_view();
}

namespace {

void Set(std::string& to, std::string_view v) { to.assign(v); }
void Set(std::string_view& to, std::string_view v) { to = v; }

}  // namespace

// Serves both record types through the Set overloads: a HamlogRecord gets copies, a HamlogValues
// gets views into buf_, callText_, dateText_ and timeText_. Such views hold only until the next
// record is read, and the composed texts are members because locals would be gone on return.
template <class Values>
void HamlogDb::Decode(Values& r) const {
    const auto* b = reinterpret_cast<const unsigned char*>(buf_.data());
    // The callsign area: CALLS + IGN. A left-aligned call runs on into IGN;
    // a portable suffix stands right-aligned in IGN, with or without its "/".
    const bool runsOn = ign_.present && ign_.length > 0 && b[ign_.offset] != ' ' && b[ign_.offset] != 0;
    if (runsOn) {
        Field whole{calls_.offset, calls_.length + ign_.length, true};
        if (ign_.offset != calls_.offset + calls_.length) whole = calls_;
        Set(r.Call, Text(whole));
    } else {
        const std::string_view suffix = Text(ign_);
        if (suffix.empty()) {
            Set(r.Call, Text(calls_));
        } else {
            // CALLS "JA1ABC" with IGN "   1" or "  /1" gives "JA1ABC/1" either way.
            callText_.assign(Text(calls_));
            if (suffix[0] != '/') callText_.push_back('/');
            callText_.append(suffix);
            Set(r.Call, callText_);
        }
    }
    const unsigned char* d = b + date_.offset;  // century, year, month, day
    char date[8] = {0, 0, '/', 0, 0, '/', 0, 0};
    Put2(date, d[1]);
    Put2(date + 3, d[2]);
    Put2(date + 6, d[3]);
    dateText_.assign(date, sizeof date);
    Set(r.Date, dateText_);
    const unsigned char* t = b + time_.offset;  // hour (upper bits are flags), minute | 0x80 for UTC
    // Bytes 0x09 0x9E give "09:30U": the top bit of 0x9E selects U and the remaining 0x1E is 30.
    char time[6] = {0, 0, ':', 0, 0, (t[1] & 0x80) ? 'U' : 'J'};
    Put2(time, t[0] & 0x3F);
    Put2(time + 3, t[1] & 0x7F);
    timeText_.assign(time, sizeof time);
    Set(r.Time, timeText_);
    Set(r.HisRST, Text(his_));
    Set(r.MyRST, Text(my_));
    Set(r.Freq, Text(freq_));
    Set(r.Mode, Text(mode_));
    Set(r.Code, Text(code_));
    Set(r.GL, Text(gl_));
    {  // the three QSL characters keep their positions
        // Text would also drop leading spaces and turn "  *" into "*", moving the mark to another
        // position.
        const char* p = buf_.data() + qsl_.offset;
        std::size_t n = qsl_.length;
        const void* nul = std::memchr(p, 0, n);
        if (nul) n = static_cast<std::size_t>(static_cast<const char*>(nul) - p);
        while (n > 0 && p[n - 1] == ' ') --n;  // RTrim
        Set(r.QSL, std::string_view(p, n));
    }
    Set(r.Name, Text(name_));
    Set(r.QTH, Text(qth_));
    Set(r.Rmks1, Text(rmk1_));
    Set(r.Rmks2, Text(rmk2_));
}

std::string HamlogDb::FlagText() const {
    if (!flag_.present || flag_.length < 2) return {};
    return std::to_string(U16LE(reinterpret_cast<const unsigned char*>(buf_.data()) + flag_.offset));
}

bool HamlogDb::Load(std::int64_t n) {
    // Record numbers start at 1, so an empty database refuses every number.
    if (n < 1 || n > count_) throw RecordError(msg::CannotReadFile(), file_, n);
    // Records read in order follow each other: seek only when jumping, so the
    // stream's buffer serves many records per read from the disk.
    const auto offset = static_cast<std::streamoff>(headerLen_ + static_cast<std::size_t>(n - 1) * recordLen_);
    if (offset != pos_) {
        // A stream left in a failed state would refuse the seek, so its error bits are cleared
        // first.
        in_.clear();
        in_.seekg(offset);
    }
    // Read beside the record last read, so a failed read leaves it whole.
    if (!in_.read(next_.data(), static_cast<std::streamsize>(recordLen_))) {
        // No record has offset -1, so the next Load is forced to seek instead of trusting an
        // unknown position.
        pos_ = -1;
        throw RecordError(msg::CannotReadFile(), file_, n);
    }
    buf_.swap(next_);
    pos_ = offset + static_cast<std::streamoff>(recordLen_);
    currentDecoded_ = false;  // FieldText decodes the same bytes again when asked
    const auto flag = static_cast<unsigned char>(buf_[0]);
    if (flag == kDeleted) {
        // An empty record marked as decoded makes FieldText return empty texts instead of decoding
        // the deleted bytes.
        current_.Clear();
        currentDecoded_ = true;
        return false;
    }
    (void)kLive;  // any other flag byte is read as a live record
    return true;
}

bool HamlogDb::Read(std::int64_t n, HamlogRecord& rec) {
    if (!Load(n)) {
        rec.Clear();
        return false;
    }
    Decode(rec);
    rec.dx_flag = FlagText();
    return true;
}

bool HamlogDb::Read(std::int64_t n, HamlogValues& values) {
    if (!Load(n)) {
        values = HamlogValues();
        return false;
    }
    Decode(values);
    return true;
}

// Columns count from 1 to 14, and any other number gives an empty text. The first call after a
// Load decodes the whole record into current_, and later calls reuse it.
const std::string& HamlogDb::FieldText(int n) const {
    static const std::string empty;
    if (n < 1 || n > static_cast<int>(kHamlogValueCount)) return empty;
    if (!currentDecoded_) {
        Decode(current_);
        current_.dx_flag = FlagText();
        currentDecoded_ = true;
    }
    return current_.Value(static_cast<std::size_t>(n - 1));
}

std::int32_t dbf_open(const std::filesystem::path& file, DbfContext& ctx) {
    // The new database is fully opened before it replaces the old one, so when the constructor
    // throws, ctx keeps what it had.
    ctx.db = std::make_unique<HamlogDb>(file);
    return 0;
}

std::int32_t dbf_rcount(const DbfContext& ctx) {
    return ctx.db ? static_cast<std::int32_t>(ctx.db->RecordCount()) : 0;
}

void dbf_close(DbfContext& ctx) { ctx.db.reset(); }

std::int32_t HamlogOpen(HamlogContext& ctx, const std::filesystem::path& file) {
    ctx.db = std::make_unique<HamlogDb>(file);
    ctx.live = false;
    return 0;
}

bool THW_read(HamlogContext& ctx, std::int64_t n) {
    // The values are thrown away; the read serves to load the record that ThwString then takes its
    // fields from.
    HamlogRecord scratch;
    ctx.live = ctx.db && ctx.db->Read(n, scratch);
    return ctx.live;
}

std::string ThwString(const HamlogContext& ctx, int field) {
    return ctx.db ? ctx.db->FieldText(field) : std::string();
}

void HamlogClose(HamlogContext& ctx) { ctx.db.reset(); }

bool ReadHamlogDbRecord(HamlogContext& ctx, std::int64_t n, HamlogRecord& rec) {
    // Without an open database rec is left untouched, whereas a deleted record clears it; both
    // return false.
    if (!ctx.db) return false;
    ctx.live = ctx.db->Read(n, rec);
    return ctx.live;
}

}  // namespace tw
