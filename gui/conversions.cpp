#include "conversions.h"

#include "adif_in/l2h_convert.h"
#include "adif_out/adif_dispatch.h"
#include "adif_out/field_mapping.h"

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
    return RunL2h(ws, progress, report);
}

}  // namespace tw::gui
