// The text of a failed command, for every exception a command can end with.
#pragma once

#include <exception>
#include <filesystem>
#include <string>

namespace tw {

// A tw::Error as it describes itself; running out of memory named with the
// file being worked on (`file`, may be empty); anything else after the
// catalogue's prefix of a failure. CP932, for a label or a terminal.
std::string FailureText(const std::exception& e, const std::filesystem::path& file = {});

}  // namespace tw
