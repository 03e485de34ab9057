#include "conversions.h"

#include "adif_in/l2h_convert.h"
#include "adif_out/adif_dispatch.h"
#include "adif_out/field_mapping.h"
#include "app/messages.h"
#include "refdata/jarl_build.h"

namespace tw::gui {

ConvCounts RunCoreConversion(Workspace& ws, ConversionKind kind, Progress& progress, ConvReport& report) {
    switch (kind) {
    case ConversionKind::H2L:
        return RunAdifConversion(ws, AdifLayout::H2l, progress, report);
    case ConversionKind::Eqsl:
        return RunAdifConversion(ws, AdifLayout::Eqsl, progress, report);
    case ConversionKind::L2H:
        break;
    }
    const ConvCounts counts = RunL2h(ws, progress, report);
    // Codes and place names come from the league master: say when it is only the shipped seed.
    if (IsSeedLeagueMaster(ws.folder())) report.Note(msg::JarlSeedInUse());
    return counts;
}

}  // namespace tw::gui
