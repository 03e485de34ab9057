/*
 * Imports a cty.dat file, then drops the cached reference tables; a throw keeps them.
 */
#include "commands/tools.h"

#include "refdata/ref_tables.h"

namespace tw {

CtyImportResult ImportCty(Workspace& ws, const std::filesystem::path& input) {
    const CtyImportResult r = ImportCtyDat(input, ws.File("dxcc_hl.dat"));
    ws.ref.reset();
    return r;
}

}  // namespace tw
