#include "refdata/dxcc_master.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>

#include "app/ansi.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/text_file.h"
#include "refdata/text_pad.h"

namespace tw {
namespace {

constexpr std::string_view kEndLine = "end of file dxcc_hl.dat";

// Appends the text cut or padded with spaces to `width` characters (PadChars).
void AppendPadded(std::string& out, std::string_view s, int width) {
    if (IsAsciiText(s)) {
        const std::size_t n = std::min(s.size(), static_cast<std::size_t>(width));
        out.append(s.data(), n);
        out.append(static_cast<std::size_t>(width) - n, ' ');
    } else {
        out += PadChars(s, width);
    }
}

// The texts the tables view: the country file, plus the fields cut from
// lines that hold other than ASCII.
struct Storage {
    std::string source;
    std::deque<std::string> extra;
};

// An entity's trimmed name and key as views of an all-ASCII entity line.
struct EntityFields {
    std::string_view name, key;
};

// One expanded prefix: its token (a view of the country file), its entity and
// its line in dxcc_2.txt.
struct Expanded {
    std::uint32_t token;     // offset of its token in the country file
    std::uint32_t line;      // offset of its line in dxcc_2.txt
    std::uint32_t entity;    // its entity, for an ASCII line
    std::uint32_t tokenLen;
    std::uint16_t lineLen;   // without CR LF
    std::uint16_t fieldLen;  // bytes of the 10-character prefix field
    bool ascii;              // the whole line is ASCII
};

// The lines of the text as views: CR LF, CR or LF end a line (SplitLines).
std::vector<std::string_view> LineViews(std::string_view text) {
    std::vector<std::string_view> lines;
    lines.reserve(text.size() / 40 + 1);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t i = start;
        while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
        lines.push_back(text.substr(start, i - start));
        if (i == text.size()) break;
        start = i + (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

// Step 1: dxcc_hl.dat to the expanded lines. Skip the title; per entity its
// name (characters 1-26) and key (characters 32-38), then its prefix lines up
// to the one with ";": every "," or ";" ends a token.
std::vector<Expanded> Expand(std::string_view text, const std::filesystem::path& file, std::string& out,
                             std::vector<EntityFields>& entities) {
    const std::vector<std::string_view> lines = LineViews(text);
    std::vector<Expanded> prefixes;
    prefixes.reserve(text.size() / 8);
    out.resize(text.size() * 6);
    std::string entityFields;  // ",name,key;" and CR LF of the current entity
    bool entityAscii = true;
    std::size_t used = 0;  // bytes of `out` written; it grows ahead in large steps
    auto add = [&](std::string_view token) {
        const bool asciiToken = IsAsciiText(token);
        Expanded e{static_cast<std::uint32_t>(token.data() - text.data()), static_cast<std::uint32_t>(used),
                   static_cast<std::uint32_t>(entities.size() - 1), static_cast<std::uint32_t>(token.size()), 0, 0,
                   asciiToken && entityAscii};
        const std::string other = asciiToken ? std::string() : PadChars(token, 10);
        if (used + 10 + other.size() + entityFields.size() > out.size())
            out.resize(out.size() * 2 + 10 + other.size() + entityFields.size());
        if (other.empty()) {
            const std::size_t n = std::min<std::size_t>(token.size(), 10);
            std::memcpy(&out[used], token.data(), n);
            std::memset(&out[used + n], ' ', 10 - n);
            used += 10;
        } else {
            std::memcpy(&out[used], other.data(), other.size());
            used += other.size();
        }
        e.fieldLen = static_cast<std::uint16_t>(used - e.line);
        std::memcpy(&out[used], entityFields.data(), entityFields.size());
        used += entityFields.size();
        e.lineLen = static_cast<std::uint16_t>(used - e.line - 2);
        prefixes.push_back(e);
    };
    std::size_t i = 1;  // line 1 is the title
    for (;;) {
        if (i >= lines.size()) throw Error(msg::DxccEndLineMissing(), file);
        const std::string_view entity = lines[i];
        if (entity == kEndLine) break;
        const std::int64_t entityLineNo = static_cast<std::int64_t>(i) + 1;
        entityFields.assign(",");
        AppendPadded(entityFields, Mid(entity, 1, 26), 26);
        entityFields += ',';
        AppendPadded(entityFields, Mid(entity, 32, 7), 7);
        entityFields += ";\r\n";
        entityAscii = IsAsciiText(entityFields);
        entities.push_back({TrimView(entity.substr(0, 26)), TrimView(entity.substr(std::min<std::size_t>(31, entity.size()), 7))});
        ++i;
        // The entity's prefix lines run to the line with ";", however many
        // there are, and every character of each line is looked at.
        bool ended = false;
        while (!ended) {
            if (i >= lines.size() || lines[i] == kEndLine) throw Error(msg::DxccEntityNotEnded(), file, entityLineNo);
            const std::string_view line = TrimView(lines[i++]);
            std::size_t start = 0;
            for (std::size_t p = 0; p < line.size();) {
                const char c = line[p];
                if (c == ',' || c == ';') {
                    if (c == ';') ended = true;
                    add(line.substr(start, p - start));
                    start = ++p;
                } else {
                    p += static_cast<unsigned char>(c) < 0x80 ? 1 : CharBytesAt(line, p);
                }
            }
        }
    }
    out.resize(used);
    return prefixes;
}

// Step 2: the order of the lines, stable and descending by their prefix field.
std::vector<std::uint32_t> SortedOrder(const std::vector<Expanded>& prefixes, std::string_view lines) {
    std::vector<std::uint32_t> order(prefixes.size());
    for (std::uint32_t k = 0; k < order.size(); ++k) order[k] = k;
    if (order.empty()) return order;
    const bool packed = std::all_of(prefixes.begin(), prefixes.end(), [](const Expanded& e) { return e.fieldLen == 10; });
    if (packed) {
        // Ten bytes each: a least-significant-digit radix sort, stable by
        // nature, descending through inverted digits.
        std::vector<unsigned char> keys(prefixes.size() * 10);
        for (std::size_t k = 0; k < prefixes.size(); ++k)
            std::memcpy(&keys[k * 10], lines.data() + prefixes[k].line, 10);
        std::vector<std::uint32_t> next(order.size());
        std::vector<std::array<std::uint32_t, 257>> counts(10);  // one pass counts every digit
        for (std::size_t k = 0; k < prefixes.size(); ++k)
            for (int j = 0; j < 10; ++j) ++counts[j][256 - keys[k * 10 + j]];
        for (int j = 9; j >= 0; --j) {
            std::array<std::uint32_t, 257>& count = counts[j];
            if (count[256 - keys[j]] == order.size()) continue;  // one digit only
            for (int d = 1; d < 257; ++d) count[d] += count[d - 1];
            for (std::uint32_t pos : order) next[count[255 - keys[pos * 10 + j]]++] = pos;
            order.swap(next);
        }
    } else {
        auto field = [&](std::uint32_t k) { return lines.substr(prefixes[k].line, prefixes[k].fieldLen); };
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return field(b) < field(a); });
    }
    return order;
}

void AppendShortLine(std::string& out, const PrefixEntry& e) {
    out += '\'';
    AppendPadded(out, e.prefix, 7);
    AppendPadded(out, e.key, 17);
    AppendPadded(out, e.name, 28);
    out += "\r\n";
}

void AppendLongLine(std::string& out, const PrefixEntry& e) {
    AppendPadded(out, e.prefix, 10);
    out += ',';
    AppendPadded(out, e.name, 26);
    out += ',';
    AppendPadded(out, e.key, 7);
    out += ";\r\n";
}

}  // namespace

DxccBuild BuildPrefixTables(std::string countryFile, const std::filesystem::path& file) {
    auto storage = std::make_shared<Storage>();
    storage->source = std::move(countryFile);
    DxccBuild b;
    std::vector<EntityFields> entities;
    const std::vector<Expanded> prefixes = Expand(storage->source, file, b.expanded, entities);
    const std::vector<std::uint32_t> order = SortedOrder(prefixes, b.expanded);

    b.sorted.reserve(b.expanded.size());
    for (std::uint32_t k : order) b.sorted.append(b.expanded, prefixes[k].line, prefixes[k].lineLen + 2);

    // Step 3: the split, in the sorted order. The fields of an ASCII line are
    // its token cut to 10 and its entity's, trimmed.
    PrefixTables& t = b.tables;
    t.shortPrefixes.reserve(order.size());
    for (std::uint32_t k : order) {
        const Expanded& e = prefixes[k];
        std::string_view token(storage->source.data() + e.token, e.tokenLen);
        PrefixEntry entry;
        if (e.ascii) {
            entry = {TrimView(token.substr(0, 10)), entities[e.entity].key, entities[e.entity].name};
        } else {
            const std::string_view line(b.expanded.data() + e.line, e.lineLen);
            auto keep = [&](std::string s) -> std::string_view { return storage->extra.emplace_back(std::move(s)); };
            entry = {keep(Trim(Mid(line, 1, 10))), keep(Trim(AnsiMidB(line, 39, 7))), keep(Trim(AnsiMidB(line, 12, 26)))};
        }
        token = TrimView(token);
        if (!token.empty() && token[0] == '=') {
            entry.prefix = token.substr(1);  // the whole callsign, not cut to 10
            t.exactCalls.push_back(entry);
        } else if (entry.prefix.size() < 7) {
            t.shortPrefixes.push_back(entry);
        } else {
            t.longPrefixes.push_back(entry);
        }
    }
    t.BuildIndexes();

    b.shortText.reserve(t.shortPrefixes.size() * 55);
    for (const auto& e : t.shortPrefixes) AppendShortLine(b.shortText, e);
    b.longText.reserve(t.longPrefixes.size() * 48);
    for (const auto& e : t.longPrefixes) AppendLongLine(b.longText, e);
    t.storage = std::move(storage);
    return b;
}

namespace {

// The four derived files, written for the user's reference and never read
// back: replaced together, or (on any failure) none, with one warning.
class DerivedFiles {
public:
    explicit DerivedFiles(const std::filesystem::path& folder) : folder_(folder) {}
    // A file that already holds these bytes is left alone: replacing a file
    // through a rename makes the file system flush it at once, which costs
    // more than the build.
    void Add(const char* name, std::string_view bytes) {
        if (!failed_.empty()) return;
        const std::filesystem::path file = folder_ / name;
        std::error_code ec;
        if (std::filesystem::file_size(file, ec) == bytes.size() && !ec && FileHoldsBytes(file, bytes)) return;
        try {
            files_.push_back(std::make_unique<OutputFile>(file));
            files_.back()->Write(bytes);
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
    DxccBuild b = BuildPrefixTables(ReadFileBytes(input), input);
    DerivedFiles derived(folder);
    derived.Add("dxcc_2.txt", b.expanded);
    derived.Add("dxcc_3.txt", b.sorted);
    derived.Add("dx_mastS.txt", b.shortText);
    derived.Add("dx_mastL.txt", b.longText);
    const std::string warning = derived.Finish();
    if (derivedWarning) *derivedWarning = warning;
    return std::move(b.tables);
}

}  // namespace tw
