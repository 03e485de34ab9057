// The tools menu's commands that change the reference data of a workspace.
#pragma once

#include <filesystem>

#include "app/workspace.h"
#include "refdata/cty_import.h"

namespace tw {

// Makes the workspace's dxcc_hl.dat from a cty.dat file and drops the
// reference tables built so far: the next conversion builds them from the
// new file. Throws tw::Error as ImportCtyDat does (the old file then stays).
CtyImportResult ImportCty(Workspace& ws, const std::filesystem::path& input);

}  // namespace tw
