// A Windows profile (INI) file, read and written the way the Windows profile
// functions do: section and key names without regard to case, values cut to
// 79 bytes, CP932 bytes kept as they are, and every line the program does not
// write (unknown keys, sections, comments) kept in its place on rewrite.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class ProfileFile {
public:
    // Longest value a read returns, in bytes (an 80-byte buffer with its zero).
    static constexpr std::size_t kMaxValueBytes = 79;

    ProfileFile() = default;
    // Reads the file; a missing or unreadable file gives an empty profile.
    static ProfileFile Load(const std::filesystem::path& file);
    static ProfileFile Parse(std::string_view bytes);

    // The key's value (blanks around it and one pair of enclosing quotes
    // removed, cut to 79 bytes at a character boundary), or `def` when the
    // section or key is absent.
    std::string Get(std::string_view section, std::string_view key, std::string_view def = {}) const;
    bool Has(std::string_view section, std::string_view key) const;

    // Replaces the key's line in place, or adds it at the end of its section,
    // adding the section at the end of the file when it is missing.
    void Set(std::string_view section, std::string_view key, std::string_view value);

    // The file's bytes: every line ended by CR LF.
    std::string Serialize() const;
    // Writes the file atomically; throws tw::Error when it cannot.
    void Save(const std::filesystem::path& file) const;

    const std::vector<std::string>& lines() const { return lines_; }

private:
    struct Found {
        std::size_t sectionLine;  // index of "[section]"
        std::size_t endLine;      // one past the last line belonging to the section
        std::optional<std::size_t> keyLine;
    };
    std::optional<Found> Find(std::string_view section, std::string_view key) const;
    std::vector<std::string> lines_;
};

}  // namespace tw
