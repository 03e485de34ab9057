// The main window's conversions as commands: H->L, eQSL and L->H of the
// workspace's current input. The window and the CLI gather the options into
// the workspace, call one of these and show the counts, the report and the
// state they leave.
#pragma once

#include "adif_out/adif_convert.h"

namespace tw {

enum class ConversionKind { H2L, Eqsl, L2H };

// Runs the conversion of the workspace's current input (InType "csv", "hdb",
// "z_all" or "z_zlo"). Sets ConvCount, LastConv = 1 and InCheck = 0. Throws
// tw::Error when there is no usable input, when the output would be the
// input, or when the conversion fails (the previous output is then unchanged).
ConvCounts RunAdifConversion(Workspace& ws, AdifLayout layout, Progress& progress, ConvReport& report);

// The L->H command: reference tables (once), the band and mode tables,
// l2h_cty.mas (every run), the conversion, then InCount, ConvCount and
// LastConv = 2 in the workspace's state, and the league-master notice.
// Settings are not saved here.
ConvCounts RunL2h(Workspace& ws, Progress& progress, ConvReport& report);

// One of the three by kind.
ConvCounts RunConversion(Workspace& ws, ConversionKind kind, Progress& progress, ConvReport& report);

// Codes and place names come from the league master: a note in `report`
// when it is only the shipped seed.
void NoteSeedLeagueMaster(const Workspace& ws, ConvReport& report);

// The zone option's rule: ZlogZone follows Op_3 (1 JST, otherwise UTC), except for a zLog input
// whose zlo header's zone word fixed the zone (ZlogZoneFixed); Op_3 then
// follows that zone. The window's option click and the CLI's --set Op_3
// both end here.
void ApplyZoneOption(Workspace& ws);

}  // namespace tw
