#include "adif_in/l2h_convert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <optional>

#include "adif_in/adif_pieces.h"
#include "adif_out/date_time.h"
#include "adif_out/field_mapping.h"
#include "app/ansi.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/platform.h"
#include "app/text_file.h"
#include "app/workspace.h"
#include "hamlog/hamlog_csv.h"
#include "refdata/callsign.h"
#include "refdata/ref_tables.h"
#include "tables/conversion_tables.h"

namespace tw {

namespace fs = std::filesystem;

L2hJob L2hJob::FromWorkspace(const Workspace& ws) {
    const Settings& s = ws.settings;
    L2hJob job;
    job.input = ws.state.InPath;
    job.output = ws.state.OutPath;
    if (!ParseAdifEncoding(s.input_encoding, job.encoding)) job.encoding = AdifEncoding::Auto;
    // Detected when the file was opened: the pieces need not be checked again.
    if (job.encoding == AdifEncoding::Auto && ws.state.InType == "adi" &&
        !ParseAdifEncoding(ws.state.InEncoding, job.encoding))
        job.encoding = AdifEncoding::Auto;
    job.timeMode = s.Op_1;
    job.check16 = s.Chk_16 == "1";
    job.remarks.check9 = s.Chk_9 == 1;
    job.remarks.option2 = s.Op_2;
    job.remarks.check10 = s.Chk_10 == 1;
    job.remarks.was_moji = s.was_moji;
    job.inCount = ws.state.InCount;
    return job;
}

namespace {

// The parts joined by one space each (empty parts included), then trimmed at
// both ends: empty parts inside leave their spaces; a part without a value
// is left out altogether.
std::string J(std::initializer_list<std::optional<std::string_view>> parts) {
    std::string out;
    bool first = true;
    for (const std::optional<std::string_view>& p : parts) {
        if (!p) continue;
        if (!first) out += ' ';
        out += *p;
        first = false;
    }
    // Trimmed in place (ASCII spaces, as Trim).
    std::size_t end = out.size();
    while (end > 0 && out[end - 1] == ' ') --end;
    out.resize(end);
    std::size_t begin = 0;
    while (begin < out.size() && out[begin] == ' ') ++begin;
    out.erase(0, begin);
    return out;
}

}  // namespace

L2hRemarks ComposeL2hRemarks(const AdifQso& q, const L2hRemarkOptions& o) {
    // Japanese stations get no zone texts.
    std::string_view cqz = q.CQZ, ituz = q.ITUZ;
    if (!TrimView(q.JCG).empty() || !TrimView(q.JCC).empty() || TrimView(q.DXCC) == "339") cqz = ituz = {};

    const bool hasState = !q.STATE.empty();
    const std::string w = hasState && o.check10 ? o.was_moji + std::string(q.STATE) : std::string();
    std::optional<std::string_view> state;
    if (hasState) state = o.check10 ? std::string_view(w) : q.STATE;

    L2hRemarks r;
    if (o.check9 && o.option2 == 1) {
        r.Rmks1 = J({q.QSL_VIA, q.IOTA, cqz, ituz});
        r.Rmks2 = o.check10 ? J({q.CNTY, state}) : J({state, q.CNTY});
    } else if (o.check9) {
        // "Ｒｍｋｓ １", and also "不特定" (or no choice): the state goes with the first remarks.
        r.Rmks1 = J({q.QSL_VIA, q.IOTA, cqz, ituz, state});
        r.Rmks2 = J({q.CNTY});
    } else {
        r.Rmks1 = J({q.QSL_VIA, q.IOTA, cqz, ituz});
        r.Rmks2 = J({q.CNTY});
    }

    if (q.band_row) {
        const std::string_view m = q.band_memo;
        if (q.band_place == "1") r.Rmks1 = J({m, r.Rmks1});
        else if (q.band_place == "2") r.Rmks1 = J({r.Rmks1, m});
        else if (q.band_place == "3") r.Rmks2 = J({m, r.Rmks2});
        else if (q.band_place == "4") r.Rmks2 = J({r.Rmks2, m});
    }
    return r;
}

namespace {

// 4 to 6 digits, optionally followed by one letter: the shape of a JCC, JCG
// or ward code.
bool LooksLikeCode(std::string_view s) {
    std::size_t digits = 0;
    while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') ++digits;
    if (digits < 4 || digits > 6) return false;
    if (digits == s.size()) return true;
    if (digits + 1 != s.size()) return false;
    const char c = s[digits];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The date column of a row written by this conversion: the text between the
// third and the fourth double quote (values never hold a double quote).
std::string_view DateColumn(std::string_view row) {
    std::size_t q = 0;
    std::size_t at[4];
    for (std::size_t i = 0; i < row.size() && q < 4; ++i)
        if (row[i] == '"') at[q++] = i;
    if (q < 4) return {};
    return row.substr(at[2] + 1, at[3] - at[2] - 1);
}

// The rows of a piece on their way to the output: every line (CR LF, CR or
// LF end one, so a line end inside a value makes two) whose date column is
// empty is left out, the others are kept with CR LF. The lines left out are
// numbered in the order of the piece's lines; the conversion numbers them in
// the order of all lines and reports them after everything else.
class DatedRowFilter {
public:
    void Clear() {
        buf_.clear();
        lines_ = written_ = 0;
        dropped_.clear();
    }
    // Where the next row is built (ended by CR LF): at the end of the rows kept.
    std::string& row() {
        rowStart_ = buf_.size();
        return buf_;
    }
    // Takes the row built in row().
    void Take() {
        const std::string_view body(buf_.data() + rowStart_, buf_.size() - rowStart_ - 2);
        if (std::memchr(body.data(), '\r', body.size()) || std::memchr(body.data(), '\n', body.size())) {
            // A line end inside a value: the row is taken line by line.
            std::string_view rest = row_.assign(body);
            buf_.resize(rowStart_);
            for (;;) {
                const std::size_t end = rest.find_first_of("\r\n");
                Line(rest.substr(0, end));
                if (end == std::string_view::npos) break;
                rest.remove_prefix(end + (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n' ? 2 : 1));
            }
        } else if (Dated(body)) {
            ++written_;  // already in place
        } else {
            buf_.resize(rowStart_);
        }
    }
    const std::string& rows() const { return buf_; }
    std::int64_t lines() const { return lines_; }
    std::int64_t written() const { return written_; }
    const std::vector<std::int64_t>& dropped() const { return dropped_; }

private:
    // Counts the line; false (noted as left out) when its date column is empty.
    bool Dated(std::string_view line) {
        ++lines_;
        const std::string_view date = DateColumn(line);
        if (date.find_first_not_of(' ') == std::string_view::npos || date == "//") {
            dropped_.push_back(lines_);
            return false;
        }
        return true;
    }
    void Line(std::string_view line) {
        if (!Dated(line)) return;
        buf_.append(line).append("\r\n");
        ++written_;
    }
    std::string buf_, row_;
    std::size_t rowStart_ = 0;
    std::int64_t lines_ = 0, written_ = 0;
    std::vector<std::int64_t> dropped_;
};

// The tables a record's row is made with.
struct L2hTables {
    const AdifTableIndex& index;
    const RefTables& ref;
    const MasterTable& l2hCty;
    CallsignCache& calls;
};

// Map: the HAMLOG row of record `rec` (before the column widths are
// applied). False when the record is skipped (reported).
bool MapL2hRow(const L2hJob& job, int timeMode, const AdifQso& q, const L2hTables& t, std::int64_t rec,
               ConvReport& report, HamlogRecord& row) {
    const AdifTableIndex& index = t.index;
    const RefTables& ref = t.ref;
    const MasterTable& l2hCty = t.l2hCty;
    CallsignCache& calls = t.calls;
    const L2hRemarks remarks = ComposeL2hRemarks(q, job.remarks);

    row.Clear();
    row.Call.assign(TrimView(q.CALL));
    const std::string_view dxcc = TrimView(q.DXCC);
    // A DXCC number other than Japan's makes the station foreign, whatever its call looks like.
    const bool foreignByDxcc = !dxcc.empty() && dxcc != "339";
    const bool ja = !foreignByDxcc && CheckJaStation(BaseCallsign(row.Call));

    // The code the record was logged with: JCC (or the contest exchange)
    // without its power letter, else JCG; only a text shaped like a code.
    std::string code;
    std::string logged;
    if (const std::string_view jcc = TrimView(q.JCC); !jcc.empty()) logged = WithoutPowerLetters(jcc);
    else if (const std::string_view jcg = TrimView(q.JCG); !jcg.empty()) logged.assign(jcg);
    if (!logged.empty()) {
        if (LooksLikeCode(logged)) code = logged;
        else if (ja) report.Warn(rec, msg::L2hCodeNotACode(logged));
    }

    std::string qth;
    if (!ja) {
        const CodeName cn = foreignByDxcc ? LookupL2hCty(l2hCty, dxcc)
                                          : LookupDxccMaster(ref, calls.Get(ref, row.Call).dxPrefix);
        code = cn.code;
        qth = cn.name;
    } else if (!code.empty()) {
        const CodeName cn = LookupJccJcg(ref, code);
        if (cn.code.empty()) {
            // Not in the league list (which may be incomplete): keep the logged code.
            report.Warn(rec, msg::L2hCodeNotListed(code));
        } else {
            code = cn.code;
            qth = cn.name;
        }
    } else {
        code = "500A";  // Japan
        qth = "Japan";
    }

    // Date, time and dx_flag by the time option.
    const bool jst = timeMode == 1 || (timeMode == 3 && ja);
    if (jst) {
        const auto shifted = ShiftUtcToJstText(q.qso_date_slash, q.time_colon);
        if (!shifted) {  // AdifQsoProblem has checked the moment; kept for safety
            report.Skip(rec, msg::AdifBadDate(std::string(q.QSO_DATE)));
            return false;
        }
        const std::string& st = shifted->stamp;  // yyyy/mm/dd hh:mm
        row.Date = st.substr(2, 8);
        row.Time = st.substr(11, 5) + "J";
    } else if (IsAsciiText(q.qso_date_slash) && IsAsciiText(q.time_colon)) {
        row.Date.assign(q.qso_date_slash, std::min<std::size_t>(2, q.qso_date_slash.size()));
        row.Time.assign(q.time_colon, 0, 5).push_back('U');
    } else {
        row.Date = Mid(q.qso_date_slash, 3);
        row.Time = Left(q.time_colon, 5) + "U";
    }
    row.dx_flag = jst && ja ? "0" : "8";

    row.HisRST = q.RST_SENT;
    row.MyRST = q.RST_RCVD;
    row.Freq = q.FREQ;
    row.Mode = index.modes().MapForCsv(q.MODE);  // the reader's walk, again while over 3 bytes
    row.Code = code;
    row.GL = q.GRIDSQUARE;

    // QSL: route, sent mark, received mark; a manager makes the route "M".
    std::string route = q.qsl_route;
    if (!q.QSL_VIA.empty() && route == "J") route = "M";
    for (const std::string* m : {static_cast<const std::string*>(&route), &q.qsl_sent_mark, &q.qsl_rcvd_mark}) {
        if (m->empty() || *m == " ") row.QSL.push_back(' ');
        else row.QSL.append(*m);
    }

    row.Name = q.NAME;
    if (!q.QTH.empty()) qth = q.QTH;
    if (!job.check16) qth.clear();
    row.QTH = qth;
    row.Rmks1 = remarks.Rmks1;
    row.Rmks2 = Trim(remarks.Rmks2);
    return true;
}

}  // namespace

std::string WithoutPowerLetters(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (static_cast<unsigned char>(c) < 0x80) {  // a single byte, never part of a double-byte character
            if (c != 'H' && c != 'M' && c != 'L' && c != 'P') out.push_back(c);
            ++i;
            continue;
        }
        const std::size_t n = CharBytesAt(s, i);
        out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

namespace {

// A piece of the input and what its records became.
struct L2hSlot {
    AdifPiece piece;
    DatedRowFilter rows;
    ConvReport report;
    AdifPieceCheck check;
};

// What a worker reuses from record to record.
struct L2hWorker {
    AdifRecord record;
    AdifQso q;
    HamlogRecord row;
};

}  // namespace

ConvCounts ConvertAdifToHamlogCsv(const L2hJob& job, const ConversionTables& tables, const RefTables& ref,
                                  const MasterTable& l2hCty, Progress& progress, ConvReport& report) {
    EnsureNotSameFile(job.input, job.output);
    if (report.file().empty()) report.setFile(job.input);

    // The encoding the file's start suggests; when the start leaves it open,
    // the pieces are checked as they are converted, and in the rare file
    // whose rest says otherwise the conversion is made again. That needs a
    // report with nothing in it yet (the run's entries can then be dropped);
    // else the file is checked first.
    AdifEncodingStart start = StartAdifEncoding(job.input, job.encoding);
    if (std::FILE* f = OpenFile(job.input, "rb")) std::fclose(f);  // the input opens before the output is made
    else throw Error(msg::CannotOpenFile(), job.input);
    const bool pristine = report.empty() && report.notices().empty() && report.skipped() == 0 && report.warnings() == 0;
    if (!start.settled && !pristine) start = {DetectAdifEncoding(job.input), true};

    const int timeMode = job.timeMode >= 0 && job.timeMode <= 3 ? job.timeMode : 0;  // no choice: as "変換なし"
    progress.setMaximum(job.inCount + 4);
    progress.setValue(0);

    const AdifTableIndex index(tables);
    const int threads = WorkThreadsFor(job.input);
    CallsignCache calls(ForeignCallsExpected(job.inCount));  // one for every thread
    std::vector<L2hWorker> workers(static_cast<std::size_t>(threads) + 1);
    std::vector<L2hSlot> slots(WorkSlots(threads));

    for (AdifEncoding encoding = start.encoding;;) {
        const bool check = !start.settled;
        std::optional<OutputFile> out(std::in_place, job.output);
        ConvReport local(report.file());
        ConvReport& into = check ? local : report;

        // Each piece: its rows and report, with record and line numbers from 1.
        auto read = [&](L2hSlot& s, AdifRecordReader& reader, int worker) {
            s.rows.Clear();
            s.report.Clear();
            if (check) s.check.Check(s.piece);
            reader.setReport(&s.report);
            ConvReport& rep = s.report;
            L2hWorker& w = workers[static_cast<std::size_t>(worker)];
            const L2hTables tablesOfRow{index, ref, l2hCty, calls};
            while (reader.Next(w.record)) {
                const std::int64_t rec = reader.recordNumber();
                if (w.record.passedOver()) continue;  // a record over the size cap, reported by the reader
                if (reader.lastUnmappable() > 0)
                    rep.Warn(rec, msg::AdifUnmappable(static_cast<long long>(reader.lastUnmappable())));
                ParseAdifRecord(w.record, index, w.q);
                if (const std::string problem = AdifQsoProblem(w.q); !problem.empty()) {
                    rep.Skip(rec, problem);
                    continue;
                }
                if (!MapL2hRow(job, timeMode, w.q, tablesOfRow, rec, rep, w.row)) continue;
                AppendImportedHamlogCsvRow(s.rows.row(), w.row, rec, rep);
                s.rows.Take();  // rows without a date do not reach the output
            }
        };
        ConvCounts counts;
        std::int64_t lines = 0;
        std::vector<std::int64_t> dropped;  // the lines left out, numbered among all lines
        AdifEncodingCheck checked;
        auto take = [&](L2hSlot& s) {
            out->Write(s.rows.rows());
            into.Append(s.report, counts.input);
            for (const std::int64_t n : s.rows.dropped()) dropped.push_back(lines + n);
            lines += s.rows.lines();
            counts.converted += s.rows.written();
            counts.input += s.piece.records;
            if (check) checked.Take(s.piece, s.check);
            progress.setValue(counts.input);
        };
        try {
            ReadAdifInPieces(job.input, encoding, slots, threads, read, take);
        } catch (...) {
            if (check) report = std::move(local);  // what was reported up to the failure
            throw;
        }
        if (check) {
            const AdifEncoding found = checked.Result(job.input);
            start = {found, true};
            if (found != encoding) {  // converted in the wrong encoding: again (the work file goes)
                encoding = found;
                progress.setValue(0);
                continue;
            }
            report = std::move(local);
        }
        out->Commit();
        for (const std::int64_t n : dropped) report.Skip(n, msg::L2hRowWithoutDate());
        progress.setValue(0);
        if (counts.converted == 0) report.Note({NoticeId::NoQsoFound});
        return counts;
    }
}

}  // namespace tw
