/*
 * Holds an INI file as a plain list of lines and changes single lines of it, which is how the rest
 * of the file survives a rewrite. Parse fills the list, and Find scans it afresh on each call, so
 * a Get after a Set sees the new value. Has, Get and Set work from the line indexes Find returns;
 * an insertion by Set shifts the lines after it, so such indexes must not be kept. Save writes
 * what Serialize joins.
 */
#include "app/ini_file.h"

#include <cerrno>
#include <fstream>

#include "app/ansi.h"
#include "app/text_file.h"

namespace tw {

namespace {

// UCase keeps the byte length: texts of other lengths differ without it.
bool EqualNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && UCase(a) == UCase(b); }

std::string_view TrimBlanks(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// "[name]" (blanks allowed around) gives name.
std::optional<std::string_view> SectionName(std::string_view line) {
    // Text after the bracket is ignored: "[ A ] x" gives "A". "[]" is a section with an empty
    // name.
    const std::string_view t = TrimBlanks(line);
    if (t.size() < 2 || t.front() != '[') return std::nullopt;
    const std::size_t close = t.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return TrimBlanks(t.substr(1, close - 1));
}

// "key=value" gives key; comment lines (";") and lines without "=" give none.
std::optional<std::string_view> KeyName(std::string_view line) {
    const std::string_view t = TrimBlanks(line);
    if (t.empty() || t.front() == ';') return std::nullopt;
    const std::size_t eq = t.find('=');  // key names are ASCII: a byte search is exact
    if (eq == std::string_view::npos) return std::nullopt;
    return TrimBlanks(t.substr(0, eq));
}

}  // namespace

ProfileFile ProfileFile::Load(const std::filesystem::path& file) {
    std::error_code ec;
    // With `ec` given, a failed check does not throw but counts as a missing file.
    if (!std::filesystem::exists(file, ec)) return {};
    try {
        return Parse(ReadFileBytes(file));
    } catch (...) {
        return {};
    }
}

ProfileFile ProfileFile::Parse(std::string_view bytes) {
    // A UTF-8 byte-order mark (an editor's) would hide the first section.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    ProfileFile p;
    p.lines_ = SplitLines(bytes);
    return p;
}

std::optional<ProfileFile::Found> ProfileFile::Find(std::string_view section, std::string_view key) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i]);
        if (!name || !EqualNoCase(*name, section)) continue;
        // `endLine` starts at the end of the file and stays there if no other section follows.
        // Only the first section of a name is searched, and in it the first line with the key
        // wins.
        Found f{i, lines_.size(), std::nullopt};
        for (std::size_t j = i + 1; j < lines_.size(); ++j) {
            if (SectionName(lines_[j])) {
                f.endLine = j;
                break;
            }
            if (!f.keyLine) {
                const auto k = KeyName(lines_[j]);
                if (k && EqualNoCase(*k, key)) f.keyLine = j;
            }
        }
        return f;
    }
    return std::nullopt;
}

bool ProfileFile::Has(std::string_view section, std::string_view key) const {
    const auto f = Find(section, key);
    return f && f->keyLine;
}

std::string ProfileFile::Get(std::string_view section, std::string_view key, std::string_view def) const {
    const auto f = Find(section, key);
    if (!f || !f->keyLine) return std::string(def);
    const std::string& line = lines_[*f->keyLine];
    // Find matched the key through KeyName, so the line has a '='. The first one splits it:
    // "a=b=c" gives "b=c".
    std::string_view v = TrimBlanks(std::string_view(line).substr(line.find('=') + 1));
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return LeftBytesWhole(v, kMaxValueBytes);
}

void ProfileFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    // A value is one line: a line end or NUL would end it (and could add lines).
    value = value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3)));
    std::string line = std::string(key) + "=" + std::string(value);
    const auto f = Find(section, key);
    if (!f) {
        lines_.push_back("[" + std::string(section) + "]");
        lines_.push_back(std::move(line));
        return;
    }
    if (f->keyLine) {
        // The whole line is replaced, so the key takes the caller's spelling and any old quotes
        // go.
        lines_[*f->keyLine] = std::move(line);
        return;
    }
    // After the section's last non-blank line.
    std::size_t at = f->endLine;
    while (at > f->sectionLine + 1 && TrimBlanks(lines_[at - 1]).empty()) --at;
    // With the header at 3, blank lines at 5 and 6 and the next section at 7, the new line goes in
    // at 5 and the blanks still divide the sections.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

std::string ProfileFile::Serialize() const {
    std::string out;
    for (const auto& l : lines_) {
        out += l;
        out += "\r\n";
    }
    return out;
}

void ProfileFile::Save(const std::filesystem::path& file) const { WriteFileAtomic(file, Serialize()); }

}  // namespace tw
