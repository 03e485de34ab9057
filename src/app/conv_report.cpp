/*
 * Entries are kept as two parallel columns, tags and record numbers, filled by Add and Append, and
 * both get their reason numbers from ReasonId. Reading goes the other way: entry splits a tag into
 * kind and reason number and returns a view into the pool. AppendLine and WriteUtf8Lines share
 * AppendPrefix, so the CP932 and UTF-8 lines have the same layout.
 */
#include "app/conv_report.h"

#include <functional>

#include "app/codec.h"
#include "app/platform.h"

namespace tw {

namespace {

// "FILE record N: " and "warning: " before a reason; nothing before a note.
void AppendPrefix(std::string& out, std::string_view file, ReportEntry::Kind kind, std::int64_t record) {
    if (kind == ReportEntry::Kind::Note) return;
    out += file;
    // Record 0 means the whole file, so a warning then reads "FILE: warning: reason" with no
    // number.
    if (record > 0) {
        out += " record ";
        out += std::to_string(record);
    }
    out += ": ";
    if (kind == ReportEntry::Kind::Warning) out += "warning: ";
}

}  // namespace

ConvReport::ConvReport(std::filesystem::path file) { setFile(std::move(file)); }

void ConvReport::setFile(std::filesystem::path f) {
    file_ = std::move(f);
    fileName_ = PathToCp932(file_.filename());
}

void ConvReport::Note(Notice notice) {
    // The text is taken before the notice is moved into the list.
    Add(ReportEntry::Kind::Note, 0, msg::NoticeText(notice));
    notices_.push_back(std::move(notice));
}

void ConvReport::Append(const ConvReport& part, std::int64_t recordOffset) {
    // Each distinct reason of the part is looked up here once.
    std::vector<std::uint32_t> ids(part.reasons_.size());
    for (std::size_t r = 0; r < ids.size(); ++r) ids[r] = ReasonId(part.reasons_[r]);
    for (std::size_t i = 0; i < part.size(); ++i) {
        const std::int64_t record = part.records_[i];
        // Reason numbers hold only within their own report, so the tag is rebuilt: tag 5 (reason
        // 1, Warning) becomes 29 if that reason is number 7 here.
        tags_.push_back(ids[part.tags_[i] >> 2] << 2 | (part.tags_[i] & 3));
        records_.push_back(record > 0 ? record + recordOffset : record);
    }
    notices_.insert(notices_.end(), part.notices_.begin(), part.notices_.end());
    skipped_ += part.skipped_;
    warnings_ += part.warnings_;
}

void ConvReport::Clear() {
    records_.clear();
    tags_.clear();
    reasons_.clear();
    // The slots must go with the reasons, since a slot left behind would point past the emptied
    // pool.
    slots_.clear();
    notices_.clear();
    skipped_ = warnings_ = 0;
}

void ConvReport::Add(ReportEntry::Kind kind, std::int64_t record, std::string_view reason) {
    tags_.push_back(ReasonId(reason) << 2 | static_cast<std::uint32_t>(kind));
    records_.push_back(record);
}

std::uint32_t ConvReport::ReasonId(std::string_view reason) {
    // Keeps the index at most half full, so the probing below always meets a free slot. The size
    // starts at 64 and doubles, staying a power of two as the masks need; the 33rd reason finds
    // 128 slots.
    if (reasons_.size() * 2 >= slots_.size()) {
        slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, 0);
        for (std::uint32_t id = 0; id < reasons_.size(); ++id) {
            std::size_t at = std::hash<std::string_view>{}(reasons_[id]) & (slots_.size() - 1);
            while (slots_[at] != 0) at = (at + 1) & (slots_.size() - 1);
            slots_[at] = id + 1;
        }
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = std::hash<std::string_view>{}(reason) & mask;; at = (at + 1) & mask) {
        if (slots_[at] == 0) {
            reasons_.emplace_back(reason);
            // The size after the insertion is the new number plus one, the form a slot stores.
            slots_[at] = static_cast<std::uint32_t>(reasons_.size());
            return slots_[at] - 1;
        }
        if (reasons_[slots_[at] - 1] == reason) return slots_[at] - 1;
    }
}

ReportEntry ConvReport::entry(std::size_t i) const {
    return {static_cast<ReportEntry::Kind>(tags_[i] & 3), records_[i], reasons_[tags_[i] >> 2]};
}

void ConvReport::AppendLine(std::string& out, const ReportEntry& e) const {
    AppendPrefix(out, fileName_, e.kind, e.record);
    out += e.reason;
    out += '\n';
}

void ConvReport::WriteUtf8Lines(const std::function<void(std::string_view)>& write) const {
    const std::string name = Cp932ToUtf8(fileName_);
    std::vector<std::string> reasons(reasons_.size());
    std::vector<bool> converted(reasons_.size());
    std::string block;
    for (std::size_t i = 0; i < size(); ++i) {
        const auto kind = static_cast<ReportEntry::Kind>(tags_[i] & 3);
        const std::uint32_t id = tags_[i] >> 2;
        if (!converted[id]) {
            reasons[id] = Cp932ToUtf8(reasons_[id]);
            converted[id] = true;
        }
        AppendPrefix(block, name, kind, records_[i]);
        block += reasons[id];
        block += '\n';
        // Tested only after a whole line, so no block splits one.
        if (block.size() >= (1u << 20)) {
            write(block);
            block.clear();
        }
    }
    // Hands over the remainder, which is empty for a report without entries.
    write(block);
}

std::string ConvReport::Line(const ReportEntry& e) const {
    std::string l;
    AppendLine(l, e);
    l.pop_back();
    return l;
}

std::vector<std::string> ConvReport::Lines() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (const ReportEntry e : entries()) out.push_back(Line(e));
    return out;
}

}  // namespace tw
