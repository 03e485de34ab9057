/*
 * Feeds the QSOs of a zLog log to the ADIF record loop. The reader for the input type hands over
 * one row at a time, a small source class presents it as a record, and the loop pulls records
 * until the reader is done. Rows pass through memory, with no work file between. The two public
 * functions differ only in whether they hand on reference tables.
 */
#include "zlog/zlog_to_adif.h"

#include <algorithm>

#include "app/error.h"
#include "app/messages.h"
#include "hamlog/hamlog_csv.h"
#include "zlog/zlog_input.h"

namespace tw {

namespace {

// A row's values as the record loop takes them: a double quote in a value
// becomes "'" (as the rows' CSV form had it), the call as logged comes last.
void TakeRow(ZlogRow& r, HamlogValues& rec, std::string_view& callOut) {
    // The record gets a view and not a copy, so the quote is replaced inside the row's own string,
    // and the view holds until that string changes.
    auto take = [](std::string_view& to, std::string& from) {
        std::replace(from.begin(), from.end(), '"', '\'');
        to = from;
    };
    // The reset clears the fields a zLog row does not fill, so none keeps a value from the record
    // before.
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

// The QSOs of a zLog ALL or zlo file, straight from its reader.
template <class Rows>
class ZlogSource final : public QsoRecordSource {
public:
    // Holds only a reference: the reader has to outlive the source. row_ owns the text behind the
    // record's views, so a record is good until the next call of Next.
    ZlogSource(Rows& rows, std::int64_t expected) : rows_(rows), expected_(expected) {}
    RecordSource kind() const override { return RecordSource::Zlog; }
    std::int64_t ExpectedRecords() override { return expected_; }
    bool Next(HamlogValues& rec, std::string_view& callOut, std::int64_t& recordNo, ConvReport& report) override {
        if (!rows_.Next(row_, recordNo, report)) return false;
        TakeRow(row_, rec, callOut);
        return true;
    }

private:
    Rows& rows_;
    std::int64_t expected_;
    ZlogRow row_;
};

ConvCounts Convert(const AdifJob& job, std::string_view zone, const ConversionTables& tables, const RefTables* ref,
                   Progress& progress, ConvReport& report) {
    if (report.file().empty()) report.setFile(job.input);
    const MappingTables mapping = PrepareMappingTables(tables);
    ConvCounts counts;
    if (job.inType == "z_all") {
        ZLogAllRows rows(job.input, zone);
        // A negative expectedRecords means the number is not known yet, and the file is read once
        // more to count its lines.
        ZlogSource<ZLogAllRows> source(rows, job.expectedRecords >= 0 ? job.expectedRecords : CountZLogAllLines(job.input));
        counts = ConvertRecordsToAdif(job, source, mapping, ref, progress, report);
        // Set after the loop has run, because linesRead() grows with it and includes skipped
        // lines.
        counts.input = rows.linesRead();
    } else if (job.inType == "z_zlo") {
        ZloRows rows(job.input, zone);
        // Whole-file messages go into the report before those of single records.
        rows.Start(report);
        ZlogSource<ZloRows> source(rows, rows.qsoCount());
        counts = ConvertRecordsToAdif(job, source, mapping, ref, progress, report);
        counts.input = rows.recordsRead();
    } else {
        throw Error(msg::ZLogAllWrongFormat(), job.input);
    }
    return counts;
}

}  // namespace

ConvCounts ConvertZlogCsvToAdif(const AdifJob& job, std::string_view zlogZone, const ConversionTables& tables,
                                const RefTables& ref, Progress& progress, ConvReport& report) {
    return Convert(job, zlogZone, tables, &ref, progress, report);
}

ConvCounts ConvertZlogCsvToEqsl(const AdifJob& job, std::string_view zlogZone, const ConversionTables& tables,
                                Progress& progress, ConvReport& report) {
    // The null table pointer is what sets the eQSL run apart from the H->L run.
    return Convert(job, zlogZone, tables, nullptr, progress, report);
}

}  // namespace tw
