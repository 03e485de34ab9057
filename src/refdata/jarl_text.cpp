/*
 * Cuts downloaded list text into numbered lines and words, and picks the list date out of it.
 * CityListDate and CountyListDate both normalise the bytes first and then let DateFromLines search
 * for title lines; they differ in the title sought and the line where the search starts.
 */
#include "refdata/jarl_text.h"

#include "app/ansi.h"
#include "app/codec.h"
#include "refdata/jarl_lists.h"

namespace tw {
namespace {

std::string CollapseSpaces(std::string_view line, bool trim) {
    std::string s(line);
    // One pass isn't enough for longer runs: four spaces become two, then one.
    for (int i = 0; i < 11; ++i) {
        s = Replace(s, "  ", " ");
        if (trim) s = Trim(s);
    }
    return s;
}

std::string DateFromLines(const std::vector<JarlLine>& lines, std::size_t from, const std::string& title) {
    std::string date;
    for (std::size_t i = from; i < lines.size(); ++i)
        if (InStr(lines[i].text, title) > 0)
            if (auto d = ListDateOf(lines[i].text)) date = *d;
    return date;
}

}  // namespace

// Cuts at CR first, then cuts each piece at LF. "A\r\nB\nC\r" gives A, B and C numbered 1 to 3;
// the final CR adds no empty line.
std::vector<JarlLine> NormaliseLines(std::string_view bytes) {
    std::vector<JarlLine> out;
    std::int64_t no = 0;
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        std::size_t j = bytes.find('\r', i);
        if (j == std::string_view::npos) j = n;
        const std::string_view line = bytes.substr(i, j - i);
        std::size_t a = 0;
        for (;;) {
            const std::size_t b = line.find('\n', a);
            if (b == std::string_view::npos) {
                out.push_back({std::string(line.substr(a)), ++no});
                break;
            }
            out.push_back({std::string(line.substr(a, b - a)), ++no});
            a = b + 1;
        }
        if (j >= n) break;
        i = j + 1;
        // Skips the LF of a CR LF, which would otherwise open the next piece and add an empty
        // line.
        if (i < n && bytes[i] == '\n') ++i;
    }
    return out;
}

std::vector<std::string> CollapseWords(std::string_view line) { return Split(CollapseSpaces(line, true), " "); }

std::optional<std::string> ListDateOf(std::string_view line) {
    // Not trimmed, unlike CollapseWords, so a blank at the line's start can shift which part is
    // the second.
    const auto parts = Split(CollapseSpaces(line, false), " ");
    if (parts.size() < 2) return std::nullopt;
    return parts[1];
}

std::string CityListDate(std::string_view bytes) {
    const auto lines = NormaliseLines(bytes);
    const std::string& header = LeagueListOf(LeagueList::City).header();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (InStr(lines[i].text, header) > 0) return DateFromLines(lines, i + 1, sjis(u8"ＪＣＣリスト"));
    return {};
}

std::string CountyListDate(std::string_view bytes) {
    return DateFromLines(NormaliseLines(bytes), 0, sjis(u8"ＪＣＧリスト"));
}

const std::string& PrefectureSuffix(std::string_view number) {
    // Static because the function returns a reference. Numbers are compared as text, so "1" is not
    // "01".
    static const std::string none;
    if (number == "01") return none;
    if (number == "10") return sjis(u8"都");
    if (number == "22" || number == "25") return sjis(u8"府");
    return sjis(u8"県");
}

}  // namespace tw
