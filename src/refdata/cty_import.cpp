#include "refdata/cty_import.h"

#include <string>
#include <vector>

#include "app/ansi.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/text_file.h"
#include "refdata/text_pad.h"

namespace tw {
namespace {

constexpr int kMinEntities = 100;

// A prefix without its override marks: cut before the first of "(" (CQ zone),
// "[" (ITU zone), "<" (position), "{" (continent) and "~" (time offset).
std::string CutOverrides(std::string_view prefix) {
    std::int32_t cut = 0;
    for (const char* mark : {"(", "[", "<", "{", "~"}) {
        const std::int32_t p = InStr(prefix, mark);
        if (p > 0 && (cut == 0 || p < cut)) cut = p;
    }
    return cut == 0 ? std::string(prefix) : Left(prefix, cut - 1);
}

}  // namespace

CtyImportResult ImportCtyDat(const std::filesystem::path& ctyFile, const std::filesystem::path& output) {
    const std::string text = ReadFileBytes(ctyFile);
    const std::vector<std::string> lines = SplitLines(text);

    CtyImportResult result;
    std::vector<std::string> out;
    out.reserve(lines.size() + 2);
    out.emplace_back("dxcc_hl.dat for Tarnwick.exe");

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::int64_t lineNo = static_cast<std::int64_t>(i) + 1;
        // Exact callsigns keep their "=" mark: the master build puts them in
        // a table of their own instead of treating them as prefixes.
        const std::string t = Trim(lines[i]);
        if (InStr(t, ":") > 0) {
            const auto fields = Split(t, ":");
            if (fields.size() < 8) throw Error(msg::CtyHeaderTooFewFields(), ctyFile, lineNo);
            out.push_back(PadChars(Trim(fields[0]), 26) + PadChars(Trim(fields[1]), 5) +
                          PadChars(Trim(fields[7]), 5));
            ++result.entities;
            continue;
        }
        const bool last = InStr(t, ";") > 0;
        if (!last && InStr(t, ",") == 0) continue;  // neither header nor prefix line
        if (result.entities == 0) throw Error(msg::CtyPrefixBeforeHeader(), ctyFile, lineNo);
        const auto parts = Split(last ? Replace(t, ";", "") : t, ",");
        std::string line = "  ";
        for (std::size_t k = 0; k + 1 < parts.size(); ++k) line += CutOverrides(parts[k]) + ",";
        line += CutOverrides(parts.back());
        if (last) line += ";";
        out.push_back(std::move(line));
        ++result.prefixLines;
    }
    if (result.entities < kMinEntities) throw Error(msg::CtyTooFewEntities(), ctyFile);
    out.emplace_back("end of file dxcc_hl.dat");
    WriteLinesAtomic(output, out);
    return result;
}

}  // namespace tw
