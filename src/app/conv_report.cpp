#include "app/conv_report.h"

#include "app/platform.h"

namespace tw {

std::string ConvReport::Line(const ReportEntry& e) const {
    if (e.kind == ReportEntry::Kind::Note) return e.reason;
    std::string l = PathToCp932(file_.filename());
    if (e.record > 0) l += " record " + std::to_string(e.record);
    l += ": ";
    if (e.kind == ReportEntry::Kind::Warning) l += "warning: ";
    l += e.reason;
    return l;
}

std::vector<std::string> ConvReport::Lines() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(Line(e));
    return out;
}

}  // namespace tw
