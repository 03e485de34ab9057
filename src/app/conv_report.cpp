#include "app/conv_report.h"

#include "app/platform.h"

namespace tw {

std::vector<std::string> ConvReport::Lines() const {
    std::vector<std::string> out;
    const std::string name = PathToCp932(file_.filename());
    for (const auto& e : entries_) {
        if (e.kind == ReportEntry::Kind::Note) {
            out.push_back(e.reason);
            continue;
        }
        std::string l = name;
        if (e.record > 0) l += " record " + std::to_string(e.record);
        l += ": ";
        if (e.kind == ReportEntry::Kind::Warning) l += "warning: ";
        l += e.reason;
        out.push_back(std::move(l));
    }
    return out;
}

}  // namespace tw
