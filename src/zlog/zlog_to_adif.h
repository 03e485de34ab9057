// The H->L and eQSL conversions of a zLog log (InType "z_all" or "z_zlo"):
// the zLog reader writes every QSO to a unique work file of intermediate
// rows, and the ADIF record loop reads those rows with the zLog mode and QTH
// rules. The work file is removed on every exit path.
#pragma once

#include <string_view>

#include "adif_out/adif_convert.h"

namespace tw {

// `zlogZone` ("UTC" or "JST") is the clock of the log's times where the file
// itself does not say (an ALL file, a zlo header with zone word 0).
ConvCounts ConvertZlogCsvToAdif(const AdifJob& job, std::string_view zlogZone, const ConversionTables& tables,
                                const RefTables& ref, Progress& progress, ConvReport& report);
ConvCounts ConvertZlogCsvToEqsl(const AdifJob& job, std::string_view zlogZone, const ConversionTables& tables,
                                Progress& progress, ConvReport& report);

}  // namespace tw
