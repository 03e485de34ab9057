#include "conversions.h"

#include "app/codec.h"
#include "app/error.h"

namespace tw::gui {

ConvCounts RunCoreConversion(Workspace& ws, ConversionKind kind, Progress& progress, ConvReport& report) {
    (void)ws;
    (void)kind;
    (void)progress;
    (void)report;
    throw Error(sjis(u8"この変換はまだ使えません"));
}

}  // namespace tw::gui
