// The desktop program's start: the shared start-up sequence, the message box
// for missing data files, and the "Tarnwick.Show" line of the run log.
#pragma once

#include <optional>

#include "app/startup.h"

namespace tw::gui {

class Prompts;

// The start-up result, or nothing after the missing-files message was shown
// (the program then ends without writing anything).
std::optional<StartupResult> StartDesktop(const StartupOptions& options, Prompts& prompts);

}  // namespace tw::gui
