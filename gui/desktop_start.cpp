/*
 * Runs the start-up before there is a window, so the message box has no parent; the log line
 * follows only a successful start with a log given.
 */
#include "desktop_start.h"

#include "app/messages.h"
#include "prompts.h"
#include "qt_text.h"

namespace tw::gui {

std::optional<StartupResult> StartDesktop(const StartupOptions& options, Prompts& prompts) {
    StartupResult r = RunStartup(options);
    if (!r.ok()) {
        prompts.Message(nullptr, Prompts::Icon::Critical, Q(msg::MissingFilesTitle()), Q(r.missingMessage));
        return std::nullopt;
    }
    if (options.log) options.log->Line("Tarnwick.Show");
    return r;
}

}  // namespace tw::gui
