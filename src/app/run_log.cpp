#include "app/run_log.h"

#include <fmt/format.h>

#include "app/platform.h"

namespace tw {

std::string RunLogFileName(const LocalDateTime& t) {
    // General date: "2024/01/05 9:08:07"; a time of exactly midnight shows the date alone.
    std::string text = fmt::format("{:04}/{:02}/{:02}", t.year, t.month, t.day);
    if (t.hour != 0 || t.minute != 0 || t.second != 0)
        text += fmt::format(" {}:{:02}:{:02}", t.hour, t.minute, t.second);
    std::string name;
    for (char c : text) {
        if (c == '/' || c == ':') continue;
        name.push_back(c == ' ' ? '_' : c);
    }
    return name + ".txt";
}

RunLog::~RunLog() {
    if (f_) std::fclose(f_);
}

bool RunLog::Open(const std::filesystem::path& folder, const LocalDateTime& now) {
    if (f_) std::fclose(f_);
    path_ = folder / RunLogFileName(now);
    f_ = OpenFile(path_, "wb");
    return f_ != nullptr;
}

void RunLog::Line(std::string_view text) {
    if (!f_) return;
    std::fwrite(text.data(), 1, text.size(), f_);
    std::fwrite("\r\n", 1, 2, f_);
    std::fflush(f_);  // a trace is only useful if it survives a crash
}

}  // namespace tw
