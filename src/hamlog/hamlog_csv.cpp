#include "hamlog/hamlog_csv.h"

#include <algorithm>
#include <cstring>

#include "app/ansi.h"
#include "app/conv_report.h"
#include "app/messages.h"
#include "app/text_file.h"

namespace tw {

namespace {

// Column k of a record. Double quote (22) and comma (2C) never occur as the
// second byte of a CP932 double-byte character (those are 40-7E and 80-FC),
// so the row framing below may look at single bytes.
constexpr std::string HamlogRecord::*kColumns[kHamlogColumnCount] = {
    &HamlogRecord::Call,  &HamlogRecord::Date, &HamlogRecord::Time,  &HamlogRecord::HisRST,
    &HamlogRecord::MyRST, &HamlogRecord::Freq, &HamlogRecord::Mode,  &HamlogRecord::Code,
    &HamlogRecord::GL,    &HamlogRecord::QSL,  &HamlogRecord::Name,  &HamlogRecord::QTH,
    &HamlogRecord::Rmks1, &HamlogRecord::Rmks2, &HamlogRecord::dx_flag};

}  // namespace

std::string& HamlogRecord::Value(std::size_t k) { return this->*kColumns[k]; }
const std::string& HamlogRecord::Value(std::size_t k) const { return this->*kColumns[k]; }

void HamlogRecord::Clear() {
    for (auto m : kColumns) (this->*m).clear();
}

namespace {

// Parses one row, handing each value to the string `target(k)` returns
// (assigned in place, so a reused string keeps its capacity; nullptr drops
// the value). Returns the number of values.
template <class Target>
std::size_t ParseRow(std::string_view row, Target&& target) {
    const std::size_t n = row.size();
    std::size_t i = 0, k = 0;
    for (;;) {
        std::string* v = target(k);
        if (v) v->clear();
        if (i < n && row[i] == '"') {
            ++i;
            for (;;) {
                const std::size_t q = row.find('"', i);
                if (q == std::string_view::npos) {  // unclosed: the rest of the row
                    if (v) v->append(row.substr(i));
                    i = n;
                    break;
                }
                if (v) v->append(row.substr(i, q - i));
                if (q + 1 == n || row[q + 1] == ',') {  // closing quote
                    i = q + 1;
                    break;
                }
                if (v) v->push_back('"');
                i = (row[q + 1] == '"') ? q + 2 : q + 1;  // "" stands for one
            }
        } else {
            const std::size_t c = row.find(',', i);
            const std::size_t stop = (c == std::string_view::npos) ? n : c;
            if (v) v->assign(row.substr(i, stop - i));
            i = stop;
        }
        ++k;
        if (i >= n) break;
        ++i;  // the comma
    }
    return k;
}

}  // namespace

void SplitCsvRow(std::string_view row, std::vector<std::string>& values) {
    values.clear();
    ParseRow(row, [&](std::size_t k) {
        values.resize(k + 1);
        return &values[k];
    });
}

std::vector<std::string> SplitCsvRow(std::string_view row) {
    std::vector<std::string> v;
    SplitCsvRow(row, v);
    return v;
}

std::string NormalizeHamlogDate(std::string_view date) {
    if (date.size() == 10 && date[4] == '/' && date[7] == '/' && IsDigit(date[0]) && IsDigit(date[1]) &&
        IsDigit(date[2]) && IsDigit(date[3]))
        return std::string(date.substr(2));
    return std::string(date);
}

std::size_t ReadHamlogCsvRow(std::string_view row, HamlogRecord& rec) {
    const std::size_t n = ParseRow(row, [&](std::size_t k) -> std::string* {
        return k < kHamlogValueCount ? &rec.Value(k) : nullptr;
    });
    if (n < kHamlogValueCount) return n;
    rec.dx_flag.clear();
    if (rec.Date.size() == 10) rec.Date = NormalizeHamlogDate(rec.Date);
    return n;
}

std::vector<std::vector<std::string>> ParseCsvText(std::string_view text, std::size_t maxColumns,
                                                   std::size_t* wideRows) {
    std::vector<std::vector<std::string>> grid;
    if (wideRows) *wideRows = 0;
    for (const auto& line : SplitLines(text)) {
        std::vector<std::string> values;
        SplitCsvRow(line, values);
        if (values.size() > maxColumns) {
            values.resize(maxColumns);
            if (wideRows) ++*wideRows;
        }
        grid.push_back(std::move(values));
    }
    return grid;
}

namespace {

std::size_t AppendRow(std::string& out, const HamlogRecord& rec) {
    // The row's size is known: made in one piece at the end of `out`.
    std::size_t size = 3 * kHamlogColumnCount - 1;  // the quotes and commas
    for (std::size_t k = 0; k < kHamlogColumnCount; ++k) size += rec.Value(k).size();
    const std::size_t start = out.size();
    out.resize(start + size);
    char* p = out.data() + start;
    std::size_t changed = 0;
    for (std::size_t k = 0; k < kHamlogColumnCount; ++k) {
        if (k) *p++ = ',';
        *p++ = '"';
        const std::string& v = rec.Value(k);
        if (!v.empty()) {
            std::memcpy(p, v.data(), v.size());
            if (std::memchr(p, '"', v.size())) {
                ++changed;
                std::replace(p, p + v.size(), '"', '\'');
            }
            p += v.size();
        }
        *p++ = '"';
    }
    return changed;
}

}  // namespace

std::string FormatHamlogCsvRow(const HamlogRecord& rec, std::size_t* changedValues) {
    std::string out;
    const std::size_t changed = AppendRow(out, rec);
    if (changedValues) *changedValues = changed;
    return out;
}

std::size_t AppendHamlogCsvRow(std::string& out, const HamlogRecord& rec) {
    const std::size_t changed = AppendRow(out, rec);
    out.append("\r\n");
    return changed;
}

std::size_t WriteHamlogCsvRow(OutputFile& out, const HamlogRecord& rec) {
    std::string line;
    const std::size_t changed = AppendHamlogCsvRow(line, rec);
    out.Write(line);
    return changed;
}

void AppendImportedHamlogCsvRow(std::string& out, HamlogRecord& rec, std::int64_t record, ConvReport& report) {
    struct Width {
        std::string HamlogRecord::*value;
        const char* column;
        int width;
    };
    static constexpr Width kWidths[] = {
        {&HamlogRecord::HisRST, "HisRST", 3}, {&HamlogRecord::MyRST, "MyRST", 3}, {&HamlogRecord::Freq, "Freq", 7},
        {&HamlogRecord::Mode, "Mode", 4},     {&HamlogRecord::GL, "GL", 6},        {&HamlogRecord::Name, "Name", 12},
        {&HamlogRecord::QTH, "QTH", 28},      {&HamlogRecord::Rmks1, "Rmks1", 54}, {&HamlogRecord::Rmks2, "Rmks2", 54}};
    for (const Width& w : kWidths) {
        std::string& value = rec.*w.value;
        if (AnsiLenB(value) <= w.width) continue;
        value = LeftBytesWhole(value, static_cast<std::size_t>(w.width));
        report.Warn(record, msg::L2hFieldCut(w.column, w.width));
    }
    if (AppendHamlogCsvRow(out, rec) > 0) report.Warn(record, msg::L2hQuoteReplaced());
}

}  // namespace tw
