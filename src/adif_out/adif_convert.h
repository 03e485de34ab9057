// The H->L (Logger32) and eQSL conversions of HAMLOG inputs: the record loop
// shared by every input, the sources that feed it (HAMLOG CSV, Hamlog.hdb),
// and the four converters.
//
// A conversion writes its output through an OutputFile: the previous output
// is replaced only when the whole new one is written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "adif_out/field_mapping.h"
#include "app/conv_report.h"
#include "app/progress.h"
#include "app/text_file.h"

namespace tw {

class Workspace;

// A snapshot of what a conversion reads.
struct AdifJob {
    std::filesystem::path input, output;
    std::string inType;  // "csv", "hdb" (and the zLog types)
    AdifLayout layout = AdifLayout::H2l;
    MappingOptions options;
    std::string timeMode;  // "ALL_U" for HAMLOG inputs
    std::string web, email;  // ADIF header lines 3 and 4
    std::string inputEncoding = "auto";  // CSV input: auto | cp932 | utf-8
    std::int64_t expectedRecords = -1;   // the count of the open step (progress); -1: the source counts
};
AdifJob MakeAdifJob(const Workspace& ws, AdifLayout layout);

// A piece of a source's input, cut on the calling thread and read on any:
// whole records, as bytes copied out of the input (line sources) or as a
// range of record numbers (sources read by number).
struct SourcePiece {
    std::string bytes;
    std::int64_t begin = 0, end = 0;  // records [begin, end) of a source read by number
    bool first = false;               // the piece holds the input's first line
    bool longLine = false;            // one line over the size cap, already passed over
};

// Feeds records to the loop: the input is cut into pieces, and each worker
// thread reads the records of one piece at a time with a reader of its own.
class QsoRecordSource {
public:
    virtual ~QsoRecordSource() = default;
    virtual RecordSource kind() const = 0;
    // The number of records expected (for the progress bar).
    virtual std::int64_t ExpectedRecords() = 0;
    // The next piece of about `bytes` bytes; false at the end.
    virtual bool Cut(SourcePiece& piece, std::size_t bytes) = 0;

    class Reader {
    public:
        virtual ~Reader() = default;
        virtual void Start(const SourcePiece& piece) = 0;
        // The next record of the piece and the call as logged, as views valid
        // until the next call; `recordNo` is its 1-based number within the
        // piece (for reports). Rows that cannot be read are reported to
        // `report` and passed over. False at the end of the piece.
        virtual bool Next(HamlogValues& rec, std::string_view& callOut, std::int64_t& recordNo,
                          ConvReport& report) = 0;
        // How many record numbers the piece took (once Next has said false).
        virtual std::int64_t span() const = 0;
    };
    virtual std::unique_ptr<Reader> MakeReader() const = 0;
    // Record numbers taken before the first piece (a header line).
    virtual std::int64_t numbersBefore() const { return 0; }
    // After the last piece, on the calling thread: what the whole input adds to the report.
    virtual void Finish(ConvReport&) {}
};

// The reader of a line source's pieces: the lines of a piece one at a time,
// a line over the size cap reported where it stood.
class LinePieceReader : public QsoRecordSource::Reader {
public:
    void Start(const SourcePiece& piece) override;
    bool Next(HamlogValues& rec, std::string_view& callOut, std::int64_t& recordNo, ConvReport& report) final;
    std::int64_t span() const final { return span_; }

protected:
    // The record of one line (`lineNo` within the piece); false when the line
    // is passed over (reported).
    virtual bool Row(std::string_view line, std::int64_t lineNo, HamlogValues& rec, std::string_view& callOut,
                     ConvReport& report) = 0;
    bool first_ = false;  // the next line is the input's first

private:
    BlockLines lines_;
    bool longLine_ = false;
    std::int64_t span_ = 0;
};
// Cuts the next piece of whole lines of about `bytes` bytes from `lines`.
bool CutLines(LineReader& lines, SourcePiece& piece, std::size_t bytes);
// Cuts the next range of records 1..count of `recordBytes` each, about
// `bytes` bytes, from record `next` on (which moves past it).
bool CutRecords(std::int64_t& next, std::int64_t count, std::size_t recordBytes, SourcePiece& piece,
                std::size_t bytes);

// Rows of a HAMLOG CSV file (lines end with CR LF, CR or LF). A file saved as
// UTF-8 is converted to CP932 first.
class HamlogCsvSource final : public QsoRecordSource {
public:
    HamlogCsvSource(const std::filesystem::path& file, std::string_view inputEncoding);  // throws tw::Error
    ~HamlogCsvSource() override;
    RecordSource kind() const override { return RecordSource::HamlogCsv; }
    std::int64_t ExpectedRecords() override;
    bool Cut(SourcePiece& piece, std::size_t bytes) override;
    std::unique_ptr<Reader> MakeReader() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Live records of a Hamlog.hdb file, in record order.
class HamlogDbSource final : public QsoRecordSource {
public:
    explicit HamlogDbSource(const std::filesystem::path& file);  // throws tw::Error
    ~HamlogDbSource() override;
    RecordSource kind() const override { return RecordSource::HamlogDb; }
    std::int64_t ExpectedRecords() override;
    bool Cut(SourcePiece& piece, std::size_t bytes) override;
    std::unique_ptr<Reader> MakeReader() const override;
    void Finish(ConvReport& report) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The record loop: header, then for every record the mapping, the filter and
// the writer of the job's layout. Records that are not a valid moment are
// reported and not written. `ref` is needed for the H->L layout. The pieces
// of the input are converted on WorkThreads() threads and written in input
// order: the output and the report are the same whatever the thread count.
// `spanned`, when given, gets the record numbers the input took (lines of a
// line source, skipped ones included).
ConvCounts ConvertRecordsToAdif(const AdifJob& job, QsoRecordSource& source, const MappingTables& tables,
                                const RefTables* ref, Progress& progress, ConvReport& report,
                                std::int64_t* spanned = nullptr);

ConvCounts ConvertHamlogCsvToAdif(const AdifJob& job, const ConversionTables& tables, const RefTables& ref,
                                  Progress& progress, ConvReport& report);
ConvCounts ConvertHamlogDbToAdif(const AdifJob& job, const ConversionTables& tables, const RefTables& ref,
                                 Progress& progress, ConvReport& report);
ConvCounts ConvertHamlogCsvToEqsl(const AdifJob& job, const ConversionTables& tables, Progress& progress,
                                  ConvReport& report);
ConvCounts ConvertHamlogDbToEqsl(const AdifJob& job, const ConversionTables& tables, Progress& progress,
                                 ConvReport& report);

}  // namespace tw
