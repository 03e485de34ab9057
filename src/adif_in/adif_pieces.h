// Reading an ADIF file in pieces on several threads, with the same records
// the serial reader gives.
//
// The calling thread cuts the file into pieces right after an "<EOR>" text
// (a cheap search: no tag is read). Each piece is read on a worker by the
// real reader over the piece's bytes, which tells whether the piece ended
// where a record did. A cut inside a value (a value may hold "<EOR>") makes
// the reader stop before the record it cut; that piece's records are still
// good, and the rest is read again on the calling thread by a file reader
// from where the last good record ended, up to a record end at or past the
// bytes already cut; the pieces cut before then are dropped and cutting goes
// on from there. So the records, and their order, are those of one reader
// over the whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "adif_in/adif_reader.h"
#include "app/ordered_work.h"
#include "app/platform.h"
#include "app/messages.h"
#include "app/error.h"

namespace tw {

class ConvReport;

// Bytes read from a file: a buffer whose room is not filled before it is
// read into (as a string's would be), kept from piece to piece.
class ReadBuffer {
public:
    const char* data() const { return p_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return {p_.get(), size_}; }
    void clear() { size_ = 0; }
    // Keeps the first `n` bytes (n <= size()).
    void Truncate(std::size_t n) { size_ = n; }
    void Append(std::string_view bytes);
    // Room for `n` more bytes after the bytes held; Added(k) takes k of them.
    char* Room(std::size_t n);
    void Added(std::size_t n) { size_ += n; }

private:
    std::unique_ptr<char[]> p_;
    std::size_t size_ = 0, cap_ = 0;
};

// A piece of an ADIF file and what its reading found. The cut gives its
// place in the file; its bytes are read by the worker that reads it.
struct AdifPiece {
    ReadBuffer bytes;
    std::uint64_t start = 0;   // the file offset of its first byte
    std::uint64_t length = 0;  // its bytes in the file
    // Reads the piece's bytes through `stream` (a stream of `file`'s own for
    // the thread). Throws tw::Error naming `file` when they cannot be read.
    void Load(std::FILE* stream, const std::filesystem::path& file);
    bool first = false;       // the file's first piece (which holds the header, if any)
    bool last = false;        // the file ends with it
    // Set when read: the records read, whether the piece ended inside a
    // record, and where (in the piece) the last record read ended.
    std::int64_t records = 0;
    bool overran = false;
    std::uint64_t recordsEnd = 0;
    bool reread = false;  // the rest of a wrongly cut piece, read from the file (no bytes here)
};

// Cuts a file into pieces of about `pieceBytes` (more up to the next
// "<EOR>"); a UTF-8 byte-order mark at the start is left out, as the reader
// leaves it out. Only the bytes around each cut are read here.
class AdifPieceCutter {
public:
    AdifPieceCutter(const std::filesystem::path& file, std::size_t pieceBytes);
    ~AdifPieceCutter();
    AdifPieceCutter(const AdifPieceCutter&) = delete;
    AdifPieceCutter& operator=(const AdifPieceCutter&) = delete;

    // The next piece (its place; AdifPiece::Load reads it); false at the end
    // of the file. Throws tw::Error when the file cannot be read.
    bool Next(AdifPiece& piece);
    // The file offset where the next piece starts.
    std::uint64_t cutEnd() const { return cutEnd_; }
    // The next piece starts at `offset` (at or after cutEnd(), where a
    // record ended); past the end of the file there is none.
    void RestartAt(std::uint64_t offset);

private:
    // The bytes [at, at + n) of the file, fewer at its end.
    std::string_view Window(std::uint64_t at, std::size_t n);

    std::filesystem::path file_;
    std::FILE* f_ = nullptr;
    std::size_t pieceBytes_;
    std::uint64_t size_ = 0;  // the file's size when cutting began
    std::string window_;
    std::uint64_t cutEnd_ = 0;
    bool done_ = false, first_ = true;
};

// What the first block of a file says of its encoding: settled (a
// byte-order mark, bytes that are no UTF-8, or the whole file), or a guess
// that the rest of the file may overturn.
struct AdifEncodingStart {
    AdifEncoding encoding = AdifEncoding::Cp932;  // never Auto
    bool settled = false;
};
// `encoding` itself (settled) unless it is Auto.
AdifEncodingStart StartAdifEncoding(const std::filesystem::path& file, AdifEncoding encoding);

// The UTF-8 check of the pieces of a file read in pieces, which settles an
// encoding its start left open: each piece is checked where it is read
// (Check), and the results are taken in file order (Take).
struct AdifPieceCheck {
    bool valid = true, multi = false;
    // Checks the bytes of a piece (a piece ends after "<EOR>", an ASCII byte,
    // or at the end of the file, so no sequence is cut).
    void Check(const AdifPiece& piece);
};
class AdifEncodingCheck {
public:
    void Take(const AdifPiece& piece, const AdifPieceCheck& check);
    // The file's encoding; reads the file again when pieces were cut in
    // the wrong place (their bytes were then not all checked).
    AdifEncoding Result(const std::filesystem::path& file) const;

private:
    bool valid_ = true, multi_ = false, checked_ = true;
};

// The encoding of a file and its number of records (as CountAdifRecords
// counts them), found in one pass when the file's start leaves the
// encoding open: the records are counted in the encoding the start
// suggests while the pieces are checked, and counted again in the other one
// when the check ends otherwise.
struct AdifFileCount {
    AdifEncoding encoding = AdifEncoding::Cp932;  // never Auto
    std::int64_t records = 0;
};
AdifFileCount CountAdifFile(const std::filesystem::path& file, AdifEncoding encoding);

// Reads `file` (its encoding settled: Cp932 or Utf8) in pieces. `Slot` has a
// member `AdifPiece piece`. read(Slot&, AdifRecordReader&, int worker)
// takes the reader's records into the slot (its own output and report, the
// record numbers of the reader, which count from 1 in each piece) while
// reader.Next gives them; it runs on worker `worker` of 0 .. threads - 1, or
// on the calling thread as worker number `threads` for the rest of a piece
// cut in the wrong place. take(Slot&) takes a slot's results (its
// piece.records records) in file order.
template <class Slot, class Read, class Take>
void ReadAdifInPieces(const std::filesystem::path& file, AdifEncoding encoding, std::vector<Slot>& slots,
                      int threads, Read&& read, Take&& take) {
    AdifPieceCutter cutter(file, WorkPieceBytes());
    std::uint64_t expected = 0;  // where the next piece to take starts
    bool expectedKnown = false;  // (the first piece starts after a byte-order mark, if any)
    Slot rest;
    // A stream of the file for each worker: the pieces are read where they are converted.
    std::vector<std::unique_ptr<std::FILE, int (*)(std::FILE*)>> streams;
    for (int i = 0; i < threads; ++i) {
        streams.emplace_back(OpenFile(file, "rb"), &std::fclose);
        if (!streams.back()) throw Error(msg::CannotOpenFile(), file);
    }
    RunOrdered(
        slots, threads, [&](Slot& s) { return cutter.Next(s.piece); },
        [&](Slot& s, int worker) {
            AdifPiece& p = s.piece;
            p.Load(streams[static_cast<std::size_t>(worker)].get(), file);
            AdifRecordReader reader(p.bytes.view(), encoding, p.last, !p.first);
            read(s, reader, worker);
            p.records = reader.recordNumber();
            p.overran = reader.overran();
            p.recordsEnd = reader.recordEnd();
        },
        [&](Slot& s) {
            AdifPiece& p = s.piece;
            if (!expectedKnown) {
                expected = p.start;
                expectedKnown = true;
            }
            if (p.start != expected) return;  // cut before the rest was read again: dropped
            take(s);
            expected = p.start + p.length;
            if (!p.overran) return;
            // The piece ended inside a record: the rest from its last record's end,
            // read from the file, up to a record end at or past the bytes cut so far.
            const bool fromStart = p.first && p.records == 0;
            AdifRecordReader reader = fromStart ? AdifRecordReader(file, encoding)
                                                : AdifRecordReader(file, encoding, p.start + p.recordsEnd);
            reader.stopAfter(cutter.cutEnd());
            rest.piece.reread = true;
            read(rest, reader, threads);
            rest.piece.records = reader.recordNumber();
            take(rest);
            expected = reader.recordNumber() == 0 || reader.recordEnd() < cutter.cutEnd()
                           ? static_cast<std::uint64_t>(-1)  // read to the end of the file
                           : reader.recordEnd();
            cutter.RestartAt(expected);
        });
}

}  // namespace tw
