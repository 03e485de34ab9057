#include "adif_out/adif_writer.h"

#include <charconv>
#include <cstring>

#include "adif_out/date_time.h"
#include "app/ansi.h"
#include "app/text_file.h"
#include "app/version.h"

namespace tw {

namespace {

// " <NAME:len>value" (lead = " ") or "<NAME:len>value" (lead empty).
void Field(std::string& out, std::string_view lead, std::string_view name, std::string_view value) {
    out.append(lead);
    AppendAdifField(out, name, value);
}

bool TrimmedEmpty(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Items 1 to 7 of the first line, shared by both layouts.
void AppendLineStart(std::string& out, const AdifOutRecord& r) {
    AppendAdifField(out, "CALL", r.CallOut);
    out.append(" <QSO_DATE:8:d>").append(r.QsoDate);
    out.append(" <TIME_ON:4>").append(r.TimeOn);
    Field(out, " ", "MODE", r.Mode);
    Field(out, " ", "BAND", r.Band);
    // No FREQ at all rather than an empty one: a band-memo band, a band-only
    // frequency left out by the mapping, or no frequency logged.
    if (!r.BandFromMemo && !TrimmedEmpty(r.Freq)) Field(out, " ", "FREQ", TrimView(r.Freq));
    Field(out, " ", "RST_SENT", r.HisRst);
}

void AppendCodes(std::string& out, const AdifOutRecord& r) {
    if (!TrimmedEmpty(r.Jcc)) {
        Field(out, " ", "JCC", r.Jcc);
        out.push_back(' ');
    }
    if (!TrimmedEmpty(r.Jcg)) {
        Field(out, " ", "JCG", r.Jcg);
        out.push_back(' ');
    }
}

void AppendState(std::string& out, const AdifOutRecord& r) {
    if (!r.State.empty()) out.append(" <STATE:2>").append(r.State);
}

}  // namespace

void AdifOutRecord::Clear() {
    for (std::string* f : {&CallOut, &QsoDate, &TimeOn, &Mode, &Band, &Freq, &HisRst, &MyRst, &Jcc, &Jcg, &State,
                           &QthOut, &QslVia, &DxccCode, &Iota, &Comment, &OpName, &Grid})
        f->clear();
    BandFromMemo = false;
    QslSent.assign("N");
    QslRcvd.assign("N");
}

void AdifOutRecord::Swap(AdifOutRecord& o) {
    for (auto m : {&AdifOutRecord::CallOut, &AdifOutRecord::QsoDate, &AdifOutRecord::TimeOn, &AdifOutRecord::Mode,
                   &AdifOutRecord::Band, &AdifOutRecord::Freq, &AdifOutRecord::HisRst, &AdifOutRecord::MyRst,
                   &AdifOutRecord::Jcc, &AdifOutRecord::Jcg, &AdifOutRecord::State, &AdifOutRecord::QthOut,
                   &AdifOutRecord::QslVia, &AdifOutRecord::QslSent, &AdifOutRecord::QslRcvd, &AdifOutRecord::DxccCode,
                   &AdifOutRecord::Iota, &AdifOutRecord::Comment, &AdifOutRecord::OpName, &AdifOutRecord::Grid})
        (this->*m).swap(o.*m);
    std::swap(BandFromMemo, o.BandFromMemo);
}

void AppendAdifField(std::string& out, std::string_view name, std::string_view value) {
    // The length is CP932 bytes: a full-width character counts 2.
    char len[24];
    const std::size_t digits = static_cast<std::size_t>(std::to_chars(len, len + sizeof len, value.size()).ptr - len);
    // One resize and plain copies instead of six appends.
    const std::size_t at = out.size();
    out.resize(at + name.size() + digits + value.size() + 3);
    char* p = out.data() + at;
    *p++ = '<';
    std::memcpy(p, name.data(), name.size());
    p += name.size();
    *p++ = ':';
    std::memcpy(p, len, digits);
    p += digits;
    *p++ = '>';
    if (!value.empty()) std::memcpy(p, value.data(), value.size());
}

std::string FormatAdifField(std::string_view name, std::string_view value) {
    std::string s;
    AppendAdifField(s, name, value);
    return s;
}

std::string FormatAdifHeader(std::string_view web, std::string_view email) {
    std::string s;
    s.append("<ADIF_VER:5>2.1.8\r\n");
    s.append("ADIF Export from Tarnwick Version ").append(kVersion).append("\r\n");
    s.append("Internet:  ").append(web).append("\r\n");
    s.append("e-mail to: ").append(email).append("\r\n");
    s.append("<EOH>\r\n");
    s.append("\r\n");
    return s;
}

void WriteAdifHeader(OutputFile& out, std::string_view web, std::string_view email) {
    out.Write(FormatAdifHeader(web, email));
}

bool PrepareAdifDateTime(AdifOutRecord& rec, std::string_view timeMode) {
    // The date without "/" must be 8 digits forming a calendar date, the time
    // without ":" must start with 4 digits forming hhmm.
    char d[8], t[4];
    std::size_t nd = 0, nt = 0;
    for (char c : rec.QsoDate) {
        if (c == '/') continue;
        if (nd == 8 || c < '0' || c > '9') return false;
        d[nd++] = c;
    }
    for (char c : rec.TimeOn) {
        if (c == ':') continue;
        if (nt == 4) break;
        if (c < '0' || c > '9') return false;
        t[nt++] = c;
    }
    if (nd != 8 || nt != 4) return false;
    auto num = [](const char* p, int n) {
        int v = 0;
        for (int k = 0; k < n; ++k) v = v * 10 + (p[k] - '0');
        return v;
    };
    const int y = num(d, 4), mo = num(d + 4, 2), dd = num(d + 6, 2), h = num(t, 2), mi = num(t + 2, 2);
    if (mo < 1 || mo > 12 || dd < 1 || h > 23 || mi > 59) return false;
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(mo)},
                                          std::chrono::day{static_cast<unsigned>(dd)}};
    if (!ymd.ok()) return false;
    // "J" (4A) may be the second byte of a double-byte character: a text with
    // such characters is searched character by character.
    const auto j = rec.TimeOn.find('J');
    const bool jst = j != std::string::npos && (IsAsciiText(rec.TimeOn) || InStr(rec.TimeOn, "J") > 0);
    if (timeMode == "ALL_U" && jst) {
        const auto moment = MakeQsoMoment(ymd, h, mi);
        if (!moment) return false;
        const QsoMinutes u = ShiftJstToUtc(*moment);
        rec.QsoDate = FormatYyyymmdd(DateOf(u));
        rec.TimeOn = FormatHhmm(u);
        return true;
    }
    rec.QsoDate.assign(d, 8);
    rec.TimeOn.assign(t, 4);
    return true;
}

void AppendH2lRecord(std::string& out, const AdifOutRecord& r) {
    AppendLineStart(out, r);
    Field(out, " ", "RST_RCVD", r.MyRst);
    AppendCodes(out, r);
    AppendState(out, r);
    if (!r.QthOut.empty()) {
        Field(out, " ", "QTH", r.QthOut);
        out.push_back(' ');
    }
    out.append("\r\n");

    if (!r.QslVia.empty()) {
        AppendAdifField(out, "QSL_VIA", r.QslVia);
        out.append(" <QSL_SENT:1>").append(r.QslSent);
    } else {
        out.append("<QSL_SENT:1>").append(r.QslSent);
    }
    out.append(" <QSL_RCVD:1>").append(r.QslRcvd);
    if (!TrimmedEmpty(r.DxccCode) && r.DxccCode != "0") Field(out, " ", "DXCC", r.DxccCode);
    if (!r.Iota.empty()) Field(out, " ", "IOTA", r.Iota);
    if (!r.Comment.empty()) Field(out, "", "COMMENT", TrimView(r.Comment));
    if (!TrimmedEmpty(r.OpName)) Field(out, " ", "NAME", TrimView(r.OpName));
    if (!TrimmedEmpty(r.Grid)) Field(out, " ", "GRIDSQUARE", r.Grid);
    out.append(" <EOR>\r\n");
    out.append("\r\n");
}

void AppendEqslRecord(std::string& out, const AdifOutRecord& r) {
    AppendLineStart(out, r);
    AppendCodes(out, r);
    const std::string_view comment = TrimView(r.Comment);
    if (!comment.empty()) {
        out.append("\r\n");
        AppendAdifField(out, "COMMENT", comment);
    }
    out.push_back(' ');
    AppendState(out, r);
    out.append(" <EOR>\r\n");
    out.append("\r\n");
}

std::string FormatH2lRecord(const AdifOutRecord& rec) {
    std::string s;
    AppendH2lRecord(s, rec);
    return s;
}

std::string FormatEqslRecord(const AdifOutRecord& rec) {
    std::string s;
    AppendEqslRecord(s, rec);
    return s;
}

}  // namespace tw
