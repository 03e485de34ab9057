/*
 * Turns a caught exception into text by its dynamic type: the program's own Error first, then
 * bad_alloc, then the rest.
 */
#include "commands/failure.h"

#include <new>

#include "app/codec.h"
#include "app/error.h"
#include "app/messages.h"

namespace tw {

std::string FailureText(const std::exception& e, const std::filesystem::path& file) {
    if (const auto* error = dynamic_cast<const Error*>(&e)) return error->Describe();
    if (dynamic_cast<const std::bad_alloc*>(&e)) {
        // Without a file the text starts at the message itself.
        const std::string where = file.empty() ? std::string() : PathToCp932(file) + ": ";
        return where + msg::OutOfMemory();
    }
    return msg::ConversionFailed() + e.what();
}

}  // namespace tw
