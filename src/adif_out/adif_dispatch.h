// The H->L and eQSL commands of a workspace: take the job from the settings
// and the conversion state, dispatch on InType, and update the counts.
#pragma once

#include "adif_out/adif_convert.h"

namespace tw {

// Runs the conversion of the workspace's current input (InType "csv" or
// "hdb"; the zLog inputs join here). Sets ConvCount, LastConv = 1 and
// InCheck = 0. Throws tw::Error when there is no usable input, when the
// output would be the input, or when the conversion fails (the previous
// output is then unchanged).
ConvCounts RunAdifConversion(Workspace& ws, AdifLayout layout, Progress& progress, ConvReport& report);

}  // namespace tw
