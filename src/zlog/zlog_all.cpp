#include "zlog/zlog_all.h"

#include <algorithm>
#include <cstring>

#include "app/ansi.h"
#include "app/version.h"
#include "zlog/zlog_calendar.h"
#include "zlog/zlog_freq.h"

namespace tw {

namespace {

// Writes the value at `out`, cut to `width` bytes at a character boundary
// and padded with spaces; the end of the column.
char* PutColumn(char* out, std::string_view v, std::size_t width) {
    const std::string_view cut = v.size() <= width ? v : LeftBytesWholeView(v, width);
    if (!cut.empty()) std::memcpy(out, cut.data(), cut.size());
    std::memset(out + cut.size(), ' ', width - cut.size());
    return out + width;
}

// Appends the memo: operator, TX#, comment (unless it is the received
// number) and the kHz text, trimmed.
void AppendMemo(std::string& l, const ZLogAllQso& q, std::string_view khz) {
    const std::size_t start = l.size();
    if (const std::string_view op = TrimView(q.op); !op.empty()) {
        l.append("%%").append(op).append("%% ");
        if (l.size() - start > 19) l.resize(start + LeftBytesWholeView(std::string_view(l).substr(start), 19).size());
        l.append(start + 19 - l.size(), ' ');
    }
    if (const std::string_view tx = TrimView(q.radioNr); !tx.empty()) l.append("TX#").append(tx).append("  ");
    if (q.nrRcvd != q.comment) l += q.comment;
    if (!khz.empty()) l.append("(").append(khz).append(") ");
    while (l.size() > start && l.back() == ' ') l.pop_back();
    std::size_t lead = start;
    while (lead < l.size() && l[lead] == ' ') ++lead;
    l.erase(start, lead - start);
}

// Bytes `from` (1-based) through `to` of a line, trimmed; empty past its end.
std::string Column(std::string_view line, std::size_t from, std::size_t to) {
    if (line.size() < from) return {};
    return Trim(AnsiMidB(line, static_cast<std::int64_t>(from), static_cast<std::int64_t>(to - from + 1)));
}

}  // namespace

std::string FormatZLogAllHeader(bool jst) {
    return std::string("zLog for Windows [ ALL ") + (jst ? "JST" : "UTC") + " ]  by Tarnwick.exe ver " +
           kVersion;
}

bool IsZLogAllHeader(std::string_view firstLine) { return InStr(firstLine, "zLog for Windows") > 0; }

ZLogAllHeaderZone ZLogAllHeaderZoneOf(std::string_view firstLine) {
    if (InStr(firstLine, "[ ALL JST ]") > 0) return ZLogAllHeaderZone::Jst;
    if (InStr(firstLine, "[ ALL UTC ]") > 0) return ZLogAllHeaderZone::Utc;
    return ZLogAllHeaderZone::None;
}

ZLogAllLine FormatZLogAllLine(const ZLogAllQso& q, bool jst) {
    ZLogAllLine out;
    FormatZLogAllLine(q, jst, out);
    return out;
}

void FormatZLogAllLine(const ZLogAllQso& q, bool jst, ZLogAllLine& out) {
    std::string& l = out.text;
    l.resize(kZLogAllMemoStart);  // the fixed columns, then the memo
    char* p = l.data();
    out.when = ParseZDateTime(q.date, q.time);
    if (out.when) {
        if (jst) *out.when = AddMinutes(*out.when, 9 * 60);
        if (!PutDateSlash4(p, *out.when)) PutColumn(p, FormatDateSlash4(*out.when), 10);
        if (!PutTimeColon(p + 11, *out.when)) PutColumn(p + 11, FormatTimeColon(*out.when), 5);
    } else {
        PutColumn(p, q.date, 10);
        PutColumn(p + 11, q.time, 5);
    }
    p[10] = p[16] = ' ';
    p = PutColumn(p + 17, q.call, 13);
    p = PutColumn(p, q.rstSent, 4);
    p = PutColumn(p, q.nrSent, 8);
    p = PutColumn(p, q.rstRcvd, 4);
    p = PutColumn(p, q.nrRcvd, 8);
    p = PutColumn(p, "-     -", 12);
    out.band = BandFromFrequency(q.freqMHz, q.bandName);
    p = PutColumn(p, out.band, 5);
    p = PutColumn(p, q.mode, 5);
    PutColumn(p, q.points, 3);
    const std::string_view freq = TrimView(q.freqMHz);
    out.khz.clear();
    if (!freq.empty()) out.khz = FreqToKhzText(freq);
    AppendMemo(l, q, out.khz);
}

namespace {

// The fields by `column(from, to)` (the trimmed bytes `from` through `to`)
// and `cut` (characters 3-10 of the date column).
template <class Column, class Cut>
void FillFields(ZLogAllFields& f, std::size_t lineSize, Column&& column, Cut&& cut) {
    f.date = cut(column(1, 10));
    f.time = column(12, 16);
    f.call = column(18, 30);
    f.rstSent = column(31, 34);
    f.rstRcvd = column(43, 46);
    f.band = column(67, 71);
    f.mode = column(72, 76);
    f.memo = column(80, std::max<std::size_t>(80, lineSize));
}

}  // namespace

ZLogAllFields ParseZLogAllLine(std::string_view line) {
    ZLogAllFields f;
    ParseZLogAllLine(line, f);
    return f;
}

void ParseZLogAllLine(std::string_view line, ZLogAllFields& f) {
    if (IsAsciiText(line)) {  // bytes are characters: every cut is a view of the line
        FillFields(
            f, line.size(),
            [&](std::size_t from, std::size_t to) {
                return line.size() < from ? std::string_view() : TrimView(line.substr(from - 1, to - from + 1));
            },
            [](std::string_view date) { return date.size() < 3 ? std::string_view() : date.substr(2, 8); });
        return;
    }
    FillFields(
        f, line.size(), [&](std::size_t from, std::size_t to) { return Column(line, from, to); },
        [](const std::string& date) { return AnsiMidB(date, 3, 8); });
}

}  // namespace tw
