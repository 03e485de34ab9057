// What a conversion run reports besides its output: the records it skipped or
// changed, one by one ("FILE record N: reason"), and the counts. Every
// converter fills one; the command line prints it on standard error and the
// desktop program offers it in the viewer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tw {

struct ReportEntry {
    enum class Kind { Skipped, Warning, Note };
    Kind kind;
    std::int64_t record;  // 1-based record or line number, 0 for the whole file
    std::string reason;   // CP932
};

class ConvReport {
public:
    explicit ConvReport(std::filesystem::path file = {}) : file_(std::move(file)) {}

    void Skip(std::int64_t record, std::string reason) {
        entries_.push_back({ReportEntry::Kind::Skipped, record, std::move(reason)});
        ++skipped_;
    }
    void Warn(std::int64_t record, std::string reason) {
        entries_.push_back({ReportEntry::Kind::Warning, record, std::move(reason)});
        ++warnings_;
    }
    void Note(std::string text) { entries_.push_back({ReportEntry::Kind::Note, 0, std::move(text)}); }

    void setFile(std::filesystem::path f) { file_ = std::move(f); }
    const std::filesystem::path& file() const { return file_; }
    const std::vector<ReportEntry>& entries() const { return entries_; }
    std::int64_t skipped() const { return skipped_; }
    std::int64_t warnings() const { return warnings_; }
    bool empty() const { return entries_.empty(); }

    // One CP932 line per entry: "FILE record N: reason" (a note stands alone).
    std::vector<std::string> Lines() const;
    std::string Line(const ReportEntry& e) const;

private:
    std::filesystem::path file_;
    std::vector<ReportEntry> entries_;
    std::int64_t skipped_ = 0, warnings_ = 0;
};

// What a conversion returns.
struct ConvCounts {
    std::int64_t input = 0;      // records read (InCount)
    std::int64_t converted = 0;  // records written (ConvCount)
};

}  // namespace tw
