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

// Feeds records to the loop.
class QsoRecordSource {
public:
    virtual ~QsoRecordSource() = default;
    virtual RecordSource kind() const = 0;
    // The number of records expected (for the progress bar).
    virtual std::int64_t ExpectedRecords() = 0;
    // The next record and the call as logged, as views valid until the next
    // call; `recordNo` is its 1-based number in the input (for reports). Rows
    // that cannot be read are reported to `report` and passed over. False at
    // the end.
    virtual bool Next(HamlogValues& rec, std::string_view& callOut, std::int64_t& recordNo, ConvReport& report) = 0;
};

// Rows of a HAMLOG CSV file, read one line at a time (CR LF, CR or LF). A
// file saved as UTF-8 is converted to CP932 first.
class HamlogCsvSource final : public QsoRecordSource {
public:
    HamlogCsvSource(const std::filesystem::path& file, std::string_view inputEncoding);  // throws tw::Error
    ~HamlogCsvSource() override;
    RecordSource kind() const override { return RecordSource::HamlogCsv; }
    std::int64_t ExpectedRecords() override;
    bool Next(HamlogValues& rec, std::string_view& callOut, std::int64_t& recordNo, ConvReport& report) override;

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
    bool Next(HamlogValues& rec, std::string_view& callOut, std::int64_t& recordNo, ConvReport& report) override;
    std::int64_t deleted() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The record loop: header, then for every record the mapping, the filter and
// the writer of the job's layout. Records that are not a valid moment are
// reported and not written. `ref` is needed for the H->L layout.
ConvCounts ConvertRecordsToAdif(const AdifJob& job, QsoRecordSource& source, const MappingTables& tables,
                                const RefTables* ref, Progress& progress, ConvReport& report);

ConvCounts ConvertHamlogCsvToAdif(const AdifJob& job, const ConversionTables& tables, const RefTables& ref,
                                  Progress& progress, ConvReport& report);
ConvCounts ConvertHamlogDbToAdif(const AdifJob& job, const ConversionTables& tables, const RefTables& ref,
                                 Progress& progress, ConvReport& report);
ConvCounts ConvertHamlogCsvToEqsl(const AdifJob& job, const ConversionTables& tables, Progress& progress,
                                  ConvReport& report);
ConvCounts ConvertHamlogDbToEqsl(const AdifJob& job, const ConversionTables& tables, Progress& progress,
                                 ConvReport& report);

}  // namespace tw
