#include "adif_out/adif_convert.h"

#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

#include "app/ansi.h"
#include "app/codec.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/text_file.h"
#include "app/workspace.h"
#include "hamlog/hamlog_db.h"
#include "tables/conversion_tables.h"

namespace tw {

namespace {

constexpr std::size_t kFlushBytes = 1 << 16;

// Decides whether a CSV input is UTF-8: by the setting, or (auto) by a
// byte-order mark or valid UTF-8 with multi-byte sequences in its start.
bool CsvIsUtf8(const std::filesystem::path& file, std::string_view encoding) {
    if (encoding == "utf-8") return true;
    if (encoding == "cp932") return false;
    std::ifstream in(file, std::ios::binary);
    std::string head(1 << 16, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (HasUtf8Bom(head)) return true;
    // Judge whole lines only, so a sequence cut at the end of the sample counts for nothing.
    if (head.size() == (1u << 16)) {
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
        if (w.FreqBandOnly) ++bandOnly_;
        if (w.ModeKnown) return;
        for (auto& [mode, n] : unknownModes_)
            if (mode == w.out.Mode) {
                ++n;
                return;
            }
        unknownModes_.emplace_back(std::string(w.out.Mode), 1);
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
    LineReader reader;
    bool utf8 = false;
    bool first = true;
    std::string utf8Line;  // a UTF-8 row in CP932
    HamlogRecord spill;  // the values a row's doubled quotes changed
    explicit Impl(const std::filesystem::path& f) : file(f), reader(f) {}
};

HamlogCsvSource::HamlogCsvSource(const std::filesystem::path& file, std::string_view inputEncoding)
    : impl_(std::make_unique<Impl>(file)) {
    impl_->utf8 = CsvIsUtf8(file, inputEncoding);
}

HamlogCsvSource::~HamlogCsvSource() = default;

// The number of line ends: every row that ends with one.
std::int64_t HamlogCsvSource::ExpectedRecords() { return std::max(0, CountFileLines(impl_->file) - 1); }

bool HamlogCsvSource::Next(HamlogValues& rec, std::string_view& callOut, std::int64_t& recordNo,
                           ConvReport& report) {
    Impl& m = *impl_;
    m.reader.setReport(&report);  // a line over the size cap is reported and skipped
    std::string_view line;  // the values of `rec` are views into it
    while (m.reader.Next(line)) {
        recordNo = m.reader.lineNumber();
        if (m.first) {
            m.first = false;
            if (HasUtf8Bom(line)) line.remove_prefix(3);
            if (m.utf8) report.Note({NoticeId::Utf8InputConverted});
        }
        if (m.utf8) {
            std::size_t unmappable = 0;
            m.utf8Line = Utf8ToCp932(line, &unmappable);
            line = m.utf8Line;
            if (unmappable) report.Warn(recordNo, msg::UnmappableChars(static_cast<long long>(unmappable)));
        }
        if (line.empty()) {
            report.Skip(recordNo, msg::RowEmpty());
            continue;
        }
        const std::size_t n = ReadHamlogCsvRow(line, rec, m.spill);
        if (n < kHamlogValueCount) {
            report.Skip(recordNo, msg::RowTooFewValues(static_cast<long long>(n)));
            continue;
        }
        if (n > kHamlogColumnCount) report.Warn(recordNo, msg::RowTooManyValues(static_cast<long long>(n)));
        callOut = rec.Call;
        return true;
    }
    return false;
}

// --- Hamlog.hdb ----------------------------------------------------------------

struct HamlogDbSource::Impl {
    HamlogContext ctx;
    std::int64_t count = 0;
    std::int64_t next = 1;
    std::int64_t deleted = 0;
    bool noted = false;
};

HamlogDbSource::HamlogDbSource(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
    DbfContext dbf;
    dbf_open(file, dbf);
    impl_->count = dbf_rcount(dbf);
    dbf_close(dbf);
    HamlogOpen(impl_->ctx, file);
}

HamlogDbSource::~HamlogDbSource() { HamlogClose(impl_->ctx); }

std::int64_t HamlogDbSource::ExpectedRecords() { return impl_->count; }

std::int64_t HamlogDbSource::deleted() const { return impl_->deleted; }

bool HamlogDbSource::Next(HamlogValues& rec, std::string_view& callOut, std::int64_t& recordNo,
                          ConvReport& report) {
    Impl& m = *impl_;
    while (m.next <= m.count) {
        recordNo = m.next++;
        if (!ReadHamlogDbRecord(m.ctx, recordNo, rec)) {
            ++m.deleted;
            continue;
        }
        callOut = rec.Call;
        return true;
    }
    if (m.deleted && !m.noted) {
        m.noted = true;
        report.Note({NoticeId::DeletedRecordsSkipped, m.deleted});
    }
    return false;
}

// --- the loop ----------------------------------------------------------------

ConvCounts ConvertRecordsToAdif(const AdifJob& job, QsoRecordSource& source, const MappingTables& tables,
                                const RefTables* ref, Progress& progress, ConvReport& report) {
    if (report.file().empty()) report.setFile(job.input);
    OutputFile out(job.output);
    std::string buf = FormatAdifHeader(job.web, job.email);
    buf.reserve(kFlushBytes + 4096);

    // The count of the open step where there is one: the input is not read an extra time.
    const std::int64_t maximum = (job.expectedRecords >= 0 ? job.expectedRecords : source.ExpectedRecords()) + 1;
    progress.setMaximum(maximum);
    progress.setValue(0);

    MappingMemo memo;
    const MapContext ctx{job.options, tables, ref, job.timeMode, memo};
    ConvCounts counts;
    WorkingValues w;  // one set, emptied for every record
    OutputValueSummary summary;
    std::int64_t recordNo = 0, processed = 0;
    while (source.Next(w.rec, w.CallOut, recordNo, report)) {
        ++counts.input;
        switch (MapWorkingValues(w, source.kind(), job.layout, ctx)) {
        case MapOutcome::Write:
            if (job.layout == AdifLayout::H2l)
                AppendH2lRecord(buf, w.out);
            else
                AppendEqslRecord(buf, w.out);
            ++counts.converted;
            summary.Count(w);
            break;
        case MapOutcome::BadDateTime:
            report.Skip(recordNo, msg::InvalidDateTime(std::string(w.rec.Date), std::string(w.rec.Time)));
            break;
        case MapOutcome::Filtered:
            break;
        }
        if (buf.size() >= kFlushBytes) {
            out.Write(buf);
            buf.clear();
        }
        progress.setValue(std::min(++processed, maximum));
    }
    out.Write(buf);
    out.Commit();
    summary.Report(report);
    return counts;
}

ConvCounts ConvertHamlogCsvToAdif(const AdifJob& job, const ConversionTables& tables, const RefTables& ref,
                                  Progress& progress, ConvReport& report) {
    HamlogCsvSource src(job.input, job.inputEncoding);
    return ConvertRecordsToAdif(job, src, PrepareMappingTables(tables), &ref, progress, report);
}

ConvCounts ConvertHamlogDbToAdif(const AdifJob& job, const ConversionTables& tables, const RefTables& ref,
                                 Progress& progress, ConvReport& report) {
    HamlogDbSource src(job.input);
    return ConvertRecordsToAdif(job, src, PrepareMappingTables(tables), &ref, progress, report);
}

ConvCounts ConvertHamlogCsvToEqsl(const AdifJob& job, const ConversionTables& tables, Progress& progress,
                                  ConvReport& report) {
    HamlogCsvSource src(job.input, job.inputEncoding);
    return ConvertRecordsToAdif(job, src, PrepareMappingTables(tables), nullptr, progress, report);
}

ConvCounts ConvertHamlogDbToEqsl(const AdifJob& job, const ConversionTables& tables, Progress& progress,
                                 ConvReport& report) {
    HamlogDbSource src(job.input);
    return ConvertRecordsToAdif(job, src, PrepareMappingTables(tables), nullptr, progress, report);
}

}  // namespace tw
