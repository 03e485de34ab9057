// The one exception type of the core. It carries the message the user sees
// (CP932, the system's own text where there is one) and where it happened.
// Command boundaries (a GUI handler, cli::Run) catch it and report it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace tw {

class Error : public std::runtime_error {
public:
    // `message` is CP932 text. `line` is a line or record number, 0 for none.
    explicit Error(std::string message, std::filesystem::path file = {}, std::int64_t line = 0,
                   const char* lineWord = "line");

    const std::string& message() const { return message_; }
    const std::filesystem::path& file() const { return file_; }
    std::int64_t line() const { return line_; }
    // "FILE line N: message" (or "FILE record N: ..."), CP932.
    std::string Describe() const;

private:
    std::string message_;
    std::filesystem::path file_;
    std::int64_t line_;
    const char* lineWord_;
};

// Thrown where a record number is the position.
inline Error RecordError(std::string message, std::filesystem::path file, std::int64_t record) {
    return Error(std::move(message), std::move(file), record, "record");
}

}  // namespace tw
