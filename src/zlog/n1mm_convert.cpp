#include "zlog/n1mm_convert.h"

#include <algorithm>
#include <initializer_list>

#include "adif_in/adif_pieces.h"
#include "adif_in/l2h_convert.h"
#include "adif_out/date_time.h"
#include "adif_out/field_mapping.h"
#include "app/ansi.h"
#include "app/codec.h"
#include "app/conv_state.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/text_file.h"
#include "hamlog/hamlog_csv.h"
#include "refdata/callsign.h"
#include "refdata/ref_tables.h"
#include "tables/conversion_tables.h"
#include "zlog/zlo_format.h"
#include "zlog/zlog_all.h"
#include "zlog/zlog_calendar.h"
#include "zlog/zlog_freq.h"

namespace tw {

bool ParseRcvdSource(std::string_view name, RcvdSource& out) {
    static const char* const kNames[] = {"STX", "SRX", "APP_N1MM_EXCHANGE1", "CQZ", "ITUZ", "STATE", "COMMENT"};
    const std::string up = UCase(Trim(name));
    for (int i = 0; i < 7; ++i) {
        if (up == kNames[i]) {
            out = static_cast<RcvdSource>(i);
            return true;
        }
    }
    return false;
}

namespace {

// The N1MM fields the shared record model does not hold, and the order of the
// fields that fill the HAMLOG Code. Tag names and values follow the shared
// reader's rules: exact names without regard to case, the value up to the
// next "<", trimmed.
enum class ExtraTag { None, StationCallsign, ContestId, Jcc, Jcg, Exchange1 };

// The trimmed tag name, upper-cased, is `upper` (an ASCII name): a name with
// a byte of 0x80 or more never is one, whatever its case.
bool NameIs(std::string_view name, std::string_view upper) {
    if (name.size() != upper.size()) return false;
    for (std::size_t k = 0; k < name.size(); ++k) {
        char c = name[k];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[k]) return false;
    }
    return true;
}

ExtraTag WhichExtraTag(std::string_view name) {
    switch (name.size()) {  // the names differ in length but for JCC and JCG
        case 3:
            if (NameIs(name, "JCC")) return ExtraTag::Jcc;
            if (NameIs(name, "JCG")) return ExtraTag::Jcg;
            break;
        case 10:
            if (NameIs(name, "CONTEST_ID")) return ExtraTag::ContestId;
            break;
        case 16:
            if (NameIs(name, "STATION_CALLSIGN")) return ExtraTag::StationCallsign;
            break;
        case 18:
            if (NameIs(name, "APP_N1MM_EXCHANGE1")) return ExtraTag::Exchange1;
            break;
    }
    return ExtraTag::None;
}

// Calls `f(tag, value)` for each of those tags in the record, in order, with
// the value trimmed (fields as the shared reader finds them).
template <class F>
void ForEachExtraTag(const AdifRecord& record, F&& f) {
    for (const AdifRecordField& field : record.fields()) {
        const ExtraTag which = WhichExtraTag(field.name);
        if (which != ExtraTag::None) f(which, TrimView(field.value));
    }
}

void AssignWithoutPrefix(std::string& out, const std::string& v, std::string_view prefix) {
    if (v.rfind(prefix, 0) == 0) out.assign(v, prefix.size());
    else out.assign(v);
}

// A byte value for the zlo record: digits only, at most 255.
std::optional<std::uint8_t> ByteValue(std::string_view text) {
    const std::string_view t = TrimView(text);
    if (t.empty() || t.size() > 3) return std::nullopt;
    int v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v > 255) return std::nullopt;
    return static_cast<std::uint8_t>(v);
}

// Appends `label` and `value` to the remarks `which` names.
void AppendRemark(HamlogRecord& rec, const std::string& which, std::string_view label, std::string_view value) {
    if (which == "Rmks2") {
        rec.Rmks2.append(label).append(value);
    } else if (which == "Rmks1" || which.empty()) {
        rec.Rmks1.append(label).append(value);
    }
    rec.Rmks1 = Trim(rec.Rmks1);
    rec.Rmks2 = Trim(rec.Rmks2);
}

// Reports a value that a fixed field of a zLog output cuts (each cut once
// per record and field, as the CSV columns report theirs). `stored` is the
// value as the writer takes it.
void ReportCut(ConvReport& report, std::int64_t recNo, const char* file, const std::string& field,
               std::string_view stored, std::size_t width) {
    if (stored.size() <= width) return;
    report.Warn(recNo, msg::ZlogFieldCut(file, field, static_cast<int>(width), std::string(stored),
                                         LeftBytesWhole(stored, width)));
}

// A fixed field of a zLog output: the value as the writer takes it, the
// name of the field (asked for only when a cut is reported), its byte width.
struct FixedField {
    std::string_view value;
    const std::string& (*name)();
    std::size_t width;
};
void ReportCuts(ConvReport& report, std::int64_t recNo, const char* file, std::initializer_list<FixedField> fields) {
    for (const FixedField& f : fields)
        if (f.value.size() > f.width) ReportCut(report, recNo, file, f.name(), f.value, f.width);
}

// The cuts of the ALL line's fixed columns (FormatZLogAllLine cuts them to
// these byte widths).
void ReportAllLineCuts(ConvReport& report, std::int64_t recNo, const ZLogAllQso& line) {
    ReportCuts(report, recNo, "ALL",
               {{line.call, msg::ZlogFieldCallsign, 13}, {line.rstSent, msg::ZlogFieldRst, 4},
                {line.nrSent, msg::ZlogFieldNrSent, 8}, {line.rstRcvd, msg::ZlogFieldRst, 4},
                {line.nrRcvd, msg::ZlogFieldNrRcvd, 8}, {line.mode, msg::ZlogFieldMode, 5},
                {line.points, msg::ZlogFieldPoints, 3}});
}

// The cuts of the zlo record's short strings (BuildZloRecord stores the
// trimmed texts, the operator as it is).
void ReportZloCuts(ConvReport& report, std::int64_t recNo, const ZloQso& z) {
    ReportCuts(report, recNo, "zlo",
               {{TrimView(z.call), msg::ZlogFieldCallsign, 12}, {TrimView(z.nrSent), msg::ZlogFieldNrSent, 8},
                {TrimView(z.nrRcvd), msg::ZlogFieldNrRcvd, 9}, {TrimView(z.multi1), msg::ZlogFieldMulti, 30},
                {z.op, msg::ZlogFieldOperator, 14}, {TrimView(z.memo), msg::ZlogFieldMemo, 64}});
}

std::string HeaderContestName(const std::filesystem::path& file, AdifEncoding encoding) {
    LineReader reader(file);
    std::string line;
    for (int i = 0; i < 10 && reader.Next(line); ++i) {
        if (encoding == AdifEncoding::Utf8) line = Utf8ToCp932(line);
        if (const std::int32_t at = InStr(line, "Contest Name:"); at > 0)
            return Trim(Replace(line, "Contest Name:", ""));
        if (InStr(UCase(line), "<EOH>") > 0) break;
    }
    return {};
}

std::vector<std::string> Sample(const N1mmQso& q) {
    return {q.contestId, std::string(q.adif.STX), std::string(q.adif.SRX), q.exchange1,
            q.cqz, q.ituz, std::string(q.adif.STATE), std::string(q.adif.COMMENT)};
}

// Band and frequency by the built-in rules only; no band or mode table.
const AdifTableIndex& NoTables() {
    static const ConversionTables t;
    static const AdifTableIndex index(t);
    return index;
}

}  // namespace

void ParseN1mmRecord(std::string_view text, const N1mmParseOptions& o, N1mmQso& q) {
    AdifRecord record;
    record.AssignText(text);
    ParseN1mmRecord(record, o, q);
}

void ParseN1mmRecord(const AdifRecord& record, const N1mmParseOptions& o, N1mmQso& q) {
    // Every value is set anew for the record (in place, so the strings keep
    // their buffers); the station callsign and CONTEST_ID carry over.
    ParseAdifRecord(record, NoTables(), q.adif);
    AdifQso& a = q.adif;
    a.CALL = TrimView(a.CALL);
    a.JCC = {};
    AssignWithoutPrefix(q.cqz, a.CQZ, "CQZ:");
    AssignWithoutPrefix(q.ituz, a.ITUZ, "ITUZ:");
    if (o.deletePowerLetters) q.exchange1 = WithoutPowerLetters(a.APP_N1MM_EXCHANGE1);
    else q.exchange1.assign(a.APP_N1MM_EXCHANGE1);
    q.code.clear();
    ForEachExtraTag(record, [&](ExtraTag tag, std::string_view value) {
        switch (tag) {
            case ExtraTag::StationCallsign:
                if (!value.empty()) q.stationCall.assign(value);
                break;
            case ExtraTag::ContestId:
                if (!value.empty()) q.contestId.assign(value);
                break;
            case ExtraTag::Jcc:
                a.JCC = value;
                q.code.assign(value);
                break;
            case ExtraTag::Jcg: q.code.assign(value); break;
            case ExtraTag::Exchange1:
                if (o.exchangeToCode) q.code = q.exchange1;
                break;
            case ExtraTag::None: break;
        }
    });
}

N1mmScan ScanN1mmAdif(const std::filesystem::path& file, const N1mmParseOptions& o, AdifEncoding encoding) {
    EnsureRereadableInput(file);  // scanned here, read again by the conversion
    N1mmScan s;
    const AdifFileCount counted = CountAdifFile(file, encoding);
    s.encoding = counted.encoding;
    s.count = counted.records;
    AdifRecordReader reader(file, s.encoding);
    s.headerContestName = HeaderContestName(file, reader.encoding());
    N1mmQso q;
    AdifRecord record;
    s.sample.resize(8);
    while ((q.stationCall.empty() || q.contestId.empty()) && reader.Next(record)) {
        ParseN1mmRecord(record, o, q);
        s.sample = Sample(q);  // taken while the record's values are there
    }
    s.stationCall = q.stationCall;
    s.contestId = q.contestId;
    return s;
}

N1mmJob MakeN1mmJob(const Settings& s, const std::filesystem::path& input, const std::filesystem::path& base) {
    N1mmJob j;
    j.input = input;
    const std::filesystem::path b = base.empty() ? input : std::filesystem::path(base) += ".x";
    j.csvOut = DeriveOutputPath(b, "csv");
    j.allOut = DeriveOutputPath(b, "all");
    j.zloOut = DeriveOutputPath(b, "zlo");
    j.parse.deletePowerLetters = s.del_power_flag == "delete";
    j.setStx = s.set_STX;
    j.utcJstStr = s.utc_jst_str;
    j.allJst = IsYes(s.zlog_all_jst);
    j.opName = IsYes(s.OP_name_tenki);
    j.txNr = IsYes(s.TX_NR_tenki);
    j.comment = IsYes(s.COMMENT_tenki);
    j.age = IsYes(s.AGE_tenki);
    j.iota = IsYes(s.IOTA_tenki);
    j.txNrRmks = s.TX_NR_rmks;
    j.commentRmks = s.COMMENT_rmks;
    j.ageRmks = s.AGE_rmks;
    j.iotaRmks = s.IOTA_rmks;
    j.serial = IsYes(s.TX_NR_001);
    j.freqOnlyMHz = IsYes(s.freq_only_MHz_2);
    j.csvQth = IsYes(s.csv_qth);
    ParseAdifEncoding(s.input_encoding, j.encoding);
    return j;
}

std::string N1mmCsvFreq(std::string_view freq, bool onlyMHz) {
    const std::size_t dot = freq.find('.');
    if (dot == std::string_view::npos) return std::string(freq);
    const std::string_view whole = freq.substr(0, dot);
    std::string_view frac = freq.substr(dot + 1);
    frac = frac.substr(0, frac.find('.'));
    std::string out(whole);
    out += '.';
    if (!onlyMHz) {  // three decimals, padded with zeros
        out.append(frac.substr(0, 3)).append(3 - std::min<std::size_t>(frac.size(), 3), '0');
        return out;
    }
    // 1.8, 1.9, 3.5 and 3.8 MHz keep their first decimal.
    out += frac.empty() ? '0' : frac[0];
    if (out == "1.8" || out == "1.9" || out == "3.5" || out == "3.8") return out;
    out.resize(whole.size());
    return out;
}

std::string SerialExchange(std::int64_t n) {
    std::string s = std::to_string(n);
    while (s.size() < 3) s.insert(0, "0");
    return s;
}

bool N1mmTimeOptionChosen(std::string_view tz) { return tz == "only_JA_JST" || tz == "ALL_JST" || tz == "ALL_UTC"; }

void RequireN1mmTimeOption(const N1mmJob& job) {
    if (!N1mmTimeOptionChosen(job.utcJstStr)) throw Error(msg::N1mmChooseTimeOption());
}

namespace {

// Map: the HAMLOG CSV row of a QSO (before the column widths are applied).
void MapN1mmCsvRow(const N1mmJob& job, const N1mmQso& q, const RefTables& ref, CallsignCache& calls,
                   HamlogRecord& rec) {
    const AdifQso& a = q.adif;
    const std::string& tz = job.utcJstStr;
    rec.Clear();
    rec.Call = a.CALL;
    const bool ja = CheckJaStation(BaseCallsign(a.CALL));
    auto byCallsign = [&] {
        const CodeName cn = LookupDxccMaster(ref, calls.Get(ref, rec.Call).dxPrefix);
        rec.Code = cn.code;
        rec.QTH = cn.name;
    };
    if (job.parse.exchangeToCode && ja) {
        const CodeName cn = LookupJccJcg(ref, q.code);
        rec.Code = cn.code.empty() ? q.code : cn.code;  // a code the list does not know is kept
        rec.QTH = cn.name;
    } else {
        byCallsign();
    }
    std::string_view route = a.qsl_route;
    if (!a.QSL_VIA.empty() && route == "J") route = "M";
    for (const std::string_view m : {route, std::string_view(a.qsl_sent_mark), std::string_view(a.qsl_rcvd_mark)})
        rec.QSL.append(m.empty() ? " " : m);
    const bool jstForm = tz == "ALL_JST" || (tz == "only_JA_JST" && ja);
    if (jstForm) {
        const auto s = ShiftUtcToJstText(a.qso_date_slash, a.time_colon);
        if (s) {
            rec.Date = s->yymmdd.substr(0, 2) + "/" + s->yymmdd.substr(2, 2) + "/" + s->yymmdd.substr(4, 2);
            rec.Time = s->hhmm.substr(0, 2) + ":" + s->hhmm.substr(2, 2) + "J";
        }
    } else {
        // ASCII texts: the record passed AdifQsoProblem's date and time checks.
        rec.Date.assign(a.qso_date_slash, 2);
        rec.Time.assign(a.time_colon, 0, 5).append("U");
    }
    rec.dx_flag = (jstForm && ja) ? "0" : "8";
    if (!a.QTH.empty()) rec.QTH = a.QTH;
    rec.Freq = N1mmCsvFreq(a.FREQ, job.freqOnlyMHz);
    if (job.comment) AppendRemark(rec, job.commentRmks, " ", a.COMMENT);
    if (job.txNr) AppendRemark(rec, job.txNrRmks, " TX#=", a.APP_N1MM_RADIO_NR);
    if (job.age) AppendRemark(rec, job.ageRmks, " Age=", a.AGE);
    if (job.iota) AppendRemark(rec, job.iotaRmks, " ", a.IOTA);
    rec.Name = job.opName ? a.OPERATOR : a.NAME;
    if (job.csvQth) byCallsign();
    rec.HisRST = a.RST_SENT;
    rec.MyRST = a.RST_RCVD;
    rec.Mode = a.MODE;
    rec.GL = a.GRIDSQUARE;
}

// Map: the zLog ALL line of a QSO, `qsoCounter` its number among the QSOs;
// `serial` holds the text of a serial number.
void MapN1mmAllLine(const N1mmJob& job, const N1mmQso& q, std::int64_t qsoCounter, std::string& serial,
                    ZLogAllQso& line) {
    const AdifQso& a = q.adif;
    line.date = a.qso_date_slash;
    line.time = a.time_colon;
    line.call = a.CALL;
    line.rstSent = a.RST_SENT;
    if (job.serial) {
        serial = SerialExchange(qsoCounter);
        line.nrSent = serial;
    } else {
        line.nrSent = TrimView(job.setStx);
    }
    line.rstRcvd = a.RST_RCVD;
    switch (job.rcvd) {
        case RcvdSource::STX: line.nrRcvd = a.STX; break;
        case RcvdSource::SRX: line.nrRcvd = a.SRX; break;
        case RcvdSource::APP_N1MM_EXCHANGE1: line.nrRcvd = q.exchange1; break;
        case RcvdSource::CQZ: line.nrRcvd = q.cqz; break;
        case RcvdSource::ITUZ: line.nrRcvd = q.ituz; break;
        case RcvdSource::STATE: line.nrRcvd = a.STATE; break;
        case RcvdSource::COMMENT: line.nrRcvd = a.COMMENT; break;
    }
    line.freqMHz = a.FREQ;
    line.bandName = a.BAND;
    line.mode = a.MODE;
    line.points = a.APP_N1MM_POINTS;
    line.op = a.OPERATOR;
    line.radioNr = a.APP_N1MM_RADIO_NR;
    line.comment = a.COMMENT;
}

// Map: the zlo record of a QSO, on the clock of its ALL line as written;
// `memo` holds the text of its memo. False (with a warning) when the line
// has no zlo band or time.
bool MapN1mmZloQso(const N1mmJob& job, const N1mmQso& q, const ZLogAllQso& line, const ZLogAllLine& written,
                   std::int64_t qsoCounter, std::int64_t recNo, ConvReport& report, std::string& memo, ZloQso& z) {
    const AdifQso& a = q.adif;
    const auto band = ZloBandCode(written.band);
    if (!band || !written.when) {
        report.Warn(recNo, msg::ZloNoBand());
        return false;
    }
    z = ZloQso{};
    z.time = *written.when;
    z.call = line.call;
    z.nrSent = line.nrSent;
    z.nrRcvd = line.nrRcvd;
    z.multi1 = line.nrRcvd;
    z.rstSent = ValInt16(line.rstSent);
    z.rstRcvd = ValInt16(line.rstRcvd);
    z.serial = job.serial ? static_cast<std::int32_t>(qsoCounter) : 0;
    z.mode = ZloModeCode(line.mode);
    z.band = static_cast<std::uint8_t>(*band);
    if (const auto p = ByteValue(line.points)) {
        z.points = *p;
    } else {
        report.Warn(recNo, msg::ZloPointsStoredZero());
    }
    if (job.opName) z.op = a.OPERATOR;
    memo.clear();
    if (!written.khz.empty()) memo.append("(").append(written.khz).append(")");
    if (job.comment) memo.append(" ").append(a.COMMENT);
    else memo.append(written.memo());
    z.memo = TrimView(memo);
    if (job.txNr) {
        if (const auto t = ByteValue(a.APP_N1MM_RADIO_NR)) {
            z.tx = *t;
        } else {
            report.Warn(recNo, msg::ZloTxStoredZero());
        }
    }
    return true;
}

}  // namespace

namespace {

// A piece of the input and what its records became.
struct N1mmSlot {
    AdifPiece piece;
    std::string csv, all, zlo;  // the bytes of the three outputs
    ConvReport report;
    std::int64_t qsos = 0, zloRecords = 0;
    void Clear() {
        csv.clear();
        all.clear();
        zlo.clear();
        report.Clear();
        qsos = zloRecords = 0;
    }
};

// What a worker reuses from record to record (the strings keep their buffers).
struct N1mmWorker {
    N1mmQso q;
    AdifRecord record;
    HamlogRecord rec;
    ZLogAllQso line;
    ZLogAllLine written;
    ZloQso z;
    std::string serial, zloMemo;
};

}  // namespace

N1mmResult ConvertN1mmAdif(const N1mmJob& job, const RefTables& ref, Progress& progress, ConvReport& report) {
    RequireN1mmTimeOption(job);
    EnsureNotSameFile(job.input, job.csvOut);
    EnsureNotSameFile(job.input, job.allOut);
    EnsureNotSameFile(job.input, job.zloOut);

    N1mmResult result;
    const N1mmScan scan = ScanN1mmAdif(job.input, job.parse, job.encoding);
    result.stationCall = scan.stationCall;
    result.contestName = scan.ContestName();
    progress.setMaximum(scan.count + 1);
    progress.setValue(0);

    OutputFile csv(job.csvOut), all(job.allOut), zlo(job.zloOut);
    all.WriteLine(FormatZLogAllHeader(job.allJst));
    // The header takes the station callsign and the contest name of the first
    // records that carry them (ScanN1mmAdif), the only header values zLog and
    // other readers use besides the zone word.
    WriteZloHeader(zlo, scan.stationCall, result.contestName, job.allJst ? kZloZoneJst : kZloZoneUtc);
    ReportCut(report, 0, "zlo", msg::ZlogFieldStation(), Trim(scan.stationCall), 12);
    ReportCut(report, 0, "zlo", msg::ZlogFieldContest(), Trim(result.contestName), 64);

    // The pieces of the input are converted on several threads, each into
    // its own three outputs and report. The serial option numbers the QSOs
    // of the whole file, so with it one thread converts the pieces in turn
    // and each goes on from the number the one before ended with.
    const int threads = job.serial ? 1 : WorkThreadsFor(job.input);
    CallsignCache calls(ForeignCallsExpected(scan.count));  // one for every thread
    std::vector<N1mmWorker> workers(static_cast<std::size_t>(threads) + 1);
    std::vector<N1mmSlot> slots(WorkSlots(threads));
    std::int64_t qsosBefore = 0;  // QSOs of the pieces taken
    auto read = [&](N1mmSlot& s, AdifRecordReader& reader, int worker) {
        s.Clear();
        reader.setReport(&s.report);
        ConvReport& rep = s.report;
        N1mmWorker& w = workers[static_cast<std::size_t>(worker)];
        N1mmQso& q = w.q;
        while (reader.Next(w.record)) {
            const std::int64_t recNo = reader.recordNumber();
            if (w.record.passedOver()) continue;  // a record over the size cap, reported by the reader
            ParseN1mmRecord(w.record, job.parse, q);
            const AdifQso& a = q.adif;
            if (const std::string problem = AdifQsoProblem(a); !problem.empty()) {
                rep.Skip(recNo, problem);
                continue;
            }
            ++s.qsos;
            const std::int64_t qsoCounter = qsosBefore + s.qsos;  // only read with one thread (the serial option)

            // ---- HAMLOG CSV row
            MapN1mmCsvRow(job, q, ref, calls, w.rec);
            AppendImportedHamlogCsvRow(s.csv, w.rec, recNo, rep);

            // ---- ALL line
            MapN1mmAllLine(job, q, qsoCounter, w.serial, w.line);
            FormatZLogAllLine(w.line, job.allJst, w.written);
            ReportAllLineCuts(rep, recNo, w.line);
            s.all.append(w.written.text).append("\r\n");

            // ---- zlo record, on the clock of the ALL line
            if (!MapN1mmZloQso(job, q, w.line, w.written, qsoCounter, recNo, rep, w.zloMemo, w.z)) continue;
            ReportZloCuts(rep, recNo, w.z);
            AppendZloRecord(s.zlo, w.z);
            ++s.zloRecords;
        }
    };
    // The three files are written on threads of their own while the next pieces are read.
    BackgroundWriter csvWriter(csv), allWriter(all), zloWriter(zlo);
    auto take = [&](N1mmSlot& s) {
        csvWriter.Write(s.csv);
        allWriter.Write(s.all);
        zloWriter.Write(s.zlo);
        report.Append(s.report, result.counts.input);
        result.counts.input += s.piece.records;
        result.counts.converted += s.qsos;
        result.zloRecords += s.zloRecords;
        qsosBefore += s.qsos;
        progress.setValue(result.counts.input);
    };
    ReadAdifInPieces(job.input, scan.encoding, slots, threads, read, take);  // the encoding the scan settled
    csvWriter.Finish();
    allWriter.Finish();
    zloWriter.Finish();
    CommitOutputSet({&csv, &all, &zlo});  // all three replaced, or none
    progress.setValue(0);
    return result;
}

}  // namespace tw
