// What a conversion run reports besides its output: the records it skipped or
// changed, one by one ("FILE record N: reason"), and the counts. Every
// converter fills one; the command line prints it on standard error and the
// desktop program offers it in the viewer.
//
// An entry is stored as its record number and the number of its reason in a
// pool of distinct reasons (most warnings of a run share a few texts), so a
// run that warns on every record keeps 12 bytes per entry; the lines are made
// only when shown or printed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/messages.h"

namespace tw {

struct ReportEntry {
    enum class Kind : std::uint8_t { Skipped, Warning, Note };
    Kind kind;
    std::int64_t record;      // 1-based record or line number, 0 for the whole file
    std::string_view reason;  // CP932; valid while the report lives and is not changed
};

class ConvReport {
public:
    explicit ConvReport(std::filesystem::path file = {});

    void Skip(std::int64_t record, std::string_view reason) {
        Add(ReportEntry::Kind::Skipped, record, reason);
        ++skipped_;
    }
    void Warn(std::int64_t record, std::string_view reason) {
        Add(ReportEntry::Kind::Warning, record, reason);
        ++warnings_;
    }
    // A notice about the whole run: its text comes from the catalogue, and
    // the notice itself is kept for whoever asks which notices came.
    void Note(Notice notice);

    // Appends every entry, notice and count of `part` (the report of a piece
    // of the input whose record numbers start after `recordOffset`): entries
    // about records get the offset added, entries about the whole file keep 0.
    void Append(const ConvReport& part, std::int64_t recordOffset);
    // Forgets every entry, notice and count (the file stays).
    void Clear();

    void setFile(std::filesystem::path f);
    const std::filesystem::path& file() const { return file_; }
    std::int64_t skipped() const { return skipped_; }
    std::int64_t warnings() const { return warnings_; }
    const std::vector<Notice>& notices() const { return notices_; }
    bool empty() const { return records_.empty(); }
    std::size_t size() const { return records_.size(); }
    ReportEntry entry(std::size_t i) const;

    // The entries in the order reported, as a range of ReportEntry values.
    class Entries {
    public:
        class iterator {
        public:
            iterator(const ConvReport* r, std::size_t i) : r_(r), i_(i) {}
            ReportEntry operator*() const { return r_->entry(i_); }
            iterator& operator++() {
                ++i_;
                return *this;
            }
            bool operator!=(const iterator& o) const { return i_ != o.i_; }
            bool operator==(const iterator& o) const { return i_ == o.i_; }

        private:
            const ConvReport* r_;
            std::size_t i_;
        };
        explicit Entries(const ConvReport* r) : r_(r) {}
        std::size_t size() const { return r_->size(); }
        bool empty() const { return r_->empty(); }
        ReportEntry operator[](std::size_t i) const { return r_->entry(i); }
        iterator begin() const { return {r_, 0}; }
        iterator end() const { return {r_, r_->size()}; }

    private:
        const ConvReport* r_;
    };
    Entries entries() const { return Entries(this); }

    // One CP932 line per entry: "FILE record N: reason" (a note stands alone).
    std::vector<std::string> Lines() const;
    std::string Line(const ReportEntry& e) const;
    // Appends the line of `e` and a line feed.
    void AppendLine(std::string& out, const ReportEntry& e) const;
    // All lines in UTF-8, each ended by a line feed, handed to `write` in
    // blocks of about 1 MiB; the file name and each distinct reason are
    // converted once.
    void WriteUtf8Lines(const std::function<void(std::string_view)>& write) const;

private:
    void Add(ReportEntry::Kind kind, std::int64_t record, std::string_view reason);
    std::uint32_t ReasonId(std::string_view reason);

    std::filesystem::path file_;
    std::string fileName_;  // the file's name in CP932, converted once
    // In blocks of 64Ki entries: a long report grows without copying itself,
    // so a run that warns on every record peaks at what it holds.
    template <class T>
    class Blocks {
    public:
        static constexpr std::size_t kShift = 16;
        void push_back(T v) {
            if ((size_ >> kShift) == blocks_.size()) blocks_.emplace_back();
            blocks_[size_ >> kShift].push_back(v);
            ++size_;
        }
        T operator[](std::size_t i) const { return blocks_[i >> kShift][i & ((std::size_t{1} << kShift) - 1)]; }
        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        void clear() {
            blocks_.resize(std::min<std::size_t>(blocks_.size(), 1));
            if (!blocks_.empty()) blocks_[0].clear();
            size_ = 0;
        }

    private:
        std::vector<std::vector<T>> blocks_;
        std::size_t size_ = 0;
    };
    Blocks<std::int64_t> records_;
    Blocks<std::uint32_t> tags_;  // reason number << 2 | kind
    std::vector<std::string> reasons_;  // distinct reasons
    std::vector<std::uint32_t> slots_;  // open-addressing index of reasons_: number + 1, 0 free
    std::vector<Notice> notices_;
    std::int64_t skipped_ = 0, warnings_ = 0;
};

// What a conversion returns.
struct ConvCounts {
    std::int64_t input = 0;      // records read (InCount)
    std::int64_t converted = 0;  // records written (ConvCount)
};

}  // namespace tw
