#include "adif_in/adif_pieces.h"

#include <algorithm>
#include <cstring>

#include "app/codec.h"
#include "app/conv_report.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/platform.h"

namespace tw {

namespace {

// Bytes read past a piece's size to find the "<EOR>" it is cut after (more
// when none comes).
constexpr std::size_t kLookAhead = std::size_t{4} << 10;
// The most read at once (a test may ask for pieces of any size).
constexpr std::size_t kMaxRead = std::size_t{1} << 20;

// Where the first "<EOR>" text (any case, spaces allowed around the name, as
// the reader allows them) at or after `from` ends; npos when none. "<" is
// below 0x40, never the second byte of a CP932 character.
std::size_t EorTextEnd(std::string_view s, std::size_t from) {
    while (from < s.size()) {
        const void* hit = std::memchr(s.data() + from, '<', s.size() - from);
        if (!hit) return std::string_view::npos;
        std::size_t i = static_cast<std::size_t>(static_cast<const char*>(hit) - s.data()) + 1;
        from = i;
        while (i < s.size() && s[i] == ' ') ++i;
        if (i + 3 > s.size()) return std::string_view::npos;
        if ((s[i] & 0xDF) != 'E' || (s[i + 1] & 0xDF) != 'O' || (s[i + 2] & 0xDF) != 'R') continue;
        i += 3;
        while (i < s.size() && s[i] == ' ') ++i;
        if (i == s.size()) return std::string_view::npos;
        if (s[i] == '>') return i + 1;
    }
    return std::string_view::npos;
}

}  // namespace

AdifPieceCutter::AdifPieceCutter(const std::filesystem::path& file, std::size_t pieceBytes)
    : file_(file), pieceBytes_(std::max<std::size_t>(pieceBytes, 16)) {
    f_ = OpenFile(file, "rb");
    if (!f_) throw Error(msg::CannotOpenFile(), file);
}

AdifPieceCutter::~AdifPieceCutter() {
    if (f_) std::fclose(f_);
}

void ReadBuffer::Append(std::string_view bytes) {
    if (bytes.empty()) return;
    std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
    size_ += bytes.size();
}

char* ReadBuffer::Room(std::size_t n) {
    if (size_ + n > cap_) {
        const std::size_t cap = std::max(size_ + n, cap_ * 2);
        std::unique_ptr<char[]> p(new char[cap]);
        if (size_ > 0) std::memcpy(p.get(), p_.get(), size_);
        p_ = std::move(p);
        cap_ = cap;
    }
    return p_.get() + size_;
}

std::string_view AdifPieceCutter::Window(std::uint64_t at, std::size_t n) {
    window_.resize(n);
    std::size_t got = 0;
    if (!ReadFileAt(f_, at, window_.data(), n, got)) throw Error(msg::CannotReadFile(), file_);
    window_.resize(got);
    return window_;
}

void AdifPiece::Load(std::FILE* stream, const std::filesystem::path& file) {
    bytes.clear();
    const auto n = static_cast<std::size_t>(length);
    std::size_t got = 0;
    if (!ReadFileAt(stream, start, bytes.Room(n), n, got) || got != n) throw Error(msg::CannotReadFile(), file);
    bytes.Added(got);
}

bool AdifPieceCutter::Next(AdifPiece& p) {
    if (done_) return false;
    if (first_) {
        std::error_code ec;
        size_ = std::filesystem::file_size(file_, ec);
        if (ec) throw Error(msg::CannotReadFile(), file_);
        // The reader leaves a byte-order mark out (it checks the first block).
        if (HasUtf8Bom(Window(0, 3))) cutEnd_ = 3;
    }
    // The piece runs to its size, then on to the end of the next "<EOR>"
    // text, looked for a little at a time (16 bytes back each time: an end
    // tag may straddle two looks).
    const std::uint64_t start = std::min(cutEnd_, size_);
    std::uint64_t end = start + pieceBytes_;
    p.last = false;
    if (end >= size_) {
        end = size_;
    } else {
        for (std::uint64_t at = end - 5;;) {
            const std::string_view w = Window(at, kLookAhead);
            if (const std::size_t cut = EorTextEnd(w, 0); cut != std::string_view::npos) {
                end = at + cut;
                break;
            }
            if (at + w.size() >= size_) {
                end = size_;
                break;
            }
            // Without an "<EOR>" text for long (a record of many megabytes),
            // the piece is cut anyway: its reader finds the cut wrong, and the
            // record is read from the file.
            if (at + w.size() - start >= 4 * pieceBytes_) {
                end = at + w.size();
                break;
            }
            at += w.size() - 16;
        }
    }
    p.last = end >= size_;
    p.start = start;
    p.length = end - start;
    p.bytes.clear();
    p.first = first_;
    p.records = 0;
    p.overran = false;
    p.recordsEnd = 0;
    first_ = false;
    cutEnd_ = end;
    if (p.last) done_ = true;
    return p.length > 0 || p.first;
}

void AdifPieceCutter::RestartAt(std::uint64_t offset) {
    first_ = false;
    if (offset == static_cast<std::uint64_t>(-1)) {  // the rest was read to the end of the file
        done_ = true;
        return;
    }
    if (offset > cutEnd_) cutEnd_ = offset;
    if (cutEnd_ >= size_) done_ = true;
}

AdifEncoding DetectAdifEncoding(const std::filesystem::path& file) {
    // Blocks of the file are checked on several threads. A block ends before
    // an ASCII byte, which no multi-byte sequence holds: the blocks are all
    // valid exactly when the file is (a sequence cut short by an ASCII byte
    // is one cut short by its block's end).
    std::FILE* f = OpenFile(file, "rb");
    if (!f) throw Error(msg::CannotOpenFile(), file);
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{f};
    struct Slot {
        ReadBuffer bytes;
        bool valid = true, multi = false;
    };
    const int threads = WorkThreadsFor(file);
    std::vector<Slot> slots(WorkSlots(threads));
    const std::size_t block = std::clamp<std::size_t>(WorkPieceBytes(), 16, kMaxRead);
    ReadBuffer carry;
    bool first = true, eof = false, bom = false, valid = true, multi = false;
    RunOrdered(
        slots, threads,
        [&](Slot& s) {
            if (eof || bom || !valid) return false;
            s.bytes.clear();
            s.bytes.Append(carry.view());
            carry.clear();
            for (;;) {
                const std::size_t old = s.bytes.size();
                const std::size_t n = std::fread(s.bytes.Room(block), 1, block, f);
                s.bytes.Added(n);
                if (n < block) {
                    if (std::ferror(f)) throw Error(msg::CannotReadFile(), file);
                    eof = true;
                }
                if (first) {
                    first = false;
                    if (HasUtf8Bom(s.bytes.view())) {
                        bom = true;
                        return false;
                    }
                }
                if (eof) break;
                std::size_t cut = s.bytes.size();
                while (cut > old && static_cast<unsigned char>(s.bytes.data()[cut - 1]) >= 0x80) --cut;
                if (cut > old) {
                    carry.Append(s.bytes.view().substr(cut));
                    s.bytes.Truncate(cut);
                    break;
                }
            }
            return !s.bytes.empty();
        },
        [](Slot& s, int) {
            s.multi = false;
            s.valid = ScanUtf8(s.bytes.view(), s.multi);
        },
        [&](Slot& s) {
            valid = valid && s.valid;
            multi = multi || s.multi;
        });
    if (bom) return AdifEncoding::Utf8;
    return valid && multi ? AdifEncoding::Utf8 : AdifEncoding::Cp932;
}

AdifEncodingStart StartAdifEncoding(const std::filesystem::path& file, AdifEncoding encoding) {
    if (encoding != AdifEncoding::Auto) return {encoding, true};
    std::FILE* f = OpenFile(file, "rb");
    if (!f) throw Error(msg::CannotOpenFile(), file);
    const std::size_t block = std::clamp<std::size_t>(WorkPieceBytes(), 16, kMaxRead);
    std::string buf(block, '\0');
    const std::size_t n = std::fread(buf.data(), 1, block, f);
    const bool error = std::ferror(f) != 0;
    std::fclose(f);
    if (error) throw Error(msg::CannotReadFile(), file);
    buf.resize(n);
    if (HasUtf8Bom(buf)) return {AdifEncoding::Utf8, true};
    bool multi = false;
    if (n < block) {  // the whole file
        const bool valid = ScanUtf8(buf, multi);
        return {valid && multi ? AdifEncoding::Utf8 : AdifEncoding::Cp932, true};
    }
    // Up to the last ASCII byte no sequence is cut: bytes that are no UTF-8
    // there are none in the file either.
    std::size_t cut = buf.size();
    while (cut > 0 && static_cast<unsigned char>(buf[cut - 1]) >= 0x80) --cut;
    if (!ScanUtf8(std::string_view(buf).substr(0, cut), multi)) return {AdifEncoding::Cp932, true};
    return {multi ? AdifEncoding::Utf8 : AdifEncoding::Cp932, false};
}

void AdifPieceCheck::Check(const AdifPiece& piece) {
    multi = false;
    valid = ScanUtf8(piece.bytes.view(), multi);
}

void AdifEncodingCheck::Take(const AdifPiece& piece, const AdifPieceCheck& check) {
    valid_ = valid_ && check.valid;
    multi_ = multi_ || check.multi;
    if (piece.reread || piece.overran) checked_ = false;  // the bytes of the pieces dropped were not taken
}

AdifEncoding AdifEncodingCheck::Result(const std::filesystem::path& file) const {
    if (!checked_) return DetectAdifEncoding(file);
    return valid_ && multi_ ? AdifEncoding::Utf8 : AdifEncoding::Cp932;
}

namespace {

// Counts the records in `encoding`; with `check`, also checks the pieces.
std::int64_t CountInPieces(const std::filesystem::path& file, AdifEncoding encoding, bool check,
                           AdifEncodingCheck& checked) {
    struct Slot {
        AdifPiece piece;
        ConvReport report;  // where a record over the cap goes (it counts all the same)
        AdifPieceCheck check;
    };
    const int threads = WorkThreadsFor(file);
    std::vector<Slot> slots(WorkSlots(threads));
    std::int64_t n = 0;
    ReadAdifInPieces(
        file, encoding, slots, threads,
        [check](Slot& s, AdifRecordReader& reader, int) {
            s.report.Clear();
            reader.setReport(&s.report);
            reader.setCountOnly(true);
            if (check) s.check.Check(s.piece);
            AdifRecord rec;
            while (reader.Next(rec)) {
            }
        },
        [&](Slot& s) {
            n += s.piece.records;
            checked.Take(s.piece, s.check);
        });
    return n;
}

}  // namespace

AdifFileCount CountAdifFile(const std::filesystem::path& file, AdifEncoding encoding) {
    const AdifEncodingStart start = StartAdifEncoding(file, encoding);
    AdifEncodingCheck check;
    AdifFileCount r{start.encoding, CountInPieces(file, start.encoding, !start.settled, check)};
    if (start.settled) return r;
    if (const AdifEncoding found = check.Result(file); found != r.encoding) {
        AdifEncodingCheck unused;
        r = {found, CountInPieces(file, found, false, unused)};
    }
    return r;
}

std::int64_t CountAdifRecords(const std::filesystem::path& file, AdifEncoding encoding) {
    return CountAdifFile(file, encoding).records;
}

}  // namespace tw
