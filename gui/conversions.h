// The dispatch of the main window's three conversions onto the core
// converters, by input type.
#pragma once

#include "app/conv_report.h"
#include "app/progress.h"
#include "app/workspace.h"

namespace tw::gui {

enum class ConversionKind { H2L, Eqsl, L2H };

// Runs the converter for the workspace's input. Throws tw::Error.
ConvCounts RunCoreConversion(Workspace& ws, ConversionKind kind, Progress& progress, ConvReport& report);

}  // namespace tw::gui
