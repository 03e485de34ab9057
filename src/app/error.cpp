/*
 * Builds the exception and its display text; a line number appears only together with a file.
 */
#include "app/error.h"

#include "app/codec.h"
#include "app/platform.h"

namespace tw {

// The base is initialised first, so it copies the message before message_ takes it over.
Error::Error(std::string message, std::filesystem::path file, std::int64_t line, const char* lineWord)
    : std::runtime_error(message), message_(std::move(message)), file_(std::move(file)), line_(line),
      lineWord_(lineWord) {}

std::string Error::Describe() const {
    std::string out;
    if (!file_.empty()) {
        out += PathToCp932(file_);
        if (line_ > 0) out += std::string(" ") + lineWord_ + " " + std::to_string(line_);
        out += ": ";
    }
    out += message_;
    return out;
}

}  // namespace tw
