#include "refdata/dxcc_master.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "app/ansi.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/platform.h"
#include "app/text_file.h"
#include "refdata/text_pad.h"

namespace tw {
namespace {

constexpr std::string_view kEndLine = "end of file dxcc_hl.dat";
constexpr std::size_t kFieldWidth = 10;  // characters of the prefix field of a dxcc_2.txt line
constexpr char kSpaces[] = "                ";  // 16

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

// The lines of a text one at a time, as views: CR LF, CR or LF end a line
// (SplitLines).
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : text_(text) { FindLf(); }

    bool Next(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        if (lf_ < pos_) FindLf();
        std::size_t end = lf_;
        if (const void* cr = std::memchr(text_.data() + pos_, '\r', end - pos_))
            end = static_cast<std::size_t>(static_cast<const char*>(cr) - text_.data());
        line = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        if (end < text_.size() && text_[end] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
        ++number_;
        return true;
    }
    // 1-based number of the line last returned.
    std::int64_t number() const { return number_; }

private:
    // The next LF, looked for once however many CRs end lines before it.
    void FindLf() {
        const void* lf = pos_ < text_.size() ? std::memchr(text_.data() + pos_, '\n', text_.size() - pos_) : nullptr;
        lf_ = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text_.data()) : text_.size();
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t lf_ = 0;
    std::int64_t number_ = 0;
};

// A part of CountryFile::fields.
struct Span {
    std::uint32_t at = 0, size = 0;
};

// One entity of the country file: the fields its lines share in the derived
// files, and its trimmed name and key as views of its line.
struct Entity {
    Span expanded;    // ",name,key;" CR LF of a dxcc_2.txt line
    Span shortLine;   // key, name and CR LF of a dx_mastS.txt line
    Span longLine;    // ",name,key;" CR LF of a dx_mastL.txt line
    bool expandedAscii = true;
    std::string_view name, key;  // bytes 1-26 and 32-38 of its line
};

// One prefix of the country file: its token (a view of the file) and its entity.
struct Token {
    std::uint32_t at, size;
    std::uint32_t entity : 31;
    std::uint32_t ascii : 1;  // the token is ASCII
};

struct CountryFile {
    static constexpr std::size_t kSlack = 48;  // bytes after the last Span, for whole-block copies
    std::string fields;  // the Spans of the entities, then kSlack spaces
    std::vector<Entity> entities;
    std::vector<Token> tokens;  // file order
    std::array<bool, 256> prefixBytes{};  // the bytes of the prefix lines but "," and ";"

    std::string_view Text(Span s) const { return std::string_view(fields).substr(s.at, s.size); }
};

// A dx_mastS.txt line after its prefix: key and name, then CR LF.
void AppendShortFields(std::string& out, std::string_view key, std::string_view name) {
    AppendPadded(out, key, 17);
    AppendPadded(out, name, 28);
    out += "\r\n";
}

// A dx_mastL.txt line after its prefix: ",name,key;" CR LF.
void AppendLongFields(std::string& out, std::string_view key, std::string_view name) {
    out += ',';
    AppendPadded(out, name, 26);
    out += ',';
    AppendPadded(out, key, 7);
    out += ";\r\n";
}

// An entity line: its name (characters 1-26) and key (characters 32-38).
void AddEntity(CountryFile& cf, std::string_view line) {
    Entity e;
    const bool ascii = IsAsciiText(line);
    // Characters as Mid counts them; in an ASCII line they are bytes.
    auto field = [&](std::int64_t start, int width) {
        if (ascii)
            AppendPadded(cf.fields, line.substr(std::min<std::size_t>(static_cast<std::size_t>(start) - 1, line.size()), width), width);
        else
            AppendPadded(cf.fields, Mid(line, start, width), width);
    };
    auto span = [&](std::size_t from) {
        return Span{static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(cf.fields.size() - from)};
    };
    std::size_t from = cf.fields.size();
    cf.fields += ',';
    field(1, 26);
    cf.fields += ',';
    field(32, 7);
    cf.fields += ";\r\n";
    e.expanded = span(from);
    e.expandedAscii = ascii || IsAsciiText(cf.Text(e.expanded));
    e.name = TrimView(line.substr(0, 26));
    e.key = TrimView(line.substr(std::min<std::size_t>(31, line.size()), 7));
    from = cf.fields.size();
    AppendShortFields(cf.fields, e.key, e.name);
    e.shortLine = span(from);
    from = cf.fields.size();
    AppendLongFields(cf.fields, e.key, e.name);
    e.longLine = span(from);
    cf.entities.push_back(e);
}

// Step 1, the reading: skip the title; per entity its line, then its prefix
// lines up to the one with ";": every "," or ";" ends a token (neither byte
// is ever the second byte of a double-byte character).
CountryFile ReadCountryFile(std::string_view text, const std::filesystem::path& file) {
    CountryFile cf;
    cf.tokens.reserve(text.size() / 8);
    LineCursor lines(text);
    std::string_view line;
    lines.Next(line);  // the title
    for (;;) {
        if (!lines.Next(line)) throw Error(msg::DxccEndLineMissing(), file);
        if (line == kEndLine) break;
        const std::int64_t entityLineNo = lines.number();
        AddEntity(cf, line);
        const auto entity = static_cast<std::uint32_t>(cf.entities.size() - 1);
        // The entity's prefix lines run to the line with ";", however many
        // there are, and every byte of each line is looked at.
        for (bool ended = false; !ended;) {
            if (!lines.Next(line) || line == kEndLine) throw Error(msg::DxccEntityNotEnded(), file, entityLineNo);
            line = TrimView(line);
            const auto at = static_cast<std::uint32_t>(line.data() - text.data());
            std::uint32_t start = 0;
            for (std::uint32_t p = 0; p < line.size(); ++p) {
                const char c = line[p];
                if (c != ',' && c != ';') {
                    cf.prefixBytes[static_cast<unsigned char>(c)] = true;
                    continue;
                }
                ended |= c == ';';
                cf.tokens.push_back({at + start, p - start, entity, 0});
                start = p + 1;
            }
        }
    }
    cf.fields.append(CountryFile::kSlack, ' ');
    return cf;
}

// The text of a derived file as it is made, handed on in blocks of up to
// kBlock bytes (to be compared with a file, written or collected).
class TextOut {
public:
    static constexpr std::size_t kBlock = 1 << 16;
    explicit TextOut(std::function<void(std::string_view)> consume) : consume_(std::move(consume)) {}
    // Room for `n` more bytes; Commit counts the ones written.
    char* Room(std::size_t n) {
        if (used_ + n > buf_.size()) {
            Flush();
            if (n > buf_.size()) buf_.resize(n);
        }
        return buf_.data() + used_;
    }
    void Commit(std::size_t n) { used_ += n; }
    void Append(std::string_view s) {
        std::memcpy(Room(s.size()), s.data(), s.size());
        Commit(s.size());
    }
    void Finish() { Flush(); }

private:
    void Flush() {
        if (used_ > 0) consume_(std::string_view(buf_.data(), used_));
        used_ = 0;
    }
    std::function<void(std::string_view)> consume_;
    std::vector<char> buf_ = std::vector<char>(kBlock);
    std::size_t used_ = 0;
};

// A line of dx_mastS.txt or dx_mastL.txt: the lead, an ASCII prefix of at
// most `width` bytes padded with spaces to `width`, then the rest.
void AppendAsciiLine(TextOut& out, std::string_view lead, std::string_view prefix, std::size_t width, std::string_view rest) {
    const std::size_t size = lead.size() + width + rest.size();
    char* line = out.Room(size);
    std::memcpy(line, lead.data(), lead.size());
    line += lead.size();
    std::memset(line, ' ', width);
    std::memcpy(line, prefix.data(), prefix.size());
    std::memcpy(line + width, rest.data(), rest.size());
    out.Commit(size);
}

// A field of a token other than ASCII (PadChars), by token.
struct WideField {
    std::uint32_t token;
    std::string field;
};

// One build over the country file: the file read, the order of its lines,
// the tables and the texts of the derived files.
class MasterBuild {
public:
    MasterBuild(std::string countryFile, const std::filesystem::path& file);

    void WriteExpanded(TextOut& out) const;  // dxcc_2.txt: file order
    void WriteSorted(TextOut& out) const;    // dxcc_3.txt: the sorted order
    void WriteShort(TextOut& out) const;     // dx_mastS.txt
    void WriteLong(TextOut& out) const;      // dx_mastL.txt
    PrefixTables TakeTables();

private:
    static constexpr std::uint32_t kWide = static_cast<std::uint32_t>(-1);  // an entry with other than ASCII

    // Step 1, the prefix field of token k: the token in 10 characters.
    // PutAsciiField writes that of an ASCII token and up to 10 bytes more.
    std::string_view Field(std::uint32_t k, char (&buf)[kFieldWidth + 16]) const {
        const Token& t = cf_.tokens[k];
        if (!t.ascii) return WideFieldOf(k);
        PutAsciiField(buf, t);
        return std::string_view(buf, kFieldWidth);
    }
    void PutAsciiField(char* out, const Token& t) const;
    const std::string& WideFieldOf(std::uint32_t k) const {
        return std::lower_bound(wide_.begin(), wide_.end(), k, [](const WideField& w, std::uint32_t x) { return w.token < x; })->field;
    }
    // The lines of dxcc_2.txt in the order given, or in file order.
    void WriteLines(TextOut& out, const std::vector<std::uint32_t>* order) const;
    bool SortByRanks();
    bool LineAscii(std::uint32_t k) const {
        return cf_.tokens[k].ascii && cf_.entities[cf_.tokens[k].entity].expandedAscii;
    }
    void Sort();
    void Split();

    std::shared_ptr<Storage> storage_;
    std::string_view text_;
    CountryFile cf_;
    std::vector<WideField> wide_;  // by token
    std::vector<std::uint32_t> order_;
    PrefixTables tables_;
    // The entity of each short and long entry whose line is ASCII (its
    // fields are then its entity's), else kWide.
    std::vector<std::uint32_t> shortEntity_, longEntity_;
};

MasterBuild::MasterBuild(std::string countryFile, const std::filesystem::path& file)
    : storage_(std::make_shared<Storage>()) {
    storage_->source = std::move(countryFile);
    text_ = storage_->source;
    cf_ = ReadCountryFile(text_, file);
    const bool allAscii = IsAsciiText(text_);
    for (std::uint32_t k = 0; k < cf_.tokens.size(); ++k) {
        Token& t = cf_.tokens[k];
        const std::string_view token = text_.substr(t.at, t.size);
        t.ascii = allAscii || IsAsciiText(token);
        if (!t.ascii) wide_.push_back({k, PadChars(token, kFieldWidth)});
    }
    Sort();
    Split();
}

void MasterBuild::PutAsciiField(char* out, const Token& t) const {
    const char* token = text_.data() + t.at;
    if (t.size < kFieldWidth && t.at + 16 <= text_.size()) {
        // Fixed-size copies: the token with what follows it, then spaces over that.
        std::memcpy(out, token, 16);
        std::memcpy(out + t.size, kSpaces, kFieldWidth);
    } else {
        const std::size_t n = std::min<std::size_t>(t.size, kFieldWidth);
        std::memcpy(out, token, n);
        std::memset(out + n, ' ', kFieldWidth - n);
    }
}

void MasterBuild::WriteLines(TextOut& out, const std::vector<std::uint32_t>* order) const {
    for (std::size_t i = 0; i < cf_.tokens.size(); ++i) {
        const std::uint32_t k = order ? (*order)[i] : static_cast<std::uint32_t>(i);
        const Token& t = cf_.tokens[k];
        const Span tail = cf_.entities[t.entity].expanded;
        const std::string_view field = t.ascii ? std::string_view() : WideFieldOf(k);
        const std::size_t fieldSize = t.ascii ? kFieldWidth : field.size();
        char* line = out.Room(fieldSize + std::max<std::size_t>(tail.size, CountryFile::kSlack) + 16);
        if (t.ascii)
            PutAsciiField(line, t);
        else
            std::memcpy(line, field.data(), field.size());
        // A fixed-size copy for the usual entity fields (their text ends in slack).
        if (tail.size <= CountryFile::kSlack)
            std::memcpy(line + fieldSize, cf_.fields.data() + tail.at, CountryFile::kSlack);
        else
            std::memcpy(line + fieldSize, cf_.fields.data() + tail.at, tail.size);
        out.Commit(fieldSize + tail.size);
    }
}

void MasterBuild::WriteExpanded(TextOut& out) const { WriteLines(out, nullptr); }

void MasterBuild::WriteSorted(TextOut& out) const { WriteLines(out, &order_); }

// Step 2: the order of the lines, stable and descending by their prefix field.
void MasterBuild::Sort() {
    const auto n = static_cast<std::uint32_t>(cf_.tokens.size());
    order_.resize(n);
    for (std::uint32_t k = 0; k < n; ++k) order_[k] = k;
    if (SortByRanks()) return;
    char buf[kFieldWidth + 16];
    std::vector<std::string> fields(n);
    for (std::uint32_t k = 0; k < n; ++k) fields[k] = Field(k, buf);
    std::stable_sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) { return fields[b] < fields[a]; });
}

// The sort when every field is 10 bytes and the prefix lines hold at most
// 64 distinct bytes (as any country file does): each byte becomes its rank
// among them, descending, in 6 bits, so a field is one 60-bit key; a least-
// significant-digit radix sort of the keys, 12 bits a pass, is stable by
// nature. False (nothing done) for other fields.
bool MasterBuild::SortByRanks() {
    if (!std::all_of(wide_.begin(), wide_.end(), [](const WideField& w) { return w.field.size() == kFieldWidth; }))
        return false;
    const std::uint32_t n = static_cast<std::uint32_t>(order_.size());
    if (n == 0) return true;
    // The bytes of the fields: those of the tokens, and the spaces they are padded with.
    std::array<bool, 256> used = cf_.prefixBytes;
    used[' '] = true;
    constexpr int kBits = 6, kDigitBits = 12;
    std::array<std::uint64_t, 256> rank{};
    std::uint64_t next = 0;
    for (int c = 255; c >= 0; --c)
        if (used[c]) rank[c] = next++;
    if (next > (1u << kBits)) return false;
    std::vector<std::uint64_t> keys(n);
    char buf[kFieldWidth + 16];
    for (std::uint32_t k = 0; k < n; ++k) {
        const char* field = Field(k, buf).data();
        std::uint64_t key = 0;
        for (std::size_t j = 0; j < kFieldWidth; ++j) key = key << kBits | rank[static_cast<unsigned char>(field[j])];
        keys[k] = key;
    }
    constexpr int kPasses = (kBits * static_cast<int>(kFieldWidth) + kDigitBits - 1) / kDigitBits;
    constexpr std::uint64_t kMask = (1u << kDigitBits) - 1;
    std::vector<std::array<std::uint32_t, 1 << kDigitBits>> counts(kPasses);  // one pass counts every digit
    for (const std::uint64_t key : keys)
        for (int d = 0; d < kPasses; ++d) ++counts[d][key >> (d * kDigitBits) & kMask];
    std::vector<std::uint32_t> sorted(n);
    for (int d = 0; d < kPasses; ++d) {
        auto& count = counts[d];
        const int shift = d * kDigitBits;
        if (count[keys[0] >> shift & kMask] == n) continue;  // one digit only
        std::uint32_t sum = 0;
        for (std::uint32_t& c : count) sum += std::exchange(c, sum);
        for (const std::uint32_t k : order_) sorted[count[keys[k] >> shift & kMask]++] = k;
        order_.swap(sorted);
    }
    return true;
}

// Step 3: the split, in the sorted order. The fields of an ASCII line are
// its token cut to 10 and its entity's, trimmed.
void MasterBuild::Split() {
    PrefixTables& t = tables_;
    const auto exact = static_cast<std::size_t>(std::count_if(cf_.tokens.begin(), cf_.tokens.end(), [&](const Token& tk) {
        const std::string_view token = TrimView(text_.substr(tk.at, tk.size));
        return !token.empty() && token[0] == '=';
    }));
    t.exactCalls.reserve(exact);
    t.shortPrefixes.reserve(order_.size() - exact);
    shortEntity_.reserve(order_.size() - exact);
    for (std::uint32_t k : order_) {
        const Token& tk = cf_.tokens[k];
        std::string_view token = text_.substr(tk.at, tk.size);
        const bool ascii = LineAscii(k);
        PrefixEntry entry;
        if (ascii) {
            const Entity& en = cf_.entities[tk.entity];
            entry = {TrimView(token.substr(0, kFieldWidth)), en.key, en.name};
        } else {
            char buf[kFieldWidth + 16];
            const Span tail = cf_.entities[tk.entity].expanded;
            const std::string line = std::string(Field(k, buf)) + std::string(cf_.Text({tail.at, tail.size - 2}));  // without CR LF
            auto keep = [&](std::string s) -> std::string_view { return storage_->extra.emplace_back(std::move(s)); };
            entry = {keep(Trim(Mid(line, 1, 10))), keep(Trim(AnsiMidB(line, 39, 7))), keep(Trim(AnsiMidB(line, 12, 26)))};
        }
        token = TrimView(token);
        if (!token.empty() && token[0] == '=') {
            entry.prefix = token.substr(1);  // the whole callsign, not cut to 10
            t.exactCalls.push_back(entry);
        } else if (entry.prefix.size() < 7) {
            t.shortPrefixes.push_back(entry);
            shortEntity_.push_back(ascii ? tk.entity : kWide);
        } else {
            t.longPrefixes.push_back(entry);
            longEntity_.push_back(ascii ? tk.entity : kWide);
        }
    }
    t.BuildIndexes();
    t.storage = storage_;
}

void MasterBuild::WriteShort(TextOut& out) const {
    for (std::size_t i = 0; i < tables_.shortPrefixes.size(); ++i) {
        const PrefixEntry& e = tables_.shortPrefixes[i];
        if (shortEntity_[i] != kWide) {
            AppendAsciiLine(out, "'", e.prefix, 7, cf_.Text(cf_.entities[shortEntity_[i]].shortLine));
        } else {
            std::string line = "'";
            AppendPadded(line, e.prefix, 7);
            AppendShortFields(line, e.key, e.name);
            out.Append(line);
        }
    }
}

void MasterBuild::WriteLong(TextOut& out) const {
    for (std::size_t i = 0; i < tables_.longPrefixes.size(); ++i) {
        const PrefixEntry& e = tables_.longPrefixes[i];
        if (longEntity_[i] != kWide) {
            AppendAsciiLine(out, "", e.prefix, kFieldWidth, cf_.Text(cf_.entities[longEntity_[i]].longLine));
        } else {
            std::string line;
            AppendPadded(line, e.prefix, kFieldWidth);
            AppendLongFields(line, e.key, e.name);
            out.Append(line);
        }
    }
}

PrefixTables MasterBuild::TakeTables() { return std::move(tables_); }

// The four derived files and their writers.
struct DerivedFile {
    const char* name;
    void (MasterBuild::*write)(TextOut&) const;
    std::string DxccBuild::*bytes;
};
constexpr DerivedFile kDerivedFiles[] = {
    {"dxcc_2.txt", &MasterBuild::WriteExpanded, &DxccBuild::expanded},
    {"dxcc_3.txt", &MasterBuild::WriteSorted, &DxccBuild::sorted},
    {"dx_mastS.txt", &MasterBuild::WriteShort, &DxccBuild::shortText},
    {"dx_mastL.txt", &MasterBuild::WriteLong, &DxccBuild::longText},
};

}  // namespace

DxccBuild BuildPrefixTables(std::string countryFile, const std::filesystem::path& file) {
    MasterBuild m(std::move(countryFile), file);
    DxccBuild b;
    for (const DerivedFile& d : kDerivedFiles) {
        TextOut out([&](std::string_view block) { (b.*d.bytes) += block; });
        (m.*d.write)(out);
        out.Finish();
    }
    b.tables = m.TakeTables();
    return b;
}

namespace {

// The four derived files, written for the user's reference and never read
// back: replaced together, or (on any failure) none, with one warning.
class DerivedFiles {
public:
    explicit DerivedFiles(const std::filesystem::path& folder) : folder_(folder) {}
    // A file that already holds the text is left alone: replacing a file
    // through a rename makes the file system flush it at once, which costs
    // more than the build. The text is compared with the file as it is
    // made, and made again to be written only when they differ.
    void Add(const char* name, const std::function<void(TextOut&)>& write) {
        if (!failed_.empty()) return;
        const std::filesystem::path file = folder_ / name;
        if (Holds(file, write)) return;
        try {
            files_.push_back(std::make_unique<OutputFile>(file));
            TextOut out([&](std::string_view block) { files_.back()->Write(block); });
            write(out);
            out.Finish();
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
    // True when `file` holds exactly the bytes `write` makes.
    bool Holds(const std::filesystem::path& file, const std::function<void(TextOut&)>& write) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) return false;  // nothing to open (a FIFO would block)
        std::FILE* f = OpenFile(file, "rb");
        if (!f) return false;
        bool same = true;
        TextOut out([&](std::string_view block) {
            if (!same) return;
            read_.resize(block.size());
            same = std::fread(read_.data(), 1, block.size(), f) == block.size() &&
                   std::memcmp(read_.data(), block.data(), block.size()) == 0;
        });
        write(out);
        out.Finish();
        same = same && std::fgetc(f) == EOF && !std::ferror(f);
        std::fclose(f);
        return same;
    }
    void Fail(const Error& e) {
        failed_ = msg::DerivedFilesNotWritten() + ": " + e.Describe();
        files_.clear();
    }
    std::filesystem::path folder_;
    std::vector<std::unique_ptr<OutputFile>> files_;
    std::vector<char> read_;
    std::string failed_;
};

}  // namespace

PrefixTables BuildDxccMaster(const std::filesystem::path& folder, std::string* derivedWarning) {
    const std::filesystem::path input = FindFileNoCase(folder, "dxcc_hl.dat");
    MasterBuild m(ReadFileBytes(input), input);
    DerivedFiles derived(folder);
    for (const DerivedFile& d : kDerivedFiles) derived.Add(d.name, [&](TextOut& out) { (m.*d.write)(out); });
    const std::string warning = derived.Finish();
    if (derivedWarning) *derivedWarning = warning;
    return m.TakeTables();
}

}  // namespace tw
