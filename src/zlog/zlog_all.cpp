#include "zlog/zlog_all.h"

#include <algorithm>

#include "app/ansi.h"
#include "app/version.h"
#include "zlog/zlog_calendar.h"
#include "zlog/zlog_freq.h"

namespace tw {

namespace {

// Appends the value cut to `width` bytes at a character boundary and padded
// with spaces.
void AppendPadded(std::string& out, std::string_view v, std::size_t width) {
    if (v.size() <= width) {
        out.append(v);
        out.append(width - v.size(), ' ');
        return;
    }
    const std::string cut = LeftBytesWhole(v, width);
    out.append(cut);
    out.append(width - cut.size(), ' ');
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
    out.dateValid = true;
    if (auto t = ParseZDateTime(q.date, q.time)) {
        const ZDateTime shown = jst ? AddMinutes(*t, 9 * 60) : *t;
        out.date = FormatDateSlash4(shown);
        out.time = FormatTimeColon(shown);
    } else {
        out.date = q.date;
        out.time = q.time;
        out.dateValid = false;
    }
    out.band = BandFromFrequency(q.freqMHz, q.bandName);
    const std::string_view freq = TrimView(q.freqMHz);
    out.khz.clear();
    if (!freq.empty()) out.khz = FreqToKhzText(freq);

    std::string& memo = out.memo;
    memo.clear();
    if (const std::string_view op = TrimView(q.op); !op.empty()) {
        std::string tag = "%%";
        tag.append(op).append("%% ");
        AppendPadded(memo, tag, 19);
    }
    if (const std::string_view tx = TrimView(q.radioNr); !tx.empty()) memo.append("TX#").append(tx).append("  ");
    if (q.nrRcvd != q.comment) memo += q.comment;
    if (!out.khz.empty()) memo.append("(").append(out.khz).append(") ");
    if (const std::string_view t = TrimView(memo); t.size() != memo.size()) memo = std::string(t);

    std::string& l = out.text;
    l.clear();
    AppendPadded(l, out.date, 10);
    l += ' ';
    AppendPadded(l, out.time, 5);
    l += ' ';
    AppendPadded(l, q.call, 13);
    AppendPadded(l, q.rstSent, 4);
    AppendPadded(l, q.nrSent, 8);
    AppendPadded(l, q.rstRcvd, 4);
    AppendPadded(l, q.nrRcvd, 8);
    l += "-     -     ";
    AppendPadded(l, out.band, 5);
    AppendPadded(l, q.mode, 5);
    AppendPadded(l, q.points, 3);
    l += out.memo;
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
