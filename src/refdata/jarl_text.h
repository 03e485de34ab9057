// The small text rules shared by the league list build and the start-up check.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

struct JarlLine {
    std::string text;
    std::int64_t no;  // 1-based line number in the normalised list
};

// The list's lines after normalising: a line ends at CR or CR LF, and a lone
// LF inside a line starts a new line as well (it becomes CR LF).
std::vector<JarlLine> NormaliseLines(std::string_view bytes);

// Two spaces become one, eleven times over, the line is trimmed and split at
// single spaces into words.
std::vector<std::string> CollapseWords(std::string_view line);

// The list date of a title line ("ＪＣＣリスト" / "ＪＣＧリスト"): two spaces
// become one eleven times (no trimming), the second part at single spaces.
std::optional<std::string> ListDateOf(std::string_view line);

// The date the build takes from a whole downloaded list (CP932 bytes): for the
// city list from the lines after its column header, for the county list from
// every line; the last title line wins. Empty when there is none.
std::string CityListDate(std::string_view bytes);
std::string CountyListDate(std::string_view bytes);

// Suffix after a prefecture's name by its two-character number: none for
// "01", "都" for "10", "府" for "22" and "25", "県" for every other (CP932).
const std::string& PrefectureSuffix(std::string_view number);

}  // namespace tw
