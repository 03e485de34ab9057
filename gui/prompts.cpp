/*
 * Gathers the outputs already on disk into one CR LF separated list and puts a single question
 * through Prompts, or none when the list is empty.
 */
#include "prompts.h"

#include "app/messages.h"
#include "app/platform.h"
#include "qt_text.h"

namespace tw::gui {

bool ConfirmReplaceOutputs(Prompts& prompts, QWidget* parent, const std::filesystem::path& input,
                           const std::vector<std::filesystem::path>& outputs) {
    std::string existing;  // one question names every file that exists
    for (const auto& out : outputs) {
        std::error_code ec;
        // equivalent() compares the files themselves, so the input reached by another spelling is
        // skipped too.
        if (!std::filesystem::exists(out, ec) || std::filesystem::equivalent(input, out, ec)) continue;
        if (!existing.empty()) existing += "\r\n";
        existing += PathToCp932(out);
    }
    if (existing.empty()) return true;
    return prompts.Ask(parent, parent ? parent->windowTitle() : QString(), Q(msg::OutputExistsQuestion(existing)));
}

}  // namespace tw::gui
