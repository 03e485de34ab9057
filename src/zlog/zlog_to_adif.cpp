#include "zlog/zlog_to_adif.h"

#include <vector>

#include "app/error.h"
#include "app/messages.h"
#include "app/text_file.h"
#include "hamlog/hamlog_csv.h"
#include "zlog/zlog_input.h"

namespace tw {

namespace {

// Rows of the intermediate file: 16 values, the call as logged last.
class ZlogRowSource final : public QsoRecordSource {
public:
    ZlogRowSource(const std::filesystem::path& rows, std::vector<std::int64_t> numbers)
        : reader_(rows), numbers_(std::move(numbers)) {}
    RecordSource kind() const override { return RecordSource::Zlog; }
    std::int64_t ExpectedRecords() override { return static_cast<std::int64_t>(numbers_.size()); }
    bool Next(HamlogRecord& rec, std::string& callOut, std::int64_t& recordNo, ConvReport&) override {
        std::string line;
        if (!reader_.Next(line)) return false;
        const std::size_t i = static_cast<std::size_t>(reader_.lineNumber() - 1);
        recordNo = i < numbers_.size() ? numbers_[i] : reader_.lineNumber();
        SplitCsvRow(line, values_);
        values_.resize(16);
        rec.Clear();
        rec.Call = values_[0];
        rec.Date = values_[2];
        rec.Time = values_[3];
        rec.HisRST = values_[4];
        rec.MyRST = values_[5];
        rec.Freq = values_[6];
        rec.Mode = values_[7];
        rec.Code = values_[8];
        rec.GL = values_[9];
        rec.QSL = values_[10];
        rec.Name = values_[11];
        rec.QTH = values_[12];
        rec.Rmks1 = values_[13];
        rec.Rmks2 = values_[14];
        callOut = values_[15];
        return true;
    }

private:
    LineReader reader_;
    std::vector<std::int64_t> numbers_;
    std::vector<std::string> values_;
};

ConvCounts Convert(const AdifJob& job, std::string_view zone, const ConversionTables& tables, const RefTables* ref,
                   Progress& progress, ConvReport& report) {
    if (report.file().empty()) report.setFile(job.input);
    std::filesystem::path folder = job.output.parent_path();
    if (folder.empty()) folder = ".";
    TempFile rows(folder, "zlog_rows", job.output);
    std::vector<std::int64_t> numbers;
    ConvCounts read;
    if (job.inType == "z_all") {
        read = ZLogAllToIntermediate(job.input, zone, rows.path(), progress, report, &numbers);
    } else if (job.inType == "z_zlo") {
        read = ZloToIntermediate(job.input, zone, rows.path(), progress, report, &numbers);
    } else {
        throw Error(msg::ZLogAllWrongFormat(), job.input);
    }
    ZlogRowSource source(rows.path(), std::move(numbers));
    ConvCounts counts = ConvertRecordsToAdif(job, source, PrepareMappingTables(tables), ref, progress, report);
    counts.input = read.input;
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
