#include "prompts.h"

#include "app/messages.h"
#include "app/platform.h"
#include "qt_text.h"

namespace tw::gui {

bool ConfirmReplaceOutputs(Prompts& prompts, QWidget* parent, const std::filesystem::path& input,
                           const std::vector<std::filesystem::path>& outputs) {
    for (const auto& out : outputs) {
        std::error_code ec;
        if (!std::filesystem::exists(out, ec) || std::filesystem::equivalent(input, out, ec)) continue;
        if (!prompts.Ask(parent, parent ? parent->windowTitle() : QString(),
                         Q(msg::OutputExistsQuestion(PathToCp932(out)))))
            return false;
    }
    return true;
}

}  // namespace tw::gui
