/*
 * Converts HAMLOG logs, from CSV or the database file, into ADIF text on worker threads while
 * output and report keep the order of the input. A source cuts the input into pieces; a worker
 * reads a piece through its own reader, maps the records and formats them into the piece's slot;
 * the slots are then written and merged one by one in order. Numbers within a piece become numbers
 * within the input only at that merge, so a reader has to tell how many numbers its piece took,
 * passed-over rows included. The converters at the end only pair a source with the tables it
 * needs.
 */
#include "adif_out/adif_convert.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <utility>
#include <vector>

#include "app/ansi.h"
#include "app/codec.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/ordered_work.h"
#include "app/text_file.h"
#include "app/workspace.h"
#include "hamlog/hamlog_db.h"
#include "tables/conversion_tables.h"

namespace tw {

namespace {

// Decides whether a CSV input is UTF-8: by the setting, or (auto) by a
// byte-order mark or valid UTF-8 with multi-byte sequences in its start.
bool CsvIsUtf8(const std::filesystem::path& file, std::string_view encoding) {
    // A named encoding settles the matter without opening the file; any other value, "auto"
    // included, goes on to the sample.
    if (encoding == "utf-8") return true;
    if (encoding == "cp932") return false;
    std::ifstream in(file, std::ios::binary);
    std::string head(1 << 16, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than the sample ends the read early, so the buffer is cut to the bytes really
    // read; the zero filling would otherwise be judged as text.
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (HasUtf8Bom(head)) return true;
    // Judge whole lines only, so a sequence cut at the end of the sample counts for nothing.
    if (head.size() == (1u << 16)) {
        // If the 65,536 bytes end after the first byte of a three-byte character, cutting back to
        // the last line end drops that half. A sample without a line end is judged whole.
        const auto nl = head.find_last_of("\r\n");
        if (nl != std::string::npos) head.resize(nl);
    }
    return LooksLikeUtf8(head);
}

// What the run's summary says about values other programs refuse: records
// whose frequency named only its band (counted once, not one by one), and
// every distinct mode that is not an ADIF mode, with its count.
class OutputValueSummary {
public:
    void Count(const WorkingValues& w) {
        // Counted before the mode is looked at, so one record can add to both statistics.
        if (w.FreqBandOnly) ++bandOnly_;
        if (w.ModeKnown) return;
        for (auto& [mode, n] : unknownModes_)
            if (mode == w.out.Mode) {
                ++n;
                return;
            }
        // The mode is copied into a string because the working values are reused for the next
        // record.
        unknownModes_.emplace_back(std::string(w.out.Mode), 1);
    }
    // Adds the counts of a later piece of the input.
    void Merge(const OutputValueSummary& later) {
        // Called in input order, which keeps the modes in the order first met: {A 2} merged with a
        // later {B 1, A 3} gives {A 5, B 1}.
        bandOnly_ += later.bandOnly_;
        for (const auto& [mode, n] : later.unknownModes_) {
            auto it = std::find_if(unknownModes_.begin(), unknownModes_.end(),
                                   [&](const auto& m) { return m.first == mode; });
            if (it != unknownModes_.end()) it->second += n;
            else unknownModes_.emplace_back(mode, n);
        }
    }
    void Report(ConvReport& report) const {
        if (bandOnly_) report.Note({NoticeId::BandOnlyFrequencies, bandOnly_});
        for (const auto& [mode, n] : unknownModes_) report.Note({NoticeId::UnknownMode, n, {mode}});
    }

private:
    std::int64_t bandOnly_ = 0;
    std::vector<std::pair<std::string, long long>> unknownModes_;  // in the order first met
};

}  // namespace

// Overwrites the defaults of AdifJob too, so a negative InCount is what makes the loop ask the
// source for its count.
AdifJob MakeAdifJob(const Workspace& ws, AdifLayout layout) {
    AdifJob j;
    j.input = ws.state.InPath;
    j.output = ws.state.OutPath;
    j.inType = ws.state.InType;
    j.layout = layout;
    j.options = MappingOptionsFrom(ws.settings);
    j.timeMode = ws.state.TimeMode;
    j.web = ws.settings.adif_web;
    j.email = ws.settings.adif_email;
    j.inputEncoding = ws.settings.input_encoding;
    j.expectedRecords = ws.state.InCount;
    return j;
}

// --- HAMLOG CSV --------------------------------------------------------------

struct HamlogCsvSource::Impl {
    std::filesystem::path file;
    // The position in the input; only Cut moves it on.
    LineReader reader;
    bool utf8 = false;
    bool first = true;  // no line handed out yet
    explicit Impl(const std::filesystem::path& f) : file(f), reader(f) {}
};

HamlogCsvSource::HamlogCsvSource(const std::filesystem::path& file, std::string_view inputEncoding)
    : impl_(std::make_unique<Impl>(file)) {
    // Settled once for the whole file, before any reader exists: a piece from the middle has no
    // byte-order mark to tell by, and all pieces must be decoded alike.
    impl_->utf8 = CsvIsUtf8(file, inputEncoding);
}

HamlogCsvSource::~HamlogCsvSource() = default;

// The number of line ends: every row that ends with one.
std::int64_t HamlogCsvSource::ExpectedRecords() { return std::max(0, CountFileLines(impl_->file) - 1); }

// --- line sources ----------------------------------------------------------------

void LinePieceReader::Start(const SourcePiece& piece) {
    // A reader serves many pieces, so everything left from the last one is reset here. The piece
    // must stay unchanged until Next says false, because records are handed out as views.
    lines_ = BlockLines(piece.bytes);
    first_ = piece.first;
    longLine_ = piece.longLine;
    span_ = 0;
}

bool LinePieceReader::Next(HamlogValues& rec, std::string_view& callOut, std::int64_t& recordNo,
                           ConvReport& report) {
    if (longLine_) {
        longLine_ = false;
        report.Skip(1, msg::LineTooLong(kMaxLineMiB));
        span_ = 1;
        return false;
    }
    std::string_view line;
    while (lines_.Next(line)) {
        // A row passed over still counts as a line: of three lines with an empty second one, the
        // records get the numbers 1 and 3 and the span is 3.
        if (!Row(line, lines_.count(), rec, callOut, report)) continue;
        recordNo = lines_.count();
        return true;
    }
    span_ = lines_.count();
    return false;
}

bool CutLines(LineReader& lines, SourcePiece& piece, std::size_t bytes) {
    std::string_view run;
    if (!lines.NextLines(run, bytes, piece.longLine)) return false;
    // The run is only a view, while the piece is read later on another thread as the line reader
    // moves on, hence the copy. Assigning reuses the room the slot has reserved.
    piece.bytes.assign(run);
    return true;
}

bool HamlogCsvSource::Cut(SourcePiece& piece, std::size_t bytes) {
    if (!CutLines(impl_->reader, piece, bytes)) return false;
    // An over-long line at the very start does not use up the flag; it passes to the first piece
    // with readable lines, so the first-line handling still happens once.
    piece.first = impl_->first && !piece.longLine;
    if (!piece.longLine) impl_->first = false;
    return true;
}

namespace {

class HamlogCsvReader final : public LinePieceReader {
public:
    explicit HamlogCsvReader(bool utf8) : utf8_(utf8) {}

protected:
    bool Row(std::string_view line, std::int64_t lineNo, HamlogValues& rec, std::string_view& callOut,
             ConvReport& report) override {
        // The values of `rec` are views into the line.
        if (first_) {
            // Only one piece of the input carries this flag, so the UTF-8 notice appears once
            // whatever the number of threads.
            first_ = false;
            // The three bytes of the mark must go before the conversion and the empty-row test, or
            // they would count as part of the first value.
            if (HasUtf8Bom(line)) line.remove_prefix(3);
            if (utf8_) report.Note({NoticeId::Utf8InputConverted});
        }
        if (utf8_) {
            std::size_t unmappable = 0;
            utf8Line_ = Utf8ToCp932(line, &unmappable);
            // From here on the record's values point into the member buffer, which holds until the
            // next row is converted.
            line = utf8Line_;
            // Characters without a CP932 form cost a warning with their number, not the row.
            if (unmappable) report.Warn(lineNo, msg::UnmappableChars(static_cast<long long>(unmappable)));
        }
        if (line.empty()) {
            report.Skip(lineNo, msg::RowEmpty());
            return false;
        }
        const std::size_t n = ReadHamlogCsvRow(line, rec, spill_);
        // Too few values drop the row, as the record would be incomplete; too many only bring a
        // warning below, and the record is still converted.
        if (n < kHamlogValueCount) {
            report.Skip(lineNo, msg::RowTooFewValues(static_cast<long long>(n)));
            return false;
        }
        if (n > kHamlogColumnCount) report.Warn(lineNo, msg::RowTooManyValues(static_cast<long long>(n)));
        callOut = rec.Call;
        return true;
    }

private:
    bool utf8_;
    std::string utf8Line_;  // a UTF-8 row in CP932
    HamlogRecord spill_;    // the values a row's doubled quotes changed
};

}  // namespace

std::unique_ptr<QsoRecordSource::Reader> HamlogCsvSource::MakeReader() const {
    return std::make_unique<HamlogCsvReader>(impl_->utf8);
}

// --- Hamlog.hdb ----------------------------------------------------------------

struct HamlogDbSource::Impl {
    std::filesystem::path file;
    std::int64_t count = 0;
    std::size_t recordBytes = 0;
    // Record numbers start at 1; only Cut moves this on.
    std::int64_t next = 1;
    // Atomic because the readers of all workers add to this one counter.
    std::atomic<std::int64_t> deleted{0};
};

HamlogDbSource::HamlogDbSource(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
    // Opened only to learn the count and the record size, and closed again on return; the readers
    // open the file for themselves.
    HamlogDb db(file);
    impl_->file = file;
    impl_->count = db.RecordCount();
    impl_->recordBytes = db.RecordBytes();
}

HamlogDbSource::~HamlogDbSource() = default;

std::int64_t HamlogDbSource::ExpectedRecords() { return impl_->count; }

bool CutRecords(std::int64_t& next, std::int64_t count, std::size_t recordBytes, SourcePiece& piece,
                std::size_t bytes) {
    // With 10 records of 200 bytes and pieces of 900 bytes, n is 4 and the ranges are [1,5), [5,9)
    // and [9,11); then next is 11 and the cutting ends. The inner maximum avoids a division by
    // zero, the outer one gives at least one record per piece, so next always advances.
    if (next > count) return false;
    const auto n = static_cast<std::int64_t>(std::max<std::size_t>(bytes / std::max<std::size_t>(recordBytes, 1), 1));
    piece.begin = next;
    piece.end = std::min(count + 1, next + n);
    next = piece.end;
    return true;
}

bool HamlogDbSource::Cut(SourcePiece& piece, std::size_t bytes) {
    return CutRecords(impl_->next, impl_->count, impl_->recordBytes, piece, bytes);
}

namespace {

// Each worker reads its pieces through a database object of its own.
class HamlogDbReader final : public QsoRecordSource::Reader {
public:
    // The counter belongs to the source, so the source must outlive its readers.
    HamlogDbReader(const std::filesystem::path& file, std::atomic<std::int64_t>& deleted)
        : db_(file), deleted_(deleted) {}
    void Start(const SourcePiece& piece) override {
        begin_ = piece.begin;
        next_ = piece.begin;
        end_ = piece.end;
    }
    bool Next(HamlogValues& rec, std::string_view& callOut, std::int64_t& recordNo, ConvReport&) override {
        while (next_ < end_) {
            const std::int64_t n = next_++;
            // A record that is not read is only counted here, without a line in the report, and
            // its number stays used.
            if (!db_.Read(n, rec)) {
                ++deleted_;
                continue;
            }
            // In a piece [5,9), record 7 gets the number 3; the 4 records before the piece are
            // added when its report is merged.
            recordNo = n - begin_ + 1;
            callOut = rec.Call;
            return true;
        }
        return false;
    }
    std::int64_t span() const override { return end_ - begin_; }

private:
    HamlogDb db_;
    std::atomic<std::int64_t>& deleted_;
    std::int64_t begin_ = 0, next_ = 0, end_ = 0;
};

}  // namespace

std::unique_ptr<QsoRecordSource::Reader> HamlogDbSource::MakeReader() const {
    return std::make_unique<HamlogDbReader>(impl_->file, impl_->deleted);
}

void HamlogDbSource::Finish(ConvReport& report) {
    // Read after the workers are done, so the total is complete; zero leaves no notice.
    if (const std::int64_t deleted = impl_->deleted.load()) report.Note({NoticeId::DeletedRecordsSkipped, deleted});
}

// --- the loop ----------------------------------------------------------------

namespace {

// What one worker keeps from piece to piece.
struct AdifWorker {
    std::unique_ptr<QsoRecordSource::Reader> reader;
    MappingMemo memo;
    WorkingValues w;  // one set, emptied for every record
};

// A piece on its way: its input, then its output, report and counts.
struct AdifSlot {
    SourcePiece piece;
    std::string out;
    ConvReport report;
    ConvCounts counts;
    OutputValueSummary summary;
    // Kept in the slot because the worker's reader may be on another piece by the time this one is
    // merged.
    std::int64_t span = 0;
};

}  // namespace

ConvCounts ConvertRecordsToAdif(const AdifJob& job, QsoRecordSource& source, const MappingTables& tables,
                                const RefTables* ref, Progress& progress, ConvReport& report,
                                std::int64_t* spanned) {
    // A file name the caller has already set is kept.
    if (report.file().empty()) report.setFile(job.input);
    OutputFile out(job.output);
    out.Write(FormatAdifHeader(job.web, job.email));

    // The count of the open step where there is one: the input is not read an extra time.
    const std::int64_t maximum = (job.expectedRecords >= 0 ? job.expectedRecords : source.ExpectedRecords()) + 1;
    // The maximum is one above the expected count, so 100 records expected and read leave the bar
    // at 100 of 101 when the loop ends.
    progress.setMaximum(maximum);
    progress.setValue(0);

    const std::size_t pieceBytes = WorkPieceBytes();
    const int threads = WorkThreadsFor(job.input);
    // Declared before the workers that point to it, so it outlives them.
    CallsignCache calls(static_cast<std::size_t>(std::max<std::int64_t>(maximum, 0)));  // one for every thread
    std::vector<AdifWorker> workers(static_cast<std::size_t>(threads));
    for (AdifWorker& wk : workers) {
        wk.reader = source.MakeReader();
        wk.memo.sharedCalls = &calls;
    }
    std::vector<AdifSlot> ring(WorkSlots(threads));
    for (AdifSlot& s : ring) {
        // Buffers of their final size at once: no piece makes them grow.
        s.piece.bytes.reserve(pieceBytes + (64 << 10));
        s.out.reserve(pieceBytes * 2 + (64 << 10));
    }
    // Declared after the output file, so an exception takes down the writer first.
    BackgroundWriter writer(out);

    ConvCounts counts;
    OutputValueSummary summary;
    // Starts after any header lines. With one header line and a first piece of 40 lines, the
    // second piece starts from 41, and its record 1 is number 42 of the input.
    std::int64_t recordsBefore = source.numbersBefore(), processed = 0;
    RunOrdered(
        ring, threads, [&](AdifSlot& s) { return source.Cut(s.piece, pieceBytes); },
        [&](AdifSlot& s, int worker) {
            // The worker number picks a reader, memo and working values that no other thread
            // touches, so they need no lock.
            AdifWorker& wk = workers[static_cast<std::size_t>(worker)];
            const MapContext ctx{job.options, tables, ref, job.timeMode, wk.memo};
            WorkingValues& w = wk.w;
            // Slots go round the ring again, so what the previous piece left must be cleared or it
            // would be written and counted twice. Clearing the string keeps its room.
            s.out.clear();
            s.report.Clear();
            s.counts = {};
            s.summary = {};
            wk.reader->Start(s.piece);
            std::int64_t recordNo = 0;
            while (wk.reader->Next(w.rec, w.CallOut, recordNo, s.report)) {
                // Counted before the mapping, so filtered records and bad dates are in the input
                // count but not in the converted one.
                ++s.counts.input;
                switch (MapWorkingValues(w, source.kind(), job.layout, ctx)) {
                case MapOutcome::Write:
                    if (job.layout == AdifLayout::H2l)
                        AppendH2lRecord(s.out, w.out);
                    else
                        AppendEqslRecord(s.out, w.out);
                    ++s.counts.converted;
                    s.summary.Count(w);
                    break;
                case MapOutcome::BadDateTime:
                    s.report.Skip(recordNo, msg::InvalidDateTime(std::string(w.rec.Date), std::string(w.rec.Time)));
                    break;
                // A filtered record leaves no line in the report; it shows only in the gap between
                // the two counts.
                case MapOutcome::Filtered:
                    break;
                }
            }
            // Valid only now that Next has said false, and must be taken before the reader starts
            // another piece.
            s.span = wk.reader->span();
        },
        [&](AdifSlot& s) {
            writer.Write(s.out);
            // The report is merged before the span is added, since its numbers count from the end
            // of the piece before.
            report.Append(s.report, recordsBefore);
            recordsBefore += s.span;
            counts.input += s.counts.input;
            counts.converted += s.counts.converted;
            summary.Merge(s.summary);
            processed += s.counts.input;
            // The expected count can be lower than the records really read, so the value is held
            // at the maximum.
            progress.setValue(std::min(processed, maximum));
        });
    // The background writes must all have ended before the commit puts the new file in place of
    // the old one.
    writer.Finish();
    out.Commit();
    source.Finish(report);
    summary.Report(report);
    // Leaves out the numbers before the first piece, so a header line is not counted.
    if (spanned) *spanned = recordsBefore - source.numbersBefore();
    return counts;
}

ConvCounts ConvertHamlogCsvToAdif(const AdifJob& job, const ConversionTables& tables, const RefTables& ref,
                                  Progress& progress, ConvReport& report) {
    HamlogCsvSource src(job.input, job.inputEncoding);
    // The prepared tables are a temporary that lives until the call returns, long enough for all
    // workers.
    return ConvertRecordsToAdif(job, src, PrepareMappingTables(tables), &ref, progress, report);
}

ConvCounts ConvertHamlogDbToAdif(const AdifJob& job, const ConversionTables& tables, const RefTables& ref,
                                 Progress& progress, ConvReport& report) {
    HamlogDbSource src(job.input);
    return ConvertRecordsToAdif(job, src, PrepareMappingTables(tables), &ref, progress, report);
}

// Passes no reference tables, which only the H->L layout needs. The layout in the job, not the
// choice of this function, decides the record format, so the job must have been made for eQSL.
ConvCounts ConvertHamlogCsvToEqsl(const AdifJob& job, const ConversionTables& tables, Progress& progress,
                                  ConvReport& report) {
    HamlogCsvSource src(job.input, job.inputEncoding);
    return ConvertRecordsToAdif(job, src, PrepareMappingTables(tables), nullptr, progress, report);
}

// The same demand on the job's layout holds here; only the source differs.
ConvCounts ConvertHamlogDbToEqsl(const AdifJob& job, const ConversionTables& tables, Progress& progress,
                                 ConvReport& report) {
    HamlogDbSource src(job.input);
    return ConvertRecordsToAdif(job, src, PrepareMappingTables(tables), nullptr, progress, report);
}

}  // namespace tw
