#include "adif_in/adif_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <chrono>
#include <functional>
#include <cstring>
#include <vector>

#include "adif_out/adif_enums.h"
#include "app/ansi.h"
#include "app/codec.h"
#include "app/conv_report.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/text_file.h"
#include "app/word_bytes.h"
#include "app/platform.h"
#include "tables/conversion_tables.h"

namespace tw {

namespace fs = std::filesystem;

// Note on byte searches in this file: "<", ">", ":", CR and LF are below 0x40
// and can never be the second byte of a CP932 double-byte character (nor part
// of a UTF-8 multi-byte sequence), so finding them byte by byte is exact.
// Letters are only compared at positions right after such a byte, which are
// character boundaries.

void AdifQso::Clear() {
    for (std::string_view* f : {&CALL, &NAME, &QTH, &SUBMODE, &RST_SENT, &RST_RCVD, &GRIDSQUARE, &DXCC, &STATE, &IOTA,
                                &QSO_DATE, &TIME_ON, &JCC, &JCG, &APP_N1MM_EXCHANGE1, &APP_N1MM_POINTS,
                                &APP_N1MM_RADIO_NR, &SECTION, &SRX, &STX, &OPERATOR, &COMMENT, &AGE})
        *f = {};
    // Emptied in place: the strings keep their buffers from record to record.
    for (std::string* f : {&FREQ, &BAND, &MODE, &CQZ, &ITUZ, &CNTY, &QSL_VIA, &qsl_route, &qsl_sent_mark, &qsl_rcvd_mark,
                           &qso_date_slash, &time_colon, &time_hhmm, &band_memo, &band_place})
        f->clear();
    has_call = has_date = has_time = band_row = false;
    tag_count = 0;
}

bool ParseAdifEncoding(std::string_view text, AdifEncoding& out) {
    const std::string t = LCase(Trim(text));
    if (t == "auto") out = AdifEncoding::Auto;
    else if (t == "cp932" || t == "sjis" || t == "shift_jis" || t == "shift-jis") out = AdifEncoding::Cp932;
    else if (t == "utf-8" || t == "utf8") out = AdifEncoding::Utf8;
    else return false;
    return true;
}

const char* AdifEncodingName(AdifEncoding e) {
    switch (e) {
        case AdifEncoding::Cp932: return "cp932";
        case AdifEncoding::Utf8: return "utf-8";
        default: return "auto";
    }
}

namespace {

constexpr std::size_t kBlock = 1 << 20;

std::FILE* OpenForReading(const fs::path& file) {
    std::FILE* f = OpenFile(file, "rb");
    if (!f) throw Error(msg::CannotOpenFile(), file);
    return f;
}

bool StartsWithNoCase(std::string_view s, std::size_t at, std::string_view upperWord) {
    if (at + upperWord.size() > s.size()) return false;
    for (std::size_t k = 0; k < upperWord.size(); ++k) {
        char c = s[at + k];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upperWord[k]) return false;
    }
    return true;
}

// UCase(Trim(s)) with a fast path for ASCII text (bands, modes and
// frequencies nearly always are).
std::string UpperTrim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ') ++a;
    while (b > a && s[b - 1] == ' ') --b;
    std::string out(s.substr(a, b - a));
    for (char& c : out) {
        if (static_cast<unsigned char>(c) >= 0x80) return UCase(out);
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace

// --- tags and their values ------------------------------------------------------------

namespace {

bool IsCp932Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Bytes of the character that starts at `p`.
std::size_t CharBytes(std::string_view s, std::size_t p, bool utf8) {
    const unsigned char c = static_cast<unsigned char>(s[p]);
    if (utf8) return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return IsCp932Lead(c) ? 2 : 1;
}

// Where `n` characters from `from` end; npos when the text ends before.
std::size_t AdvanceChars(std::string_view s, std::size_t from, std::uint64_t n, bool utf8) {
    std::size_t p = from;
    for (; n > 0 && p < s.size(); --n) p += CharBytes(s, p, utf8);
    return (n > 0 || p > s.size()) ? std::string_view::npos : p;
}

// Where UTF-8 text from `from` reaches `n` bytes in its Shift-JIS form (a
// file re-encoded from Shift-JIS keeps the old lengths); npos when it does
// not end exactly there. Half-width katakana take one byte, other
// characters beyond ASCII two.
std::size_t AdvanceCp932Bytes(std::string_view s, std::size_t from, std::uint64_t n) {
    std::size_t p = from;
    std::uint64_t bytes = 0;
    while (bytes < n && p < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[p]);
        const std::size_t len = CharBytes(s, p, true);
        const bool halfKana = len == 3 && c == 0xEF && p + 1 < s.size() &&
                              (static_cast<unsigned char>(s[p + 1]) == 0xBD || static_cast<unsigned char>(s[p + 1]) == 0xBE);
        bytes += c < 0x80 || halfKana ? 1 : 2;
        p += len;
    }
    return (bytes == n && p <= s.size()) ? p : std::string_view::npos;
}

// Whether byte `to` is the start of a character when they are counted from `from`.
bool OnCharBoundary(std::string_view s, std::size_t from, std::size_t to, bool utf8) {
    if (utf8) return to >= s.size() || (static_cast<unsigned char>(s[to]) & 0xC0) != 0x80;
    std::size_t p = from;
    while (p < to) p += CharBytes(s, p, false);
    return p == to;
}

enum class Follow { Yes, No, More };

// Whether only blank space and line ends come between `p` and the next tag
// (or the end of the text).
Follow TagFollows(std::string_view s, std::size_t p, bool complete) {
    while (p < s.size() && (s[p] == ' ' || s[p] == '\t' || s[p] == '\r' || s[p] == '\n')) ++p;
    if (p == s.size()) return complete ? Follow::Yes : Follow::More;
    return s[p] == '<' ? Follow::Yes : Follow::No;
}

// One tag found at a "<": the name is (lt, nameEnd); a field (a tag with
// ":") has its declared length text and its value.
struct TagSpan {
    std::size_t nameEnd = 0;
    std::size_t lengthBegin = 0, lengthEnd = 0;
    std::size_t valueBegin = 0, valueEnd = 0;
    bool field = false;
    bool byChars = false;  // the length counted characters, not bytes
    bool ascii = false;     // the value is known to be ASCII; then lineEnds tells
    bool lineEnds = false;  // whether it holds a CR or LF
};

enum class Scan { Tag, NotTag, More };

// The bytes that end a tag's name (":", ">", "<") and its length part (">", "<").
constexpr std::uint8_t kEndsName = 1;
constexpr std::uint8_t kEndsLength = 2;
constexpr std::array<std::uint8_t, 256> kTagBytes = [] {
    std::array<std::uint8_t, 256> t{};
    t[':'] = kEndsName;
    t['>'] = t['<'] = kEndsName | kEndsLength;
    return t;
}();

bool TagByteIs(char c, std::uint8_t what) { return (kTagBytes[static_cast<unsigned char>(c)] & what) != 0; }

using word::BytesEqual;
using word::kHigh;
using word::kOnes;
using word::LoadPart;

// Where the tag name that goes on at `i` ends: the first ":", ">" or "<", or
// `n`. Those bytes (3A, 3C, 3E) and "8" (38) are the bytes b with b | 06 = 3E,
// found with one test per word; an "8" is passed over byte by byte.
std::size_t NameEnd(const char* d, std::size_t i, std::size_t n) {
    for (std::uint64_t w; i + sizeof w <= n; i += sizeof w) {
        std::memcpy(&w, d + i, sizeof w);
        if (const std::uint64_t hit = BytesEqual(w | (kOnes * 0x06), 0x3E)) {
            i += static_cast<std::size_t>(std::countr_zero(hit)) / 8;
            if (d[i] != '8') return i;
            ++i;
            break;
        }
    }
    while (i < n && !TagByteIs(d[i], kEndsName)) ++i;
    return i;
}

// What a value's bytes hold: a byte of 0x80 or more; a control byte below
// 0E, as CR and LF are (so `lineEnds` is also true for a tab: such a value
// goes the way of one with line ends, which keeps it as it is). `limit`: the
// end of the readable bytes.
struct ValueBytes {
    bool high = false;
    bool lineEnds = false;
};
[[gnu::always_inline]] inline ValueBytes Classify(const char* p, std::size_t n, const char* limit) {
    std::uint64_t bits = 0, controls = 0;
    for (std::size_t i = 0; i < n; i += 8) {
        std::uint64_t w;
        if (n - i >= sizeof w) std::memcpy(&w, p + i, sizeof w);
        else w = LoadPart(p + i, n - i, limit, kOnes * ' ');  // spaces past the value
        bits |= w;
        controls |= (w - kOnes * 0x0E) & ~w;  // a high bit below each byte under 0E
    }
    return {(bits & kHigh) != 0, (controls & kHigh) != 0};
}

// Reads the tag at the "<" at `lt`. `complete`: no bytes will follow the
// text (otherwise More asks for them). A value is consumed by its declared
// length in bytes, so nothing inside it is ever taken as a tag. A value with
// multi-byte characters whose byte length does not end on a character
// boundary before the next tag, but whose length in characters does, is read
// by characters (some writers count those). When no reading ends before a
// tag, the value ends at its byte length or the next "<", whichever is first.
// A tag without a usable length keeps the value up to the next "<".
[[gnu::always_inline]] inline Scan ScanTag(std::string_view s, std::size_t lt, bool complete, bool utf8, TagSpan& t) {
    const char* d = s.data();
    const std::size_t n = s.size();
    const std::size_t i = NameEnd(d, lt + 1, n);
    if (i == n) return complete ? Scan::NotTag : Scan::More;
    if (d[i] == '<') return Scan::NotTag;
    if (d[i] == ':') {
        // Most fields: "<NAME:DIGITS>" and an ASCII value within the text,
        // taken by its length at once.
        std::size_t j = i + 1, len = 0;
        while (j < n && j - i <= 9 && IsDigit(d[j])) len = len * 10 + static_cast<std::size_t>(d[j++] - '0');
        if (j > i + 1 && j < n && d[j] == '>' && len <= kMaxLineBytes && len <= n - j - 1) {
            const ValueBytes bytes = Classify(d + j + 1, len, d + n);
            if (!bytes.high) {
                t.nameEnd = i;
                t.lengthBegin = i + 1;
                t.lengthEnd = j;
                t.valueBegin = j + 1;
                t.valueEnd = j + 1 + len;
                t.field = t.ascii = true;
                t.byChars = false;
                t.lineEnds = bytes.lineEnds;
                return Scan::Tag;
            }
        }
    }
    t = TagSpan{};
    t.nameEnd = i;
    if (d[i] == '>') {  // a tag without a value (EOR, EOH)
        t.valueBegin = t.valueEnd = i + 1;
        return Scan::Tag;
    }
    // The length text runs to the next ":" or the ">"; most are plain
    // digits, read as they are found.
    t.field = true;
    t.lengthBegin = t.lengthEnd = i + 1;
    std::uint64_t len = 0;
    while (t.lengthEnd < n && IsDigit(d[t.lengthEnd])) {
        len = len * 10 + static_cast<unsigned>(d[t.lengthEnd] - '0');
        ++t.lengthEnd;
    }
    std::size_t gt = t.lengthEnd;
    bool lengthOk = gt < n && (d[gt] == '>' || d[gt] == ':') && gt > t.lengthBegin && gt - t.lengthBegin <= 9;
    if (!lengthOk) {  // anything else: the length text as written, trimmed
        t.lengthEnd = t.lengthBegin;
        while (t.lengthEnd < n && !TagByteIs(d[t.lengthEnd], kEndsName)) ++t.lengthEnd;
        const std::string_view lengthText = TrimView(s.substr(t.lengthBegin, t.lengthEnd - t.lengthBegin));
        len = 0;
        lengthOk = !lengthText.empty() && lengthText.size() <= 9;
        for (const char c : lengthText) {
            lengthOk = lengthOk && c >= '0' && c <= '9';
            len = len * 10 + static_cast<unsigned>(c - '0');
        }
        gt = t.lengthEnd;
    }
    while (gt < n && !TagByteIs(d[gt], kEndsLength)) ++gt;
    if (gt == n) return complete ? Scan::NotTag : Scan::More;
    if (d[gt] == '<') return Scan::NotTag;
    const std::size_t vb = t.valueBegin = gt + 1;
    lengthOk = lengthOk && len <= kMaxLineBytes;
    auto untilNextTag = [&] {
        const std::size_t next = s.find('<', vb);
        if (next == std::string_view::npos && !complete) return Scan::More;
        t.valueEnd = next == std::string_view::npos ? s.size() : next;
        return Scan::Tag;
    };
    if (!lengthOk) return untilNextTag();

    const std::size_t byteEnd = vb + static_cast<std::size_t>(len);
    if (byteEnd > n && !complete) return Scan::More;
    const bool byteFits = byteEnd <= n;
    if (byteFits) {
        const ValueBytes bytes = Classify(d + vb, byteEnd - vb, d + n);
        if (!bytes.high) {  // bytes and characters are the same
            t.valueEnd = byteEnd;
            t.ascii = true;
            t.lineEnds = bytes.lineEnds;
            return Scan::Tag;
        }
    }
    if (byteFits && OnCharBoundary(s, vb, byteEnd, utf8)) {
        const Follow f = TagFollows(s, byteEnd, complete);
        if (f == Follow::More) return Scan::More;
        if (f == Follow::Yes) {
            t.valueEnd = byteEnd;
            return Scan::Tag;
        }
    }
    // Then the length as characters, and in a UTF-8 file as Shift-JIS bytes.
    for (const std::size_t end : {AdvanceChars(s, vb, len, utf8),
                                  utf8 ? AdvanceCp932Bytes(s, vb, len) : std::string_view::npos}) {
        if (end == std::string_view::npos) {
            if (!complete) return Scan::More;
            continue;
        }
        if (end == byteEnd) continue;
        const Follow f = TagFollows(s, end, complete);
        if (f == Follow::More) return Scan::More;
        if (f == Follow::Yes) {
            t.valueEnd = end;
            t.byChars = true;
            return Scan::Tag;
        }
    }
    // No reading ends before a tag: the length is wrong. The value ends at
    // its byte length or at the next "<", whichever comes first.
    if (untilNextTag() == Scan::More) return Scan::More;
    t.valueEnd = std::min(t.valueEnd, byteEnd);
    return Scan::Tag;
}

// The next "<" from `from` (npos when none): most fields are one blank or a
// line end apart, so a few bytes are looked at before the library search.
std::size_t FindTagStart(std::string_view s, std::size_t from) {
    const std::size_t near = std::min(s.size(), from + 8);
    for (std::size_t i = from; i < near; ++i)
        if (s[i] == '<') return i;
    return near == s.size() ? std::string_view::npos : s.find('<', near);
}

// Whether a CP932 text is whole characters (no lead byte at its end).
bool WholeCp932Chars(std::string_view s) {
    std::size_t p = 0;
    while (p < s.size()) p += CharBytes(s, p, false);
    return p == s.size();
}

// The declared length text as a number when it is written plainly ("4"), else kNoAdifLength.
std::size_t PlainLength(std::string_view text) {
    const std::string_view t = TrimView(text);
    if (t.empty() || t.size() > 9 || (t[0] == '0' && t.size() > 1)) return kNoAdifLength;
    std::size_t v = 0;
    for (const char c : t) {
        if (c < '0' || c > '9') return kNoAdifLength;
        v = v * 10 + static_cast<std::size_t>(c - '0');
    }
    return v;
}

std::size_t DecimalDigits(std::size_t v) {
    std::size_t n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

bool NameIsWord(std::string_view name, std::string_view upperWord) {
    return name.size() == upperWord.size() && StartsWithNoCase(name, 0, upperWord);
}

// Appends `value` without its CR and LF bytes.
void AppendWithoutLineEnds(std::string_view value, std::string& out) {
    for (std::size_t i = 0; i < value.size();) {
        std::size_t k = value.find_first_of("\r\n", i);
        if (k == std::string_view::npos) k = value.size();
        out.append(value, i, k - i);
        i = k + 1;
    }
}

}  // namespace

bool NextAdifField(std::string_view text, std::size_t& pos, AdifField& field) {
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        TagSpan t;
        if (ScanTag(text, pos, true, false, t) != Scan::Tag) {
            ++pos;
            continue;
        }
        const std::size_t lt = pos;
        pos = t.valueEnd;
        if (!t.field) continue;
        field.name = text.substr(lt + 1, t.nameEnd - lt - 1);
        field.length = text.substr(t.lengthBegin, t.lengthEnd - t.lengthBegin);
        field.value = text.substr(t.valueBegin, t.valueEnd - t.valueBegin);
        return true;
    }
    pos = text.size();
    return false;
}

// --- record reader -------------------------------------------------------------

AdifRecordReader::AdifRecordReader(const fs::path& file, AdifEncoding encoding)
    : file_(file), encoding_(encoding) {
    if (encoding_ == AdifEncoding::Auto) encoding_ = DetectAdifEncoding(file);
    f_ = OpenForReading(file);
}

AdifRecordReader::AdifRecordReader(const fs::path& file, AdifEncoding encoding, std::uint64_t offset)
    : AdifRecordReader(file, encoding) {
    if (offset == 0) return;
    // Read up to the offset (the platform layer has no seek; this path is rare).
    buf_.resize(kBlock);
    for (std::uint64_t left = offset; left > 0;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, kBlock));
        const std::size_t n = std::fread(buf_.data(), 1, want, f_);
        if (n < want && std::ferror(f_)) throw Error(msg::CannotReadFile(), file_);
        left -= n;
        if (n < want) break;
    }
    base_ = offset;
    firstFill_ = false;
    started_ = true;
}

AdifRecordReader::AdifRecordReader(std::string_view piece, AdifEncoding encoding, bool atEnd, bool headerPassed)
    : encoding_(encoding == AdifEncoding::Auto ? AdifEncoding::Cp932 : encoding) {
    piece_ = piece.data() ? piece.data() : "";  // never null: a reader of a piece is told by it
    end_ = piece.size();
    eof_ = atEnd;
    firstFill_ = false;
    started_ = headerPassed;
}

AdifRecordReader::~AdifRecordReader() {
    if (f_) std::fclose(f_);
}

bool AdifRecordReader::Fill() {
    if (eof_ || piece_) return false;
    if (pos_ > 0) {
        std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        base_ += pos_;
        pos_ = 0;
    }
    // Room for one more block; the buffer only grows, so it is cleared once.
    if (buf_.size() < end_ + kBlock) buf_.resize(end_ + kBlock);
    const std::size_t n = std::fread(buf_.data() + end_, 1, kBlock, f_);
    end_ += n;
    if (n < kBlock) {
        if (std::ferror(f_)) throw Error(msg::CannotReadFile(), file_);
        eof_ = true;
    }
    if (firstFill_) {
        firstFill_ = false;
        if (HasUtf8Bom(Block())) {
            std::memmove(buf_.data(), buf_.data() + 3, end_ - 3);
            end_ -= 3;
            base_ += 3;
        }
    }
    return n > 0;
}

template <class Append>
std::string_view AdifRecord::Store(Append&& append) {
    const char* old = store_.data();
    const std::size_t oldSize = store_.size();
    append(store_);
    if (store_.data() != old) {
        const std::less<const char*> before;
        auto follow = [&](std::string_view& v) {
            if (!v.empty() && !before(v.data(), old) && before(v.data(), old + oldSize))
                v = std::string_view(store_.data() + (v.data() - old), v.size());
        };
        for (AdifRecordField& f : fields_) {
            follow(f.name);
            follow(f.value);
        }
    }
    return std::string_view(store_).substr(oldSize);
}

bool AdifRecordReader::Refill(AdifRecord& rec) {
    if (piece_) return false;  // a piece's bytes stay where they are
    // The block before pos_ goes away: the fields read so far that are in it
    // move to the store.
    const std::less<const char*> before;
    auto keep = [&](std::string_view& v) {
        if (v.empty()) {
            v = {};
        } else if (!before(v.data(), buf_.data()) && before(v.data(), buf_.data() + end_)) {
            const std::string_view bytes = v;
            v = rec.Store([&](std::string& store) { store.append(bytes); });
        }
    };
    for (std::size_t k = 0; k < rec.fields_.size(); ++k) {
        keep(rec.fields_[k].name);
        keep(rec.fields_[k].value);
    }
    return Fill();
}

bool AdifRecordReader::Next(AdifRecord& rec) {
    if (stopped_) return false;
    for (;;) {
        const Result r = NextRecord(rec);
        stopped_ = r != Result::End && r != Result::Overran && recordEnd_ >= stopAt_;
        if (r == Result::End) return false;
        if (r == Result::Overran) {
            overran_ = true;
            return false;
        }
        if (r == Result::Record) return true;
        // A record over the cap: reported (or an error) and passed over.
        if (!report_) throw RecordError(msg::LineTooLong(kMaxLineMiB), file_, record_);
        report_->Skip(record_, msg::LineTooLong(kMaxLineMiB));
        rec.fields_.clear();
        rec.passedOver_ = true;
        return true;
    }
}

bool AdifRecordReader::Next(std::string& text) {
    if (!Next(textRecord_)) return false;
    text.clear();
    if (!textRecord_.passedOver()) textRecord_.AppendText(text);
    return true;
}

void AdifRecordReader::TakeField(AdifRecord& rec, std::string_view name, std::size_t valueBegin,
                                 std::size_t valueEnd, bool lineEnds, bool ascii) {
    const bool utf8 = encoding_ == AdifEncoding::Utf8;
    AdifRecordField f{name, std::string_view(Data() + valueBegin, valueEnd - valueBegin)};
    if (!ascii) {
        const ValueBytes bytes = Classify(f.value.data(), f.value.size(), Limit());
        ascii = !bytes.high;
        lineEnds = bytes.lineEnds;
    }
    // The value stays in the block unless its line ends go or it is UTF-8
    // text to be made CP932.
    if (utf8 && !ascii) {
        std::string_view raw = f.value;
        if (lineEnds) {
            value_.clear();
            AppendWithoutLineEnds(raw, value_);
            raw = value_;
        }
        f.value = rec.Store([&](std::string& store) { AppendUtf8ToCp932(raw, store, &unmappable_); });
    } else if (lineEnds) {
        const std::string_view raw = f.value;
        f.value = rec.Store([&](std::string& store) { AppendWithoutLineEnds(raw, store); });
    }
    // A value that is no whole CP932 characters reads back from the record
    // text otherwise than it was taken: such a record is given as its text reads.
    if (!ascii && !WholeCp932Chars(f.value)) byText_ = true;
    f.length = f.value.size();
    // The record text holds each field as "<NAME:LENGTH>VALUE".
    textSize_ += f.name.size() + f.value.size() + DecimalDigits(f.value.size()) + 3;
    rec.fields_.push_back(f);
}

void AdifRecordReader::FinishRecord(AdifRecord& rec, bool eor) {
    rec.eor_ = eor;
    rec.fromText_ = false;
    if (byText_) {
        text_.clear();
        rec.AppendText(text_);
        rec.AssignText(text_);
    }
}

AdifRecordReader::Result AdifRecordReader::NextRecord(AdifRecord& rec) {
    const bool utf8 = encoding_ == AdifEncoding::Utf8;
    auto startRecord = [&] {
        rec.fields_.clear();
        rec.passedOver_ = false;
        rec.store_.clear();
        textSize_ = 0;
        byText_ = false;
        unmappable_ = 0;
    };
    startRecord();
    bool any = false, byChars = false, tooLong = false;
    for (;;) {
        const std::string_view block = Block();
        const std::size_t lt = FindTagStart(block, pos_);
        if (lt == std::string::npos) {
            pos_ = end_;
            if (Refill(rec)) continue;
            break;
        }
        TagSpan t;
        const Scan scan = ScanTag(block, lt, eof_, utf8, t);
        if (scan == Scan::More) {
            if (piece_) return Result::Overran;  // only a piece not at the end asks for more
            pos_ = lt;
            // A tag or value that never ends within the cap is no tag.
            if (end_ - pos_ > kMaxLineBytes + kBlock) {
                tooLong = true;
                pos_ = lt + 1;
            }
            Refill(rec);
            continue;
        }
        if (scan == Scan::NotTag) {
            pos_ = lt + 1;
            continue;
        }
        pos_ = t.valueEnd;
        auto name = [&] { return TrimView(block.substr(lt + 1, t.nameEnd - lt - 1)); };
        if (!t.field) {
            if (NameIsWord(name(), "EOR")) {
                started_ = true;
                ++record_;
                recordEnd_ = base_ + pos_;
                if (tooLong) return Result::TooLong;
                if (!countOnly_) FinishRecord(rec, true);
                if (byChars && report_) report_->Warn(record_, msg::AdifLengthInCharacters());
                return Result::Record;
            }
            if (!started_ && NameIsWord(name(), "EOH")) {
                // The header ends here; its fields are not a record.
                started_ = hadHeader_ = true;
                startRecord();
                any = byChars = tooLong = false;
            }
            continue;
        }
        any = true;
        if (countOnly_ || tooLong) continue;
        byChars = byChars || t.byChars;
        TakeField(rec, name(), t.valueBegin, t.valueEnd, t.lineEnds, t.ascii);
        if (textSize_ > kMaxLineBytes) tooLong = true;
    }
    // A piece that is not the file's end must end where its last record did.
    if (piece_ && !eof_ && (any || recordEnd_ != end_)) return Result::Overran;
    if (!any) return Result::End;
    ++record_;  // the last record, without its <EOR>
    recordEnd_ = base_ + pos_;
    if (tooLong) return Result::TooLong;
    if (!countOnly_) FinishRecord(rec, false);
    if (byChars && report_) report_->Warn(record_, msg::AdifLengthInCharacters());
    return Result::Record;
}

void AdifRecord::AssignText(std::string_view text) {
    text_ = text;
    fromText_ = true;
    eor_ = passedOver_ = false;
    fields_.clear();
    std::size_t pos = 0;
    AdifField f;
    while (NextAdifField(text, pos, f)) fields_.push_back({TrimView(f.name), f.value, PlainLength(f.length)});
}

void AdifRecord::AppendText(std::string& out) const {
    if (fromText_) {
        out.append(text_);
        return;
    }
    for (const AdifRecordField& f : fields_) {
        out += '<';
        out.append(f.name);
        out += ':';
        out += std::to_string(f.value.size());
        out += '>';
        out.append(f.value);
    }
    if (eor_) out += "<EOR>";
}

// --- band and frequency ----------------------------------------------------------

std::string BuiltInBandFreq(std::string_view band) {
    struct Entry {
        std::string_view band, freq;
    };
    static constexpr Entry map[] = {
        {"160M", "1.9"},   {"80M", "3.5"},    {"40M", "7"},       {"30M", "10"},    {"20M", "14"},
        {"17M", "18"},     {"15M", "21"},     {"12M", "24"},      {"10M", "28"},    {"6M", "50"},
        {"2M", "144"},     {"1.25M", "220"},  {"70CM", "432"},    {"33CM", "902"},  {"23CM", "1300"},
        {"13CM", "2300"},  {"9CM", "3300"},   {"6CM", "5660"},    {"3CM", "10000"}, {"1.25CM", "24000"},
        {"6MM", "47"},     {"4MM", "75"},     {"2.5MM", "120"},   {"2MM", "142"},   {"1MM", "241"},
    };
    const std::string want = UpperTrim(band);
    for (const auto& e : map)
        if (e.band == want) return std::string(e.freq);
    return {};
}

std::string BandOfFreq(std::string_view freqText) {
    const std::string f = UpperTrim(freqText);
    if (f == "10G") return "3CM";
    double mhz = Val(f);
    // A "G" suffix gives the frequency in GHz ("24G" = 24000 MHz).
    if (!f.empty() && f.back() == 'G') mhz *= 1000;
    return std::string(BandOfMhz(mhz, mhz));
}

AdifTableIndex::AdifTableIndex(const ConversionTables& tables)
    : tables_(&tables), mode_(tables, ModeLookup::Direction::AdifToCsv) {
    for (std::size_t r = 0; r < tables.band.size() && r < kBandLookupRows; ++r) {
        std::string key = UCase(tables.band[r][1]);
        bool seen = false;
        for (const auto& k : bandKeys_) seen = seen || k.first == key;
        if (!seen) bandKeys_.emplace_back(std::move(key), r);
    }
}

const BandRow* AdifTableIndex::Band(std::string_view band) const {
    const std::string want = UpperTrim(band);
    for (const auto& [key, row] : bandKeys_)
        if (key == want) return &tables_->band[row];
    return nullptr;
}

std::string AdifTableIndex::Mode(std::string_view mode) const { return mode_.Map(mode); }

void FreqFromBand(AdifQso& q, const ConversionTables& tables) { FreqFromBand(q, AdifTableIndex(tables)); }

void FreqFromBand(AdifQso& q, const AdifTableIndex& tables) {
    q.FREQ = BuiltInBandFreq(q.BAND);
    if (const BandRow* row = tables.Band(q.BAND)) {
        q.FREQ = (*row)[2];
        q.band_memo = "Band=" + (*row)[3];
        q.band_place = (*row)[4];
        q.band_row = true;
    }
}

void BandFromFreq(AdifQso& q) { q.BAND = BandOfFreq(q.FREQ); }

// --- record parsing ------------------------------------------------------------------

namespace {

enum class Field {
    CALL, AGE, NAME, QTH, FREQ, BAND, RST_SENT, RST_RCVD, MODE, SUBMODE, CQZ, ITUZ, STATE, CNTY,
    QSL_VIA, QSL_SENT, QSL_RCVD, GRIDSQUARE, COMMENT, IOTA, DXCC, QSO_DATE, TIME_ON, JCC, JCG,
    SECTION, SRX, STX, OPERATOR, EXCHANGE1, POINTS, RADIO_NR,
};

struct FieldName {
    std::string_view name;
    Field field;
};
constexpr FieldName kFieldNames[] = {
    {"CALL", Field::CALL},         {"AGE", Field::AGE},
    {"NAME", Field::NAME},         {"QTH", Field::QTH},
    {"FREQ", Field::FREQ},         {"BAND", Field::BAND},
    {"RST_SENT", Field::RST_SENT}, {"RST_RCVD", Field::RST_RCVD},
    {"MODE", Field::MODE},         {"SUBMODE", Field::SUBMODE},
    {"CQZ", Field::CQZ},           {"ITUZ", Field::ITUZ},
    {"STATE", Field::STATE},       {"CNTY", Field::CNTY},
    {"QSL_VIA", Field::QSL_VIA},   {"QSL_SENT", Field::QSL_SENT},
    {"QSL_RCVD", Field::QSL_RCVD}, {"GRIDSQUARE", Field::GRIDSQUARE},
    {"COMMENT", Field::COMMENT},   {"IOTA", Field::IOTA},
    {"DXCC", Field::DXCC},         {"QSO_DATE", Field::QSO_DATE},
    {"TIME_ON", Field::TIME_ON},   {"JCC", Field::JCC},
    {"JCG", Field::JCG},           {"SECTION", Field::SECTION},
    {"SRX", Field::SRX},           {"STX", Field::STX},
    {"OPERATOR", Field::OPERATOR}, {"APP_N1MM_EXCHANGE1", Field::EXCHANGE1},
    {"APP_N1MM_POINTS", Field::POINTS}, {"APP_N1MM_RADIO_NR", Field::RADIO_NR},
};
constexpr std::size_t kMaxFieldName = 18;

// A field name upper-cased in three words of eight bytes, zero after its end.
struct NameKey {
    std::uint64_t w[3] = {};
    constexpr bool operator==(const NameKey&) const = default;
    constexpr unsigned char At(std::size_t k) const { return static_cast<unsigned char>(w[k / 8] >> (8 * (k % 8))); }
};
static_assert(kMaxFieldName <= sizeof(NameKey::w));

constexpr NameKey KeyOf(std::string_view upper) {
    NameKey key;
    for (std::size_t k = 0; k < upper.size(); ++k)
        key.w[k / 8] |= std::uint64_t{static_cast<unsigned char>(upper[k])} << (8 * (k % 8));
    return key;
}

// The key of a name of at most kMaxFieldName bytes; false when it has a
// byte of 0x80 or more. ASCII letters a-z are made A-Z eight at a time.
bool KeyOfName(std::string_view name, NameKey& key) {
    const std::size_t n = name.size();
    for (std::size_t i = 0; 8 * i < n; ++i) {
        const std::size_t take = std::min<std::size_t>(8, n - 8 * i);
        const char* p = name.data() + 8 * i;
        const std::uint64_t w = take == 8 ? word::Load(p) : LoadPart(p, take, name.data() + n);
        if (w & kHigh) return false;
        // The high bit of each byte: at or above 'a', and above 'z'.
        const std::uint64_t fromA = w + kOnes * (0x80 - 'a'), pastZ = w + kOnes * (0x80 - 'z' - 1);
        key.w[i] = w - (((fromA & ~pastZ) & kHigh) >> 2);
    }
    return true;
}

// A perfect hash of the field names: length and three of the letters give
// every name its own slot of 64 (checked when the table is built).
constexpr std::size_t FieldSlot(const NameKey& key, std::size_t n) {
    return (n * 12 + key.At(0) * 5 + key.At(n - 1) * 10 + key.At(n / 2)) & 63;
}
// Per slot the index of its name + 1, or 0.
constexpr std::array<std::uint8_t, 64> kFieldSlots = [] {
    std::array<std::uint8_t, 64> slots{};
    for (std::size_t k = 0; k < std::size(kFieldNames); ++k) {
        const std::string_view name = kFieldNames[k].name;
        std::uint8_t& slot = slots[FieldSlot(KeyOf(name), name.size())];
        if (slot != 0) throw "two field names share a slot";
        slot = static_cast<std::uint8_t>(k + 1);
    }
    return slots;
}();
constexpr auto kFieldKeys = [] {
    std::array<NameKey, std::size(kFieldNames)> keys{};
    for (std::size_t k = 0; k < keys.size(); ++k) keys[k] = KeyOf(kFieldNames[k].name);
    return keys;
}();

// The field of a (trimmed) name, without regard to the case of its ASCII
// letters; a name with a byte of 0x80 or more never is one.
bool LookupField(std::string_view name, Field& out) {
    const std::size_t n = name.size();
    NameKey key;
    if (n == 0 || n > kMaxFieldName || !KeyOfName(name, key)) return false;
    const std::uint8_t slot = kFieldSlots[FieldSlot(key, n)];
    if (slot == 0 || kFieldNames[slot - 1].name.size() != n || kFieldKeys[slot - 1] != key) return false;
    out = kFieldNames[slot - 1].field;
    return true;
}

// Bytes [pos, pos + n) of an ASCII text, clamped to its end.
std::string_view SubAscii(std::string_view s, std::size_t pos, std::size_t n) {
    return pos >= s.size() ? std::string_view() : s.substr(pos, n);
}

// out = prefix + the trimmed value, or empty for a blank value.
void SetPrefixed(std::string& out, std::string_view prefix, std::string_view value) {
    const std::string_view t = TrimView(value);
    if (t.empty()) out.clear();
    else out.assign(prefix).append(t);
}

void ApplyField(AdifQso& q, Field field, std::size_t length, std::string_view value) {
    const std::string_view t = TrimView(value);
    switch (field) {
        case Field::CALL:
            q.CALL = value;
            q.has_call = !t.empty();
            break;
        case Field::AGE: q.AGE = value; break;
        case Field::NAME: q.NAME = t; break;
        case Field::QTH: q.QTH = t; break;
        case Field::FREQ:
            q.FREQ.assign(t);
            if (AnsiLenB(q.FREQ) > 7) q.FREQ = Left(q.FREQ, 7);
            break;
        case Field::BAND: q.BAND.assign(t); break;
        case Field::RST_SENT: q.RST_SENT = t; break;
        case Field::RST_RCVD: q.RST_RCVD = t; break;
        case Field::MODE: q.MODE.assign(t); break;
        case Field::SUBMODE: q.SUBMODE = t; break;
        case Field::CQZ: SetPrefixed(q.CQZ, "CQZ:", t); break;
        case Field::ITUZ: SetPrefixed(q.ITUZ, "ITUZ:", t); break;
        case Field::STATE: q.STATE = t; break;
        case Field::CNTY: SetPrefixed(q.CNTY, "CNTY:", t); break;
        case Field::QSL_VIA:
            if (!t.empty()) {
                SetPrefixed(q.QSL_VIA, "@", t);
                q.qsl_route = "J";
            }
            break;
        case Field::QSL_SENT:
            if (t == "Y") {
                q.qsl_route = "J";
                q.qsl_sent_mark = "*";
            } else {
                q.qsl_sent_mark = " ";
            }
            break;
        case Field::QSL_RCVD: q.qsl_rcvd_mark = t == "Y" ? "*" : " "; break;
        case Field::GRIDSQUARE: q.GRIDSQUARE = t; break;
        case Field::COMMENT: q.COMMENT = t; break;
        case Field::IOTA: q.IOTA = t; break;
        case Field::DXCC: q.DXCC = t; break;
        case Field::QSO_DATE:
            q.QSO_DATE = t;
            if (IsAsciiText(t)) {
                q.qso_date_slash.assign(t.substr(0, 4)).append("/").append(SubAscii(t, 4, 2)).append("/");
                q.qso_date_slash.append(t.size() >= 2 ? t.substr(t.size() - 2) : t);
            } else {
                q.qso_date_slash = Left(q.QSO_DATE, 4) + "/" + Mid(q.QSO_DATE, 5, 2) + "/" + Right(q.QSO_DATE, 2);
            }
            q.has_date = !t.empty();
            break;
        case Field::TIME_ON: {
            // Only the lengths a time is written with (hhmm, hhmmss) are taken.
            if (length != 4 && length != 6) break;
            q.TIME_ON = t;
            if (IsAsciiText(t)) {
                q.time_hhmm.assign(t.substr(0, 4));
                q.time_colon.assign(t.substr(0, 2)).append(":").append(SubAscii(t, 2, 2));
            } else {
                q.time_hhmm = Left(q.TIME_ON, 4);
                q.time_colon = Left(q.TIME_ON, 2) + ":" + Mid(q.TIME_ON, 3, 2);
            }
            q.has_time = !t.empty();
            break;
        }
        case Field::JCC: q.JCC = t; break;
        case Field::JCG: q.JCG = t; break;
        case Field::SECTION: q.SECTION = t; break;
        case Field::SRX: q.SRX = t; break;
        case Field::STX: q.STX = t; break;
        case Field::OPERATOR: q.OPERATOR = t; break;
        case Field::EXCHANGE1:
            q.APP_N1MM_EXCHANGE1 = t;
            q.JCC = t;
            break;
        case Field::POINTS: q.APP_N1MM_POINTS = t; break;
        case Field::RADIO_NR: q.APP_N1MM_RADIO_NR = t; break;
    }
}

}  // namespace

void ParseAdifRecord(std::string_view text, const ConversionTables& tables, AdifQso& q) {
    ParseAdifRecord(text, AdifTableIndex(tables), q);
}

void ParseAdifRecord(std::string_view text, const AdifTableIndex& tables, AdifQso& q) {
    AdifRecord record;
    record.AssignText(text);
    ParseAdifRecord(record, tables, q);
}

void ParseAdifRecord(const AdifRecord& record, const AdifTableIndex& tables, AdifQso& q) {
    q.Clear();
    for (const AdifRecordField& f : record.fields()) {
        ++q.tag_count;
        Field field;
        if (LookupField(f.name, field)) ApplyField(q, field, f.length, f.value);
    }

    // MFSK and PSK carry the mode proper in SUBMODE (FT4, JS8, Q65, PSK31, ...).
    if (!q.SUBMODE.empty()) {
        const std::string m = UpperTrim(q.MODE);
        if (m == "MFSK" || m == "PSK") q.MODE = q.SUBMODE;
    }
    if (AnsiLenB(q.MODE) > 3) q.MODE = tables.Mode(q.MODE);

    // Band and frequency: a record keeps the values it carries; a missing one
    // is derived from the other. The band table's memo follows the band
    // whatever the order of the tags.
    if (!q.BAND.empty()) {
        if (q.FREQ.empty()) {
            FreqFromBand(q, tables);
        } else if (const BandRow* row = tables.Band(q.BAND)) {
            q.band_memo = "Band=" + (*row)[3];
            q.band_place = (*row)[4];
            q.band_row = true;
        }
    } else if (!q.FREQ.empty()) {
        BandFromFreq(q);
    }
}

namespace {

bool AllDigits(std::string_view s) {
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}

int Num(std::string_view s) {
    int v = 0;
    for (const char c : s) v = v * 10 + (c - '0');
    return v;
}

}  // namespace

std::string AdifQsoProblem(const AdifQso& q) {
    if (!q.has_call) return msg::AdifNoCall();
    if (!q.has_date) return msg::AdifNoDate();
    if (!q.has_time) return msg::AdifNoTime();
    const std::string_view d = q.QSO_DATE;
    bool dateOk = d.size() == 8 && AllDigits(d);
    if (dateOk) {
        using namespace std::chrono;
        const year_month_day ymd{year{Num(d.substr(0, 4))}, month{static_cast<unsigned>(Num(d.substr(4, 2)))},
                                 day{static_cast<unsigned>(Num(d.substr(6, 2)))}};
        dateOk = ymd.ok();
    }
    if (!dateOk) return msg::AdifBadDate(std::string(q.QSO_DATE));
    const std::string_view t = q.TIME_ON;
    bool timeOk = (t.size() == 4 || t.size() == 6) && AllDigits(t) && Num(t.substr(0, 2)) < 24 &&
                  Num(t.substr(2, 2)) < 60 && (t.size() == 4 || Num(t.substr(4, 2)) < 60);
    if (!timeOk) return msg::AdifBadTime(std::string(q.TIME_ON));
    return {};
}

}  // namespace tw
