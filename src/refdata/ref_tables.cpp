/*
 * Loads the reference tables of a folder and answers lookups by key, where the first entry of a
 * list wins. LoadReferenceTables builds the prefix tables and then reads four fixed-column files
 * through LoadLines, which cuts each line with a TableLine and adds the entry to a MasterTable.
 * GetRefTables does this on first use and keeps the result in the workspace. The indexes hold
 * positions, not pointers, so they stay right when the tables are copied or moved.
 */
#include "refdata/ref_tables.h"

#include <cstring>
#include <memory>

#include "app/ansi.h"
#include "app/conv_report.h"
#include "app/text_file.h"
#include "app/workspace.h"
#include "refdata/dxcc_master.h"

namespace tw {

void MasterTable::Add(MasterEntry e) {
    // Must run before the push: size() is the position the entry is about to take, and the key is
    // read before `e` is moved away. An existing key is left alone, so a later duplicate is stored
    // but not found by Find.
    firstByKey.try_emplace(e.key, entries.size());
    entries.push_back(std::move(e));
}

// A key of blanks looks up the empty key. The returned pointer goes stale when a later Add makes
// the vector grow.
const MasterEntry* MasterTable::Find(std::string_view key) const {
    const auto b = key.find_first_not_of(' ');
    if (b == std::string_view::npos) key = {};
    else key = key.substr(b, key.find_last_not_of(' ') - b + 1);  // trimmed, as Trim does
    const auto it = firstByKey.find(key);
    return it == firstByKey.end() ? nullptr : &entries[it->second];
}

namespace {

std::uint64_t Load(const char* p, std::size_t bytes) {
    std::uint64_t v = 0;
    // Copying avoids unaligned reads; `bytes` may be 8 at most, and bytes not filled stay zero.
    std::memcpy(&v, p, bytes);
    return v;
}

// A hash of a short text from a few whole-word loads (the first and last
// words overlap in texts of 4 to 16 bytes), mixed by multiplication.
std::size_t HashText(std::string_view s) {
    const char* p = s.data();
    std::size_t n = s.size();
    // The length takes part because the loads alone can agree: "A" and "AA" give the same `a`
    // below.
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    // Leaves 9 to 16 bytes of a long text. With 20 bytes, one step leaves 12, which two loads of 8
    // cover with 4 bytes of overlap.
    for (; n > 16; n -= 8, p += 8) h = (h ^ Load(p, 8)) * 0xBF58476D1CE4E5B9ull;
    std::uint64_t a = 0, b = 0;
    if (n >= 8) {
        a = Load(p, 8);
        b = Load(p + n - 8, 8);
    } else if (n >= 4) {
        a = Load(p, 4);
        b = Load(p + n - 4, 4);
    } else if (n > 0) {
        // First, middle and last byte cover all of a text of 1 to 3 bytes.
        a = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
            static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
    }
    h = (h ^ a) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ b ^ (h >> 31)) * 0x94D049BB133111EBull;
    // Folds high bits into the low ones, as the index uses the low bits alone to choose a slot.
    return static_cast<std::size_t>(h ^ (h >> 29));
}

}  // namespace

void PrefixIndex::Build(const std::vector<PrefixEntry>& entries) {
    // A power of two lets `& (size - 1)` stand for the remainder. At least half the slots stay
    // free, so a probe always ends: 300 entries get 1024 slots.
    std::size_t size = 16;
    while (size < entries.size() * 2) size *= 2;
    slots_.assign(size, 0);
    used_ = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (std::size_t at = HashText(entries[i].prefix) & (size - 1);; at = (at + 1) & (size - 1)) {
            if (slots_[at] == 0) {
                slots_[at] = static_cast<std::uint32_t>(i + 1);
                ++used_;
                break;
            }
            if (entries[slots_[at] - 1].prefix == entries[i].prefix) break;  // the first entry stays
        }
    }
}

// `entries` must be the list given to Build, unchanged since, because the slots hold positions in
// it.
std::size_t PrefixIndex::Find(const std::vector<PrefixEntry>& entries, std::string_view prefix) const {
    // Also covers an index that was never built, whose empty slot list would make the mask wrap
    // round.
    if (used_ == 0) return npos;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = HashText(prefix) & mask;; at = (at + 1) & mask) {
        const std::uint32_t slot = slots_[at];
        if (slot == 0) return npos;
        if (entries[slot - 1].prefix == prefix) return slot - 1;
    }
}

// Call this once the three lists are final; a later change to a list needs a new build.
void PrefixTables::BuildIndexes() {
    shortIndex.Build(shortPrefixes);
    longIndex.Build(longPrefixes);
    exactIndex.Build(exactCalls);
}

namespace {

// The trimmed fields of one line of a table: Trim(Mid(...)) by characters or
// Trim(AnsiMidB(...)) by bytes; in an ASCII line characters are bytes and
// both are one cut.
class TableLine {
public:
    // Keeps a view of the line, so the object must not outlive the text or see it change.
    explicit TableLine(std::string_view line) : line_(line), ascii_(IsAsciiText(line)) {}
    std::string Chars(std::int64_t start, std::int64_t count) const {
        return ascii_ ? std::string(Cut(start, count)) : Trim(Mid(line_, start, count));
    }
    std::string Bytes(std::int64_t start, std::int64_t count) const {
        return ascii_ ? std::string(Cut(start, count)) : Trim(AnsiMidB(line_, start, count));
    }

private:
    std::string_view Cut(std::int64_t start, std::int64_t count) const {
        // `start` counts from 1. The clamp keeps substr from throwing on a short line: start 20 in
        // a 10-byte line gives an empty field.
        return TrimView(line_.substr(std::min(static_cast<std::size_t>(start - 1), line_.size()), static_cast<std::size_t>(count)));
    }
    std::string_view line_;
    bool ascii_;
};

template <typename Fields>
MasterTable LoadLines(const std::filesystem::path& file, int skip, Fields fields) {
    MasterTable t;
    LineReader reader(file);
    std::string line;
    for (int i = 0; i < skip; ++i)
        if (!reader.Next(line)) return t;
    while (reader.Next(line)) t.Add(fields(TableLine(line)));
    return t;
}

}  // namespace

MasterTable LoadMasterFile(const std::filesystem::path& file) {
    return LoadLines(file, 2, [](const TableLine& l) {
        return MasterEntry{l.Chars(2, 7), l.Bytes(20, 6), l.Bytes(26, 28)};
    });
}

MasterTable LoadH2lCty(const std::filesystem::path& file) {
    return LoadLines(file, 2, [](const TableLine& l) {
        return MasterEntry{l.Chars(2, 6), l.Bytes(20, 6), {}};
    });
}

MasterTable LoadL2hCty(const std::filesystem::path& file) {
    return LoadLines(file, 0, [](const TableLine& l) {
        return MasterEntry{l.Chars(1, 3), l.Chars(19, 5), l.Chars(25, 26)};
    });
}

RefTables LoadReferenceTables(const std::filesystem::path& folder) {
    RefTables ref;
    ref.prefixes = BuildDxccMaster(folder, &ref.derivedFilesWarning);
    ref.dxccMaster = LoadMasterFile(FindFileNoCase(folder, "dxcc_mas.txt"));
    ref.jccJcg = LoadMasterFile(FindFileNoCase(folder, "JCC_JCG.mas"));
    ref.h2lCty = LoadH2lCty(FindFileNoCase(folder, "h2L_cty.mas"));
    ref.l2hCty = LoadL2hCty(FindFileNoCase(folder, "l2h_cty.mas"));
    return ref;
}

const RefTables& GetRefTables(Workspace& ws) {
    // Stored only after the load has succeeded, so after an exception the next call tries again.
    if (!ws.ref) ws.ref = std::make_shared<RefTables>(LoadReferenceTables(ws.folder()));
    return *ws.ref;
}

const RefTables& GetRefTables(Workspace& ws, ConvReport& report) {
    GetRefTables(ws);
    if (!ws.ref->derivedFilesWarning.empty()) {
        report.Warn(0, ws.ref->derivedFilesWarning);
        ws.ref->derivedFilesWarning.clear();  // said once per run
    }
    return *ws.ref;
}

}  // namespace tw
