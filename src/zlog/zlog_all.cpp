#include "zlog/zlog_all.h"

#include "app/ansi.h"
#include "app/version.h"
#include "zlog/zlog_calendar.h"
#include "zlog/zlog_freq.h"

namespace tw {

namespace {

// The value cut to `width` bytes at a character boundary and padded with spaces.
std::string Pad(std::string_view v, std::size_t width) {
    std::string s = LeftBytesWhole(v, width);
    s.append(width - s.size(), ' ');
    return s;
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
    out.date = q.date;
    out.time = q.time;
    if (auto t = ParseZDateTime(q.date, q.time)) {
        const ZDateTime shown = jst ? AddMinutes(*t, 9 * 60) : *t;
        out.date = FormatDateSlash4(shown);
        out.time = FormatTimeColon(shown);
    } else {
        out.dateValid = false;
    }
    out.band = BandFromFrequency(q.freqMHz, q.bandName);
    const std::string freq = Trim(q.freqMHz);
    if (!freq.empty()) out.khz = FreqToKhzText(freq);

    std::string memo;
    if (const std::string op = Trim(q.op); !op.empty()) memo = Pad("%%" + op + "%% ", 19);
    if (const std::string tx = Trim(q.radioNr); !tx.empty()) memo += "TX#" + tx + "  ";
    if (q.nrRcvd != q.comment) memo += q.comment;
    if (!out.khz.empty()) memo += "(" + out.khz + ") ";
    out.memo = Trim(memo);

    std::string& l = out.text;
    l = Pad(out.date, 10) + " " + Pad(out.time, 5) + " ";
    l += Pad(q.call, 13) + Pad(q.rstSent, 4) + Pad(q.nrSent, 8) + Pad(q.rstRcvd, 4) + Pad(q.nrRcvd, 8);
    l += "-     -     ";
    l += Pad(out.band, 5) + Pad(q.mode, 5) + Pad(q.points, 3);
    l += out.memo;
    return out;
}

ZLogAllFields ParseZLogAllLine(std::string_view line) {
    ZLogAllFields f;
    const std::string date = Column(line, 1, 10);
    f.date = AnsiMidB(date, 3, 8);
    f.time = Column(line, 12, 16);
    f.call = Column(line, 18, 30);
    f.rstSent = Column(line, 31, 34);
    f.rstRcvd = Column(line, 43, 46);
    f.band = Column(line, 67, 71);
    f.mode = Column(line, 72, 76);
    f.memo = line.size() >= 80 ? Trim(AnsiMidB(line, 80)) : std::string();
    return f;
}

}  // namespace tw
