/*
 * Feeds zLog logs to the shared record loop ConvertRecordsToAdif, which takes its input in pieces.
 * Convert picks a source by the job's input type; the source cuts the log into runs of lines or
 * records and makes readers that turn a piece into records. A record is a set of views into the
 * row its reader holds, so it is good only until that reader goes on to its next row. The two
 * public functions differ just in whether reference tables are passed.
 */
#include "zlog/zlog_to_adif.h"

#include <algorithm>

#include "app/error.h"
#include "app/messages.h"
#include "app/text_file.h"
#include "hamlog/hamlog_csv.h"
#include "zlog/zlog_input.h"

namespace tw {

namespace {

// A row's values as the record loop takes them: a double quote in a value
// becomes "'" (as the rows' CSV form had it), the call as logged comes last.
void TakeRow(ZlogRow& r, HamlogValues& rec, std::string_view& callOut) {
    // Changes the row in place and hands out a view of it, so r must outlive rec and callOut.
    // Replacing byte by byte works for CP932 because a double quote is not among its second bytes.
    auto take = [](std::string_view& to, std::string& from) {
        std::replace(from.begin(), from.end(), '"', '\'');
        to = from;
    };
    // Clears the values a zLog row does not fill, so nothing of the previous record stays in them.
    rec = HamlogValues();
    take(rec.Call, r.callMain);
    take(rec.Date, r.date);
    take(rec.Time, r.time);
    take(rec.HisRST, r.hisRst);
    take(rec.MyRST, r.myRst);
    take(rec.Freq, r.freq);
    take(rec.Mode, r.mode);
    take(rec.Rmks2, r.rmks2);
    take(callOut, r.callAsLogged);
}

// The QSOs of a zLog ALL file: its lines after the header line, in pieces.
class ZLogAllSource final : public QsoRecordSource {
public:
    ZLogAllSource(const std::filesystem::path& in, std::string_view zone, std::int64_t expected)
        : lines_(in), zone_(zone), expected_(expected) {
        std::string_view header;
        // The header is consumed here so that the first piece starts at a QSO line;
        // numbersBefore() then gives 1, or 0 for a file without lines.
        headerLines_ = lines_.Next(header) ? 1 : 0;
    }
    RecordSource kind() const override { return RecordSource::Zlog; }
    std::int64_t ExpectedRecords() override { return expected_; }
    std::int64_t numbersBefore() const override { return headerLines_; }
    bool Cut(SourcePiece& piece, std::size_t bytes) override { return CutLines(lines_, piece, bytes); }
    std::unique_ptr<Reader> MakeReader() const override { return std::make_unique<LineReaderOfPiece>(zone_); }

private:
    class LineReaderOfPiece final : public LinePieceReader {
    public:
        explicit LineReaderOfPiece(std::string_view zone) : zone_(zone) {}

    protected:
        bool Row(std::string_view line, std::int64_t lineNo, HamlogValues& rec, std::string_view& callOut,
                 ConvReport& report) override {
            // A short line has been reported by now; false tells that it gives no record.
            if (!ZLogAllLineRow(line, zone_, lineNo, fields_, row_, report)) return false;
            TakeRow(row_, rec, callOut);
            return true;
        }

    private:
        std::string zone_;
        ZLogAllFields fields_;
        ZlogRow row_;
    };

    LineReader lines_;
    std::string zone_;
    std::int64_t expected_;
    std::int64_t headerLines_ = 0;
};

// The QSOs of a zlo / ZLOX file: ranges of its records, each worker reading
// through a file reader of its own.
class ZloSource final : public QsoRecordSource {
public:
    ZloSource(const std::filesystem::path& in, std::string_view zone, ConvReport& report) : in_(in), rows_(in, zone) {
        // Called here and not by the range readers, so remarks on the whole file are reported once
        // however many readers are made.
        rows_.Start(report);
    }
    RecordSource kind() const override { return RecordSource::Zlog; }
    std::int64_t ExpectedRecords() override { return rows_.qsoCount(); }
    bool Cut(SourcePiece& piece, std::size_t bytes) override {
        return CutRecords(next_, rows_.qsoCount(), rows_.recordBytes(), piece, bytes);
    }
    std::unique_ptr<Reader> MakeReader() const override { return std::make_unique<RangeReader>(in_, rows_); }

private:
    class RangeReader final : public Reader {
    public:
        RangeReader(const std::filesystem::path& in, const ZloRows& first) : rows_(in, first) {}
        void Start(const SourcePiece& piece) override {
            begin_ = piece.begin;
            end_ = piece.end;
            rows_.Range(piece.begin, piece.end);
        }
        bool Next(HamlogValues& rec, std::string_view& callOut, std::int64_t& recordNo, ConvReport& report) override {
            std::int64_t n = 0;
            // The skips of the rows are numbered within the piece, as every report of a piece is.
            piece_.Clear();
            const bool more = rows_.Next(row_, n, piece_);
            // Done before the end test because the last records of a piece may be skips. In a
            // piece that begins at record 101, record 105 gets 105 + (1 - 101) = 5.
            if (!piece_.empty()) report.Append(piece_, 1 - begin_);
            if (!more) return false;
            recordNo = n - begin_ + 1;
            TakeRow(row_, rec, callOut);
            return true;
        }
        // Width of the range, skipped records included: [101, 201) is 100.
        std::int64_t span() const override { return end_ - begin_; }

    private:
        ZloRows rows_;
        std::int64_t begin_ = 0, end_ = 0;
        ZlogRow row_;
        ConvReport piece_;
    };

    std::filesystem::path in_;
    ZloRows rows_;
    std::int64_t next_ = 1;
};

ConvCounts Convert(const AdifJob& job, std::string_view zone, const ConversionTables& tables, const RefTables* ref,
                   Progress& progress, ConvReport& report) {
    // A file name the caller has already set is kept.
    if (report.file().empty()) report.setFile(job.input);
    const MappingTables mapping = PrepareMappingTables(tables);
    ConvCounts counts;
    std::int64_t spanned = 0;
    if (job.inType == "z_all") {
        // A negative expectedRecords means that the job brings no count, so the lines are counted
        // here.
        ZLogAllSource source(job.input, zone,
                             job.expectedRecords >= 0 ? job.expectedRecords : CountZLogAllLines(job.input));
        counts = ConvertRecordsToAdif(job, source, mapping, ref, progress, report, &spanned);
    } else if (job.inType == "z_zlo") {
        ZloSource source(job.input, zone, report);
        counts = ConvertRecordsToAdif(job, source, mapping, ref, progress, report, &spanned);
    } else {
        throw Error(msg::ZLogAllWrongFormat(), job.input);
    }
    counts.input = spanned;  // every line or record read, the skipped ones included
    return counts;
}

}  // namespace

ConvCounts ConvertZlogCsvToAdif(const AdifJob& job, std::string_view zlogZone, const ConversionTables& tables,
                                const RefTables& ref, Progress& progress, ConvReport& report) {
    return Convert(job, zlogZone, tables, &ref, progress, report);
}

ConvCounts ConvertZlogCsvToEqsl(const AdifJob& job, std::string_view zlogZone, const ConversionTables& tables,
                                Progress& progress, ConvReport& report) {
    return Convert(job, zlogZone, tables, nullptr, progress, report);
}

}  // namespace tw
