#include "refdata/dxcc_master.h"

#include <algorithm>
#include <memory>
#include <numeric>

#include "app/ansi.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/text_file.h"
#include "refdata/text_pad.h"

namespace tw {
namespace {

constexpr std::string_view kEndLine = "end of file dxcc_hl.dat";

}  // namespace

std::string PrefixLine(std::string_view prefix, std::string_view name, std::string_view key) {
    return PadChars(prefix, 10) + "," + PadChars(name, 26) + "," + PadChars(key, 7) + ";";
}

std::vector<ExpandedPrefix> ExpandCountryFile(std::string_view text, const std::filesystem::path& file) {
    const std::vector<std::string> lines = SplitLines(text);
    std::vector<ExpandedPrefix> out;
    std::size_t i = 1;  // line 1 is the title
    for (;;) {
        if (i >= lines.size()) throw Error(msg::DxccEndLineMissing(), file);
        const std::string& entity = lines[i];
        if (entity == kEndLine) break;
        const std::int64_t entityLineNo = static_cast<std::int64_t>(i) + 1;
        const std::string name = PadChars(Mid(entity, 1, 26), 26);
        const std::string key = PadChars(Mid(entity, 32, 7), 7);
        ++i;
        // The entity's prefix lines run to the line with ";", however many
        // there are, and every character of each line is looked at.
        bool ended = false;
        while (!ended) {
            if (i >= lines.size() || lines[i] == kEndLine) throw Error(msg::DxccEntityNotEnded(), file, entityLineNo);
            const std::string line = Trim(lines[i++]);
            std::string token;
            for (std::size_t p = 0; p < line.size();) {
                const std::size_t n = CharBytesAt(line, p);
                if (n == 1 && (line[p] == ',' || line[p] == ';')) {
                    if (line[p] == ';') ended = true;
                    out.push_back({std::move(token), name, key});
                    token.clear();
                } else {
                    token.append(line, p, n);
                }
                p += n;
            }
        }
    }
    return out;
}

void SortPrefixes(std::vector<ExpandedPrefix>& prefixes) {
    std::vector<std::string> keys;
    keys.reserve(prefixes.size());
    for (const auto& e : prefixes) keys.push_back(PadChars(e.token, 10));
    std::vector<std::size_t> order(prefixes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Descending, so that of two prefixes where one begins with the other the
    // longer comes first; equal keys keep their file order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[b] < keys[a]; });
    std::vector<ExpandedPrefix> sorted;
    sorted.reserve(prefixes.size());
    for (std::size_t k : order) sorted.push_back(std::move(prefixes[k]));
    prefixes = std::move(sorted);
}

PrefixTables SplitPrefixes(const std::vector<ExpandedPrefix>& sorted) {
    PrefixTables t;
    for (const auto& e : sorted) {
        const std::string line = e.Line();
        PrefixEntry entry{Trim(Mid(line, 1, 10)), Trim(AnsiMidB(line, 39, 7)), Trim(AnsiMidB(line, 12, 26))};
        const std::string token = Trim(e.token);
        if (!token.empty() && token[0] == '=') {
            entry.prefix = token.substr(1);  // the whole callsign, not cut to 10
            t.exactCalls.push_back(std::move(entry));
        } else if (AnsiLenB(entry.prefix) < 7) {
            t.shortPrefixes.push_back(std::move(entry));
        } else {
            t.longPrefixes.push_back(std::move(entry));
        }
    }
    t.BuildIndexes();
    return t;
}

namespace {

// The four derived files, written for the user's reference and never read
// back: replaced together, or (on any failure) none, with one warning.
class DerivedFiles {
public:
    explicit DerivedFiles(const std::filesystem::path& folder) : folder_(folder) {}
    void Add(const char* name, const std::vector<std::string>& lines) {
        if (!failed_.empty()) return;
        try {
            files_.push_back(std::make_unique<OutputFile>(folder_ / name));
            for (const auto& l : lines) files_.back()->WriteLine(l);
        } catch (const Error& e) {
            Fail(e);
        }
    }
    std::string Finish() {
        try {
            if (failed_.empty()) {
                for (auto& f : files_) f->Prepare();
                for (auto& f : files_) f->Publish();
            }
        } catch (const Error& e) {
            Fail(e);
        }
        return failed_;
    }

private:
    void Fail(const Error& e) {
        failed_ = msg::DerivedFilesNotWritten() + ": " + e.Describe();
        files_.clear();
    }
    std::filesystem::path folder_;
    std::vector<std::unique_ptr<OutputFile>> files_;
    std::string failed_;
};

}  // namespace

PrefixTables BuildDxccMaster(const std::filesystem::path& folder, std::string* derivedWarning) {
    const std::filesystem::path input = FindFileNoCase(folder, "dxcc_hl.dat");
    std::vector<ExpandedPrefix> prefixes = ExpandCountryFile(ReadFileBytes(input), input);
    DerivedFiles derived(folder);

    std::vector<std::string> lines;
    lines.reserve(prefixes.size());
    for (const auto& e : prefixes) lines.push_back(e.Line());
    derived.Add("dxcc_2.txt", lines);

    SortPrefixes(prefixes);
    lines.clear();
    for (const auto& e : prefixes) lines.push_back(e.Line());
    derived.Add("dxcc_3.txt", lines);

    PrefixTables t = SplitPrefixes(prefixes);
    lines.clear();
    for (const auto& e : t.shortPrefixes)
        lines.push_back("'" + PadChars(e.prefix, 7) + PadChars(e.key, 17) + PadChars(e.name, 28));
    derived.Add("dx_mastS.txt", lines);
    lines.clear();
    for (const auto& e : t.longPrefixes) lines.push_back(PrefixLine(e.prefix, e.name, e.key));
    derived.Add("dx_mastL.txt", lines);
    const std::string warning = derived.Finish();
    if (derivedWarning) *derivedWarning = warning;
    return t;
}

}  // namespace tw
