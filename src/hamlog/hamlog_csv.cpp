/*
 * Reads and writes HAMLOG CSV rows. ParseRow frames the values for the readers, which differ only
 * in where they put them: a vector, a HamlogRecord, or the views of HamlogValues. Those views
 * point into the row or the spill record, so both must outlive them unchanged. Writing goes
 * through AppendRow, which turns double quotes inside values into apostrophes, so a written row
 * needs no doubled quotes. Two tables of member pointers give the columns their order for both
 * directions.
 */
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

// `k` is not checked and must be below kHamlogColumnCount; 0 is Call and 14 is dx_flag.
std::string& HamlogRecord::Value(std::size_t k) { return this->*kColumns[k]; }
const std::string& HamlogRecord::Value(std::size_t k) const { return this->*kColumns[k]; }

void HamlogRecord::Clear() {
    for (auto m : kColumns) (this->*m).clear();
}

namespace {

// Parses one row. A value that is one run of the row's bytes is handed to
// `take(k, view)`; any other is built in the string `build(k)` gives
// (assigned in place, so a reused string keeps its capacity) and then handed
// over as a view of it. Returns the number of values.
template <class Take, class Build>
std::size_t ParseRow(std::string_view row, Take&& take, Build&& build) {
    const std::size_t n = row.size();
    std::size_t i = 0, k = 0;
    for (;;) {
        // Only a quote in the first byte opens a quoted value; in ab"c the quote is plain text.
        if (i < n && row[i] == '"') {
            ++i;
            std::size_t q = row.find('"', i);
            // A quote closes the value only before a comma or at the end of the row. The order of
            // the tests matters: row[q + 1] is read only once q is known to be found and not last.
            if (q == std::string_view::npos || q + 1 == n || row[q + 1] == ',') {
                // No double quote inside (an unclosed value is the rest of the row).
                const std::size_t stop = q == std::string_view::npos ? n : q;
                take(k, row.substr(i, stop - i));
                i = q == std::string_view::npos ? n : q + 1;
            } else {
                // Example: for "a""b",c the first quote found is at 2, and another follows it. "a"
                // and one quote are appended, i goes to 4, the quote at 5 stands before a comma,
                // and the value is a"b.
                std::string& v = build(k);
                v.clear();
                for (;;) {
                    if (q == std::string_view::npos) {  // unclosed: the rest of the row
                        v.append(row.substr(i));
                        i = n;
                        break;
                    }
                    v.append(row.substr(i, q - i));
                    if (q + 1 == n || row[q + 1] == ',') {  // closing quote
                        i = q + 1;
                        break;
                    }
                    v.push_back('"');
                    // A lone quote inside the value is kept as well; only the step past it
                    // differs.
                    i = (row[q + 1] == '"') ? q + 2 : q + 1;  // "" stands for one
                    q = row.find('"', i);
                }
                take(k, std::string_view(v));
            }
        } else {
            const std::size_t c = row.find(',', i);
            const std::size_t stop = (c == std::string_view::npos) ? n : c;
            take(k, row.substr(i, stop - i));
            i = stop;
        }
        ++k;
        // Here `i` is at a comma or at the end. The row a, gives two values, the second empty,
        // because the comma is stepped over before the loop looks again; an empty row gives one
        // empty value.
        if (i >= n) break;
        ++i;  // the comma
    }
    return k;
}

// A "yyyy/mm/dd" date as "yy/mm/dd"; any other text as it is.
std::string_view NormalizedDate(std::string_view date) {
    // "2024/05/17" becomes "24/05/17". The result is a view of the same bytes, so it lives no
    // longer than `date`.
    if (date.size() == 10 && date[4] == '/' && date[7] == '/' && IsDigit(date[0]) && IsDigit(date[1]) &&
        IsDigit(date[2]) && IsDigit(date[3]))
        return date.substr(2);
    return date;
}

constexpr std::string_view HamlogValues::*kViews[kHamlogValueCount] = {
    &HamlogValues::Call,  &HamlogValues::Date, &HamlogValues::Time,  &HamlogValues::HisRST,
    &HamlogValues::MyRST, &HamlogValues::Freq, &HamlogValues::Mode,  &HamlogValues::Code,
    &HamlogValues::GL,    &HamlogValues::QSL,  &HamlogValues::Name,  &HamlogValues::QTH,
    &HamlogValues::Rmks1, &HamlogValues::Rmks2};

}  // namespace

void SplitCsvRow(std::string_view row, std::vector<std::string>& values) {
    values.clear();
    ParseRow(
        row,
        [&](std::size_t k, std::string_view v) {
            values.resize(k + 1);
            // A value built in place comes back as a view of values[k] itself, and the resize
            // above is then a no-op that leaves the view valid. Equal pointers mean there is
            // nothing to copy.
            if (v.data() != values[k].data()) values[k].assign(v);
        },
        [&](std::size_t k) -> std::string& {
            values.resize(k + 1);
            return values[k];
        });
}

std::vector<std::string> SplitCsvRow(std::string_view row) {
    std::vector<std::string> v;
    SplitCsvRow(row, v);
    return v;
}

HamlogValues::HamlogValues(const HamlogRecord& r) {
    // Views, not copies: `r` must stay alive and unchanged while these values are used.
    for (std::size_t k = 0; k < kHamlogValueCount; ++k) this->*kViews[k] = r.Value(k);
}

std::string NormalizeHamlogDate(std::string_view date) { return std::string(NormalizedDate(date)); }

// `row` must not be a view of rec's own strings, which are overwritten during the parse.
std::size_t ReadHamlogCsvRow(std::string_view row, HamlogRecord& rec) {
    std::string scratch;  // the values from column 15 on are not kept
    const std::size_t n = ParseRow(
        row,
        [&](std::size_t k, std::string_view v) {
            if (k < kHamlogValueCount && v.data() != rec.Value(k).data()) rec.Value(k).assign(v);
        },
        [&](std::size_t k) -> std::string& { return k < kHamlogValueCount ? rec.Value(k) : scratch; });
    // A short row has already overwritten its first `n` columns, while the later ones, and
    // dx_flag, keep what they held. The caller has to compare the count before using the record.
    if (n < kHamlogValueCount) return n;
    rec.dx_flag.clear();
    // The size test spares dates already in the short form the making of a new string.
    if (rec.Date.size() == 10) rec.Date = NormalizeHamlogDate(rec.Date);
    return n;
}

// Values without inner quotes stay views of `row`; only those with them are built in `spill`.
// dx_flag serves as scratch space for the surplus columns, which are counted but not handed on.
// Columns missing from a short row keep their earlier views.
std::size_t ReadHamlogCsvRow(std::string_view row, HamlogValues& values, HamlogRecord& spill) {
    const std::size_t n = ParseRow(
        row,
        [&](std::size_t k, std::string_view v) {
            if (k < kHamlogValueCount) values.*kViews[k] = v;
        },
        [&](std::size_t k) -> std::string& { return k < kHamlogValueCount ? spill.Value(k) : spill.dx_flag; });
    if (n >= kHamlogValueCount) values.Date = NormalizedDate(values.Date);
    return n;
}

std::vector<std::vector<std::string>> ParseCsvText(std::string_view text, std::size_t maxColumns,
                                                   std::size_t* wideRows) {
    std::vector<std::vector<std::string>> grid;
    if (wideRows) *wideRows = 0;
    // Lines are split before quotes are looked at, so a quoted value cannot run over a line end.
    for (const auto& line : SplitLines(text)) {
        std::vector<std::string> values;
        SplitCsvRow(line, values);
        // Surplus values are dropped and the row is kept; `wideRows` counts such rows and may be
        // null.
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
            // The replacement is made in `out`, so the record keeps its quotes. One byte replaces
            // one byte, which keeps the computed size right. `changed` counts values, not quotes:
            // 5"8" adds one.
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
    // No line end is added here, unlike in AppendHamlogCsvRow.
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
    // Widths are in bytes. An HisRST of "599+" has 4, over the limit of 3, so it is cut to "599"
    // with a warning. The cut is made in `rec`, which the caller sees afterwards; columns not in
    // the table, such as Call and Code, are written at full length.
    for (const Width& w : kWidths) {
        std::string& value = rec.*w.value;
        if (AnsiLenB(value) <= w.width) continue;
        value = LeftBytesWhole(value, static_cast<std::size_t>(w.width));
        report.Warn(record, msg::L2hFieldCut(w.column, w.width));
    }
    // Comes after the cuts, so a quote that was cut away causes no warning. There is one warning
    // for the row, however many values had quotes.
    if (AppendHamlogCsvRow(out, rec) > 0) report.Warn(record, msg::L2hQuoteReplaced());
}

}  // namespace tw
