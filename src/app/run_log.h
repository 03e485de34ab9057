// The start-up trace: one file per start, named after the start time, in the
// program folder, written only when the settings ask for it ("Chk_15" = "1").
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/platform.h"

namespace tw {

// "20240105_90807.txt" for 2024-01-05 9:08:07: the Japanese general date-time
// form with "/" and ":" removed and blanks as "_".
std::string RunLogFileName(const LocalDateTime& t);

class RunLog {
public:
    RunLog() = default;
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    // Creates (or overwrites) the log file; false when it cannot be created,
    // in which case the program runs on without a log.
    bool Open(const std::filesystem::path& folder, const LocalDateTime& now);
    // Appends one CP932 line with CR LF; nothing when no log is open.
    void Line(std::string_view text);
    bool isOpen() const { return f_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::FILE* f_ = nullptr;
    std::filesystem::path path_;
};

}  // namespace tw
