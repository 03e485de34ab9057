/*
 * Reads zLog logs, as ALL text lines or zlo/ZLOX binary records, and turns each usable QSO into
 * one ZlogRow. The two row readers, ZLogAllRows and ZloRows, differ in how they decode and in
 * where the clock comes from, but both end in BuildRow, so call splitting, time suffix and
 * frequency trimming are the same for both inputs. A line or record that gives no row is reported
 * as skipped and the reader goes on to the next one. The checks at the top give a caller the
 * format, count and zone before a reader is made. WriteIntermediateRows drains either reader into
 * the CSV file.
 */
#include "zlog/zlog_input.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "app/ansi.h"
#include "app/codec.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/text_file.h"
#include "zlog/zlo_format.h"
#include "zlog/zlog_calendar.h"
#include "zlog/zlog_freq.h"

namespace tw {

// Takes the first line through its own reader, then CountTextLines goes over the file again for
// the total, so that second pass is made only when the header matches. Without a matching header,
// zone stays None and count stays 0.
ZLogAllCheck CheckZLogAllFormat(const std::filesystem::path& file) {
    LineReader reader(file);
    std::string first;
    if (!reader.Next(first)) throw Error(msg::FileEmpty(), file);
    ZLogAllCheck c;
    if (IsZLogAllHeader(first)) {
        c.ok = true;
        c.zone = ZLogAllHeaderZoneOf(first);
        c.count = static_cast<std::int32_t>(std::min<std::int64_t>(CountTextLines(file) - 1, INT32_MAX));
    } else {
        c.zlogTxt = InStr(first, "mon day time  callsign") > 0;
    }
    return c;
}

std::int32_t CountZLogAllLines(const std::filesystem::path& file) {
    return static_cast<std::int32_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(CountTextLines(file) - 1, INT32_MAX)));
}

bool IsUtcContestName(std::string_view name) {
    static const char8_t* const kNames[] = {
        u8"ARRL 10m Contest", u8"CQ WPX Contest", u8"CQWW DX Contest", u8"All Asian DX Contest (Asia)",
        u8"ARRL International DX Contest (DX)", u8"IARU HF World Championship", u8"iota Contest",
        u8"JIDX Contest(JA)", u8"Asia Pacific Sprint", u8"WAEDC Contest", u8"クロアチアCWコンテスト",
        u8"ARI Int DXコンテスト", u8"ARRL 160m Contest W/VE", u8"CQMコンテスト (dx)", u8"CQWW160コンテスト",
        u8"ct Day", u8"EA dx", u8"HADXコンテスト (dx)", u8"Helvetia DXコンテスト", u8"HKDXコンテスト (dx)",
        u8"LZDX (dx)", u8"MARCONIコンテスト", u8"OCDX (dx)", u8"ＯＫ／ＯＭＤＸコンテスト（ＤＸ）",
        u8"ＯＫ／ＯＭＤＸコンテスト（ＥＵ）", u8"PACC (dx)", u8"RAC", u8"REFコンテスト (dx)",
        u8"RSGB 21/28 MHz (DX)", u8"RSGB 7MHz (DX)", u8"SAC (DX/outside EU)", u8"SEANETコンテスト",
        u8"SEANETコンテスト (dx)", u8"SPDXコンテスト", u8"RussianDXコンテスト", u8"URDXコンテスト (dx)", u8"WAE",
        u8"WAGコンテスト (DL)", u8"WAGコンテスト (dx)", u8"WW South America CW (SA)",
        u8"WW South America CW (DX)", u8"YO dx", u8"YU dx", u8"YVDXコンテスト (dx)",
    };
    static_assert(std::size(kNames) == 44);
    for (const char8_t* n : kNames)
        if (name == sjis(n)) return true;
    return false;
}

ZloZoneChoice SelectZoneFromContest(const std::filesystem::path& file) {
    const ZloHeaderInfo h = ReadZloContestName(file);
    ZloZoneChoice c;
    c.contestName = h.contestName;
    c.zoneWord = h.zoneWord;
    c.count = h.qsoCount;
    c.extended = h.extended;
    // These branches must agree with the ZloRows constructor, which decides again from the same
    // zone word; otherwise the zone given here and the suffix on the rows would differ.
    if (h.zoneWord == kZloZoneJst) {
        c.zone = "JST";
        c.byZoneWord = true;
    } else if (h.zoneWord != 0) {
        c.zone = "UTC";  // 32767, or another bias whose times the reader moves to UTC
        c.byZoneWord = true;
    } else {
        // Only a zone word of 0 gets here: "CQWW DX Contest" gives UTC, a name outside the table
        // or an empty one gives JST.
        c.zone = IsUtcContestName(h.contestName) ? "UTC" : "JST";
    }
    return c;
}

SplitCall SplitZLogCall(std::string_view call) {
    SplitCall s;
    // "/" is never the second byte of a double-byte character: a search by
    // bytes finds what a search by characters finds.
    if (call.find('/') == std::string_view::npos) {
        s.main = std::string(call);
        return s;
    }
    const std::int32_t slash = InStr(call, "/");
    const std::string a = Left(call, slash - 1);
    const std::string b = Replace(call, a + "/", "");
    const bool digit = b.size() == 1 && b[0] >= '0' && b[0] <= '9';
    // The longer part is taken as the call, and a tie goes to the part before the slash.
    // "JA1ABC/1" gives main "JA1ABC" and other "1"; "KH0/JA1ABC" compares 3 with 6 bytes, so main
    // is "JA1ABC", other is "KH0" and dx is set.
    if (digit || AnsiLenB(a) >= AnsiLenB(b)) {
        s.main = a;
        s.other = b;
    } else {
        s.main = b;
        s.other = a;
        s.dx = true;
    }
    return s;
}

std::string FormatZlogRow(const ZlogRow& r) {
    const std::array<const std::string*, 8> head = {&r.callMain, &r.callOther, &r.date,  &r.time, &r.hisRst,
                                                     &r.myRst,    &r.freq,      &r.mode};
    std::string line;
    auto add = [&](const std::string& v) {
        // An added value leaves at least its two quotes in the line, so the line is empty only
        // before the first value and empty values still get their commas.
        if (!line.empty()) line += ',';
        line += '"';
        line += Replace(v, "\"", "'");
        line += '"';
    };
    for (std::size_t i = 0; i < 8; ++i) add(*head[i]);
    for (int i = 0; i < 6; ++i) add({});
    add(r.rmks2);
    add(r.callAsLogged);
    return line;
}

namespace {

// The shared row steps of both readers, into `r` (whose strings keep their
// buffers from row to row).
void BuildRow(ZlogRow& r, std::string_view call, std::string_view date, std::string_view time,
              std::string_view zone, std::string_view rstSent, std::string_view rstRcvd, std::string_view freq,
              std::string_view mode) {
    SplitCall sc = SplitZLogCall(call);
    r.callMain.swap(sc.main);
    r.callOther.swap(sc.other);
    // Written for both outcomes because r is reused; otherwise the mark of one row would stay on
    // the next.
    r.rmks2.assign(sc.dx ? "$DX" : "");
    r.date.assign(date);
    // Any zone text other than "UTC" gives "J": 12:34 becomes "12:34U" or "12:34J".
    r.time.assign(time).append(zone == "UTC" ? "U" : "J");
    r.hisRst.assign(rstSent);
    r.myRst.assign(rstRcvd);
    r.freq.assign(TrimView(freq));
    r.mode.assign(mode);
    r.callAsLogged.assign(call);
}

std::string MemoOrBandFreq(std::string_view memo, std::string_view band) {
    // "(" is never the second byte of a double-byte character.
    if (memo.find('(') != std::string_view::npos) return FreqFromMemo(memo, band);
    return FreqFromBandText(band);
}

}  // namespace

ZLogAllRows::ZLogAllRows(const std::filesystem::path& in, std::string_view zone) : reader_(in), zone_(zone) {
    reader_.Next(line_);  // the header
}

bool ZLogAllLineRow(std::string_view line, std::string_view zone, std::int64_t lineNo, ZLogAllFields& f,
                    ZlogRow& row, ConvReport& report) {
    if (line.size() < kZLogAllMinLine) {
        report.Skip(lineNo, msg::ZLogLineTooShort());
        return false;
    }
    ParseZLogAllLine(line, f);
    // The fields view the current line and the frequency is a temporary, so BuildRow copies
    // everything into the row's own strings; the row stays valid after the next line is read.
    BuildRow(row, f.call, f.date, f.time, zone, f.rstSent, f.rstRcvd, MemoOrBandFreq(f.memo, f.band), f.mode);
    return true;
}

bool ZLogAllRows::Next(ZlogRow& row, std::int64_t& lineNo, ConvReport& report) {
    while (reader_.Next(line_)) {
        // Counted before the length test, so linesRead() includes the skipped lines but not the
        // header.
        ++read_;
        if (!ZLogAllLineRow(line_, zone_, reader_.lineNumber(), fields_, row, report)) continue;
        lineNo = reader_.lineNumber();
        return true;
    }
    return false;
}

ZloRows::ZloRows(const std::filesystem::path& in, std::string_view zone) : reader_(in), rowZone_(zone) {
    const ZloHeaderInfo& h = reader_.header();
    newList_ = reader_.UsesNewModeList();
    // The zone word decides where it says something; a bias other than JST's
    // moves the times to UTC.
    if (h.zoneWord == kZloZoneUtc) {
        rowZone_ = "UTC";
    } else if (h.zoneWord == kZloZoneJst) {
        rowZone_ = "JST";
    } else if (h.zoneWord != 0) {
        rowZone_ = "UTC";
        // The bias in minutes that Next() adds to each time. With -60 a stored 10:30 becomes 09:30
        // and is marked "U"; for the UTC and JST words the shift stays 0 and times go out as
        // stored.
        shift_ = h.zoneWord;
    }
}

// The position is not copied: next_ and end_ take their defaults, so this reader covers the whole
// file until Range() is called.
ZloRows::ZloRows(const std::filesystem::path& in, const ZloRows& first)
    : reader_(in), newList_(first.newList_), shift_(first.shift_), rowZone_(first.rowZone_) {}

void ZloRows::Start(ConvReport& report) {
    const ZloHeaderInfo& h = reader_.header();
    // zLog itself reads the whole records only; say what it leaves out.
    if (h.extended && h.declaredCount != h.qsoCount) report.Warn(0, msg::ZloxCountMismatch(h.declaredCount, h.qsoCount));
    if (h.partialBytes > 0 && h.qsoCount > 0) report.Skip(h.qsoCount + 1, msg::ZloPartialRecord());
}

bool ZloRows::Next(ZlogRow& row, std::int64_t& recordNo, ConvReport& report) {
    const ZloHeaderInfo& h = reader_.header();
    const std::int64_t end = end_ < 0 ? h.qsoCount + 1 : std::min(end_, h.qsoCount + 1);
    while (next_ < end) {
        // Advancing before the decode lets a skip go on to the next record and makes recordsRead()
        // count the skipped ones.
        const std::int64_t i = next_++;
        DecodeZloRecord(reader_.Record(i), h, newList_, values_);
        const ZloRecordValues& v = values_;
        std::optional<ZDateTime> t = v.time;
        // The shift comes before the year test, so the test sees the date that is written:
        // 2031-01-01 00:30 with a bias of -60 becomes 2030-12-31 23:30 and is kept.
        if (t && shift_) t = AddMinutes(*t, shift_);
        // The rows carry two-digit years (1931-2030); anything else, such as
        // the zero bytes of an empty record (1899-12-30), is no QSO date.
        if (!t || t->year < 1931 || t->year > 2030) {
            report.Skip(i, msg::ZloBadDateTime());
            continue;
        }
        std::string freq;
        if (h.extended && !v.freqKhz.empty()) {
            freq = KhzTextToMHz(v.freqKhz).value_or(std::string());
            if (freq.empty()) freq = FreqFromBandText(v.band);
        } else if (h.extended) {
            freq = FreqFromBandText(v.band);  // a ZLOX memo is plain text
        } else {
            freq = MemoOrBandFreq(v.memo, v.band);
        }
        BuildRow(row, v.call, FormatDateSlash2(*t), FormatTimeColon(*t), rowZone_, v.rstSent, v.rstRcvd, freq, v.mode);
        recordNo = i;
        return true;
    }
    return false;
}

namespace {

// The rows of a zLog reader written as the intermediate CSV (for tests and
// the fuzzers; the conversions feed the record loop directly).
template <class Rows>
ConvCounts WriteIntermediateRows(Rows& rows, const std::filesystem::path& out, Progress& progress,
                                 ConvReport& report, std::vector<std::int64_t>* sourceNumbers) {
    ConvCounts counts;
    OutputFile file(out);
    ZlogRow row;
    std::int64_t sourceNo = 0;
    while (rows.Next(row, sourceNo, report)) {
        file.WriteLine(FormatZlogRow(row));
        ++counts.converted;
        // Pushed once per written row, so entry k belongs to row k even when source lines were
        // skipped.
        if (sourceNumbers) sourceNumbers->push_back(sourceNo);
        progress.setValue(sourceNo);
    }
    file.Commit();
    return counts;
}

}  // namespace

ConvCounts ZLogAllToIntermediate(const std::filesystem::path& in, std::string_view zone,
                                 const std::filesystem::path& out, Progress& progress, ConvReport& report,
                                 std::vector<std::int64_t>* sourceNumbers) {
    progress.setMaximum(CountZLogAllLines(in) + 1);
    progress.setValue(0);
    ZLogAllRows rows(in, zone);
    ConvCounts counts = WriteIntermediateRows(rows, out, progress, report, sourceNumbers);
    // Read after the loop has drained the rows; input minus converted is then the number of lines
    // skipped.
    counts.input = rows.linesRead();
    return counts;
}

ConvCounts ZloToIntermediate(const std::filesystem::path& in, std::string_view zone,
                             const std::filesystem::path& out, Progress& progress, ConvReport& report,
                             std::vector<std::int64_t>* sourceNumbers) {
    ZloRows rows(in, zone);
    progress.setMaximum(rows.qsoCount() + 1);
    progress.setValue(0);
    rows.Start(report);
    ConvCounts counts = WriteIntermediateRows(rows, out, progress, report, sourceNumbers);
    counts.input = rows.recordsRead();
    return counts;
}

}  // namespace tw
