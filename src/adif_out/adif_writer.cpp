#include "adif_out/adif_writer.h"

#include <charconv>
#include <cstring>

#include "adif_out/date_time.h"
#include "app/ansi.h"
#include "app/text_file.h"
#include "app/version.h"

namespace tw {

namespace {

// The bytes of one record written through a pointer into room made for them
// beforehand (RecordSize bounds what a record can take), so a field costs
// plain copies and no capacity checks.
class Cursor {
public:
    explicit Cursor(char* p) : p_(p) {}
    char* end() const { return p_; }
    void Put(std::string_view s) {
        if (!s.empty()) std::memcpy(p_, s.data(), s.size());
        p_ += s.size();
    }
    void Put(char c) { *p_++ = c; }
    // `open` ("<NAME:") + the value's byte length + ">" + the value. The
    // length is CP932 bytes: a full-width character counts 2.
    void Field(std::string_view open, std::string_view value) {
        Put(open);
        const std::size_t n = value.size();
        if (n < 10) {
            Put(static_cast<char>('0' + n));
        } else if (n < 100) {
            Put(static_cast<char>('0' + n / 10));
            Put(static_cast<char>('0' + n % 10));
        } else {
            p_ = std::to_chars(p_, p_ + 20, n).ptr;
        }
        Put('>');
        Put(value);
    }

private:
    char* p_;
};

// The most bytes a record can take: its values, and at most this much of
// tags, lengths and separators.
constexpr std::size_t kRecordFrame = 512;

std::size_t RecordSize(const AdifOutRecord& r) {
    std::size_t n = kRecordFrame;
    for (const std::string_view f : {r.CallOut, std::string_view(r.QsoDate), std::string_view(r.TimeOn), r.Mode,
                                     r.Band, r.Freq, r.HisRst, r.MyRst, std::string_view(r.Jcc),
                                     std::string_view(r.Jcg), std::string_view(r.State), std::string_view(r.QthOut),
                                     std::string_view(r.QslVia), r.QslSent, r.QslRcvd, r.DxccCode,
                                     std::string_view(r.Iota), std::string_view(r.Comment),
                                     std::string_view(r.OpName), r.Grid})
        n += f.size();
    return n;
}

// Appends what `write` puts through a Cursor, in room of RecordSize(r).
template <class Write>
void AppendRecord(std::string& out, const AdifOutRecord& r, Write&& write) {
    const std::size_t at = out.size();
    out.resize(at + RecordSize(r));
    Cursor c(out.data() + at);
    write(c);
    out.resize(static_cast<std::size_t>(c.end() - out.data()));
}

bool TrimmedEmpty(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Items 1 to 7 of the first line, shared by both layouts.
void PutLineStart(Cursor& c, const AdifOutRecord& r) {
    c.Field("<CALL:", r.CallOut);
    c.Put(" <QSO_DATE:8:d>");
    c.Put(r.QsoDate);
    c.Put(" <TIME_ON:4>");
    c.Put(r.TimeOn);
    c.Field(" <MODE:", r.Mode);
    c.Field(" <BAND:", r.Band);
    // No FREQ at all rather than an empty one: a band-memo band, a band-only
    // frequency left out by the mapping, or no frequency logged.
    if (!r.BandFromMemo && !TrimmedEmpty(r.Freq)) c.Field(" <FREQ:", TrimView(r.Freq));
    c.Field(" <RST_SENT:", r.HisRst);
}

void PutCodes(Cursor& c, const AdifOutRecord& r) {
    if (!TrimmedEmpty(r.Jcc)) {
        c.Field(" <JCC:", r.Jcc);
        c.Put(' ');
    }
    if (!TrimmedEmpty(r.Jcg)) {
        c.Field(" <JCG:", r.Jcg);
        c.Put(' ');
    }
}

void PutState(Cursor& c, const AdifOutRecord& r) {
    if (!r.State.empty()) {
        c.Put(" <STATE:2>");
        c.Put(r.State);
    }
}

}  // namespace

void AdifOutRecord::Clear() {
    for (std::string* f : {&QsoDate, &TimeOn, &Jcc, &Jcg, &State, &QthOut, &QslVia, &Iota, &Comment, &OpName})
        f->clear();
    CallOut = Mode = Band = Freq = HisRst = MyRst = DxccCode = Grid = {};
    BandFromMemo = false;
    QslSent = QslRcvd = "N";
}

void AppendAdifField(std::string& out, std::string_view name, std::string_view value) {
    std::string open("<");
    open.append(name).push_back(':');
    const std::size_t at = out.size();
    out.resize(at + open.size() + 24 + value.size());
    Cursor c(out.data() + at);
    c.Field(open, value);
    out.resize(static_cast<std::size_t>(c.end() - out.data()));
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
    int y = num(d, 4), mo = num(d + 4, 2), dd = num(d + 6, 2), h = num(t, 2);
    const int mi = num(t + 2, 2);
    if (mo < 1 || mo > 12 || dd < 1 || dd > DaysInMonth(y, mo) || h > 23 || mi > 59) return false;
    // "J" (4A) may be the second byte of a double-byte character: a text with
    // such characters is searched character by character.
    const auto j = rec.TimeOn.find('J');
    const bool jst = j != std::string::npos && (IsAsciiText(rec.TimeOn) || InStr(rec.TimeOn, "J") > 0);
    if (timeMode == "ALL_U" && jst) {
        ShiftJstToUtc(y, mo, dd, h);
        rec.QsoDate.clear();
        AppendYyyymmdd(rec.QsoDate, y, mo, dd);
        rec.TimeOn.clear();
        AppendHhmm(rec.TimeOn, h, mi);
        return true;
    }
    rec.QsoDate.assign(d, 8);
    rec.TimeOn.assign(t, 4);
    return true;
}

void AppendH2lRecord(std::string& out, const AdifOutRecord& r) {
    AppendRecord(out, r, [&](Cursor& c) {
        PutLineStart(c, r);
        c.Field(" <RST_RCVD:", r.MyRst);
        PutCodes(c, r);
        PutState(c, r);
        if (!r.QthOut.empty()) {
            c.Field(" <QTH:", r.QthOut);
            c.Put(' ');
        }
        c.Put("\r\n");

        if (!r.QslVia.empty()) {
            c.Field("<QSL_VIA:", r.QslVia);
            c.Put(' ');
        }
        c.Put("<QSL_SENT:1>");
        c.Put(r.QslSent);
        c.Put(" <QSL_RCVD:1>");
        c.Put(r.QslRcvd);
        if (!TrimmedEmpty(r.DxccCode) && r.DxccCode != "0") c.Field(" <DXCC:", r.DxccCode);
        if (!r.Iota.empty()) c.Field(" <IOTA:", r.Iota);
        if (!r.Comment.empty()) c.Field("<COMMENT:", TrimView(r.Comment));
        if (!TrimmedEmpty(r.OpName)) c.Field(" <NAME:", TrimView(r.OpName));
        if (!TrimmedEmpty(r.Grid)) c.Field(" <GRIDSQUARE:", r.Grid);
        c.Put(" <EOR>\r\n\r\n");
    });
}

void AppendEqslRecord(std::string& out, const AdifOutRecord& r) {
    AppendRecord(out, r, [&](Cursor& c) {
        PutLineStart(c, r);
        PutCodes(c, r);
        const std::string_view comment = TrimView(r.Comment);
        if (!comment.empty()) {
            c.Put("\r\n");
            c.Field("<COMMENT:", comment);
        }
        c.Put(' ');
        PutState(c, r);
        c.Put(" <EOR>\r\n\r\n");
    });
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
