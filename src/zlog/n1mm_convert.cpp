#include "zlog/n1mm_convert.h"

#include "adif_out/date_time.h"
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
    if (NameIs(name, "STATION_CALLSIGN")) return ExtraTag::StationCallsign;
    if (NameIs(name, "CONTEST_ID")) return ExtraTag::ContestId;
    if (NameIs(name, "JCC")) return ExtraTag::Jcc;
    if (NameIs(name, "JCG")) return ExtraTag::Jcg;
    if (NameIs(name, "APP_N1MM_EXCHANGE1")) return ExtraTag::Exchange1;
    return ExtraTag::None;
}

std::string_view TrimView(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ') ++a;
    while (b > a && s[b - 1] == ' ') --b;
    return s.substr(a, b - a);
}

// Calls `f(tag, value)` for each of those tags in the record, in order. A
// piece runs from a "<" to the next one; its tag is the text up to the
// piece's first ">", the name the tag's text up to its first ":"; the value
// is the rest of the piece, trimmed.
template <class F>
void ForEachExtraTag(std::string_view text, F&& f) {
    std::size_t lt = text.find('<');
    while (lt != std::string_view::npos) {
        const std::size_t next = text.find('<', lt + 1);
        const std::size_t end = next == std::string_view::npos ? text.size() : next;
        const std::string_view piece = text.substr(lt + 1, end - lt - 1);
        lt = next;
        const std::size_t gt = piece.find('>');
        if (gt == std::string_view::npos) continue;
        const std::string_view tag = piece.substr(0, gt);
        const std::size_t colon = tag.find(':');
        if (colon == std::string_view::npos) continue;
        const ExtraTag which = WhichExtraTag(TrimView(tag.substr(0, colon)));
        if (which != ExtraTag::None) f(which, TrimView(piece.substr(gt + 1)));
    }
}

void AssignWithoutPrefix(std::string& out, const std::string& v, std::string_view prefix) {
    if (v.rfind(prefix, 0) == 0) out.assign(v, prefix.size());
    else out.assign(v);
}

std::string RemovePowerLetters(std::string v) {
    for (const char* p : {"H", "M", "L", "P"}) v = Replace(v, p, "");
    return v;
}

// A byte value for the zlo record: digits only, at most 255.
std::optional<std::uint8_t> ByteValue(std::string_view text) {
    const std::string t = Trim(text);
    if (t.empty() || t.size() > 3) return std::nullopt;
    int v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v > 255) return std::nullopt;
    return static_cast<std::uint8_t>(v);
}

void AppendRemark(HamlogRecord& rec, const std::string& which, const std::string& text) {
    if (which == "Rmks2") {
        rec.Rmks2 += text;
    } else if (which == "Rmks1" || which.empty()) {
        rec.Rmks1 += text;
    }
    rec.Rmks1 = Trim(rec.Rmks1);
    rec.Rmks2 = Trim(rec.Rmks2);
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
    return {q.contestId, q.adif.STX, q.adif.SRX, q.exchange1, q.cqz, q.ituz, q.adif.STATE, q.adif.COMMENT};
}

// Band and frequency by the built-in rules only; no band or mode table.
const AdifTableIndex& NoTables() {
    static const ConversionTables t;
    static const AdifTableIndex index(t);
    return index;
}

}  // namespace

void ParseN1mmRecord(std::string_view text, const N1mmParseOptions& o, N1mmQso& q) {
    // Every value is set anew for the record (in place, so the strings keep
    // their buffers); the station callsign and CONTEST_ID carry over.
    ParseAdifRecord(text, NoTables(), q.adif);
    AdifQso& a = q.adif;
    if (const std::string_view call = TrimView(a.CALL); call.size() != a.CALL.size()) a.CALL = std::string(call);
    a.JCC.clear();
    AssignWithoutPrefix(q.cqz, a.CQZ, "CQZ:");
    AssignWithoutPrefix(q.ituz, a.ITUZ, "ITUZ:");
    if (o.deletePowerLetters) q.exchange1 = RemovePowerLetters(a.APP_N1MM_EXCHANGE1);
    else q.exchange1.assign(a.APP_N1MM_EXCHANGE1);
    q.code.clear();
    ForEachExtraTag(text, [&](ExtraTag tag, std::string_view value) {
        switch (tag) {
            case ExtraTag::StationCallsign:
                if (!value.empty()) q.stationCall.assign(value);
                break;
            case ExtraTag::ContestId:
                if (!value.empty()) q.contestId.assign(value);
                break;
            case ExtraTag::Jcc:
                a.JCC.assign(value);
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
    N1mmScan s;
    AdifRecordReader reader(file, encoding);
    s.encoding = reader.encoding();
    s.count = CountAdifRecords(file);
    s.headerContestName = HeaderContestName(file, reader.encoding());
    N1mmQso q;
    std::string text;
    bool any = false;
    while ((q.stationCall.empty() || q.contestId.empty()) && reader.Next(text)) {
        ParseN1mmRecord(text, o, q);
        any = true;
    }
    s.stationCall = q.stationCall;
    s.contestId = q.contestId;
    s.sample = any ? Sample(q) : std::vector<std::string>(8);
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
    const std::string f(freq);
    const auto dot = f.find('.');
    if (dot == std::string::npos) return f;
    const std::string whole = f.substr(0, dot);
    std::string frac = f.substr(dot + 1);
    if (const auto d2 = frac.find('.'); d2 != std::string::npos) frac = frac.substr(0, d2);
    const std::string three = whole + "." + (frac + "000").substr(0, 3);
    if (!onlyMHz) return three;
    // 1.8, 1.9, 3.5 and 3.8 MHz keep their first decimal.
    const std::string first = whole + "." + (frac + "0").substr(0, 1);
    if (first == "1.8" || first == "1.9" || first == "3.5" || first == "3.8") return first;
    return whole;
}

std::string SerialExchange(std::int64_t n) {
    std::string s = std::to_string(n);
    while (s.size() < 3) s.insert(0, "0");
    return s;
}

N1mmResult ConvertN1mmAdif(const N1mmJob& job, const RefTables& ref, Progress& progress, ConvReport& report) {
    const std::string& tz = job.utcJstStr;
    if (tz != "only_JA_JST" && tz != "ALL_JST" && tz != "ALL_UTC") throw Error(msg::N1mmChooseTimeOption());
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
    WriteZloHeader(zlo, scan.stationCall, result.contestName, job.allJst ? kZloZoneJst : kZloZoneUtc);

    AdifRecordReader reader(job.input, scan.encoding);  // the encoding the scan settled
    N1mmQso q;
    std::string text;
    std::int64_t qsoCounter = 0;
    // Working values reused from record to record (their strings keep their buffers).
    HamlogRecord rec;
    std::string csvRow;
    ZLogAllQso line;
    ZLogAllLine written;
    while (reader.Next(text)) {
        const std::int64_t recNo = reader.recordNumber();
        ++result.counts.input;
        progress.setValue(result.counts.input);
        ParseN1mmRecord(text, job.parse, q);
        const AdifQso& a = q.adif;
        if (const std::string problem = AdifQsoProblem(a); !problem.empty()) {
            report.Skip(recNo, problem);
            continue;
        }
        ++qsoCounter;

        // ---- HAMLOG CSV row
        rec.Clear();
        rec.Call = a.CALL;
        const bool ja = CheckJaStation(BaseCallsign(a.CALL));
        auto byCallsign = [&] {
            const CallAnalysis an = AnalyseCallsign(ref, a.CALL);
            const CodeName cn = LookupDxccMaster(ref, Trim(an.dx_key));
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
        std::string route = a.qsl_route;
        if (!a.QSL_VIA.empty() && route == "J") route = "M";
        for (const std::string* m : {static_cast<const std::string*>(&route), &a.qsl_sent_mark, &a.qsl_rcvd_mark})
            rec.QSL += (m->empty() || *m == " ") ? std::string(" ") : *m;
        const bool jstForm = tz == "ALL_JST" || (tz == "only_JA_JST" && ja);
        if (jstForm) {
            const auto s = ShiftUtcToJstText(a.qso_date_slash, a.time_colon);
            if (s) {
                rec.Date = s->yymmdd.substr(0, 2) + "/" + s->yymmdd.substr(2, 2) + "/" + s->yymmdd.substr(4, 2);
                rec.Time = s->hhmm.substr(0, 2) + ":" + s->hhmm.substr(2, 2) + "J";
            }
        } else {
            rec.Date = Mid(a.qso_date_slash, 3);
            rec.Time = Left(a.time_colon, 5) + "U";
        }
        rec.dx_flag = (jstForm && ja) ? "0" : "8";
        if (!a.QTH.empty()) rec.QTH = a.QTH;
        rec.Freq = N1mmCsvFreq(a.FREQ, job.freqOnlyMHz);
        if (job.comment) AppendRemark(rec, job.commentRmks, " " + a.COMMENT);
        if (job.txNr) AppendRemark(rec, job.txNrRmks, " TX#=" + a.APP_N1MM_RADIO_NR);
        if (job.age) AppendRemark(rec, job.ageRmks, " Age=" + a.AGE);
        if (job.iota) AppendRemark(rec, job.iotaRmks, " " + a.IOTA);
        rec.Name = job.opName ? a.OPERATOR : a.NAME;
        if (job.csvQth) byCallsign();
        rec.HisRST = a.RST_SENT;
        rec.MyRST = a.RST_RCVD;
        rec.Mode = a.MODE;
        rec.GL = a.GRIDSQUARE;
        // The byte widths of HAMLOG's columns, as the L->H rows keep them.
        struct Width {
            std::string* value;
            const char* column;
            int width;
        } widths[] = {{&rec.HisRST, "HisRST", 3}, {&rec.MyRST, "MyRST", 3}, {&rec.Freq, "Freq", 7},
                      {&rec.Mode, "Mode", 4},     {&rec.GL, "GL", 6},        {&rec.Name, "Name", 12},
                      {&rec.QTH, "QTH", 28},      {&rec.Rmks1, "Rmks1", 54}, {&rec.Rmks2, "Rmks2", 54}};
        for (const Width& w : widths) {
            if (AnsiLenB(*w.value) <= w.width) continue;
            *w.value = LeftBytesWhole(*w.value, static_cast<std::size_t>(w.width));
            report.Warn(recNo, msg::L2hFieldCut(w.column, w.width));
        }
        csvRow.clear();
        if (AppendHamlogCsvRow(csvRow, rec) > 0) report.Warn(recNo, msg::L2hQuoteReplaced());
        csv.Write(csvRow);

        // ---- ALL line
        line.date = a.qso_date_slash;
        line.time = a.time_colon;
        line.call = a.CALL;
        line.rstSent = a.RST_SENT;
        line.nrSent = job.serial ? SerialExchange(qsoCounter) : Trim(job.setStx);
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
        FormatZLogAllLine(line, job.allJst, written);
        all.WriteLine(written.text);
        ++result.counts.converted;

        // ---- zlo record, on the clock of the ALL line
        const auto band = ZloBandCode(written.band);
        const auto when = ParseZDateTime(written.date, written.time);
        if (!band || !when) {
            report.Warn(recNo, msg::ZloNoBand());
            continue;
        }
        ZloQso z;
        z.time = *when;
        z.call = line.call;
        z.nrSent = line.nrSent;
        z.nrRcvd = line.nrRcvd;
        z.multi1 = line.nrRcvd;
        z.rstSent = RoundHalfEvenToInt16(Val(line.rstSent));
        z.rstRcvd = RoundHalfEvenToInt16(Val(line.rstRcvd));
        z.serial = job.serial ? static_cast<std::int32_t>(qsoCounter) : 0;
        z.mode = ZloModeCode(line.mode);
        z.band = static_cast<std::uint8_t>(*band);
        if (const auto p = ByteValue(line.points)) {
            z.points = *p;
        } else {
            report.Warn(recNo, msg::ZloPointsStoredZero());
        }
        if (job.opName) z.op = a.OPERATOR;
        const std::string freqPart = written.khz.empty() ? std::string() : "(" + written.khz + ")";
        z.memo = Trim(job.comment ? freqPart + " " + a.COMMENT : freqPart + written.memo);
        if (job.txNr) {
            if (const auto t = ByteValue(a.APP_N1MM_RADIO_NR)) {
                z.tx = *t;
            } else {
                report.Warn(recNo, msg::ZloTxStoredZero());
            }
        }
        WriteZloRecord(zlo, z);
        ++result.zloRecords;
    }
    csv.Commit();
    all.Commit();
    zlo.Commit();
    progress.setValue(0);
    return result;
}

}  // namespace tw
