#include "adif_out/adif_dispatch.h"

#include "app/error.h"
#include "app/messages.h"
#include "app/text_file.h"
#include "app/workspace.h"
#include "refdata/ref_tables.h"
#include "tables/conversion_tables.h"

namespace tw {

ConvCounts RunAdifConversion(Workspace& ws, AdifLayout layout, Progress& progress, ConvReport& report) {
    ConvState& st = ws.state;
    if (!st.HasInput()) throw Error(msg::NoInputPrompt());
    if (st.InType == "csv" && st.CsvKind == "csv_old") throw Error(msg::CsvOldFormat(), st.InPath);
    EnsureNotSameFile(st.InPath, st.OutPath);

    const AdifJob job = MakeAdifJob(ws, layout);
    const ConversionTables& tables = GetConversionTables(ws);
    // The reference tables are needed by H->L only (callsign, DXCC number, QTH).
    const RefTables* ref = (layout == AdifLayout::H2l) ? &GetRefTables(ws) : nullptr;
    if (report.file().empty()) report.setFile(st.InPath);

    ConvCounts counts;
    if (st.InType == "csv") {
        counts = layout == AdifLayout::H2l ? ConvertHamlogCsvToAdif(job, tables, *ref, progress, report)
                                           : ConvertHamlogCsvToEqsl(job, tables, progress, report);
    } else if (st.InType == "hdb") {
        counts = layout == AdifLayout::H2l ? ConvertHamlogDbToAdif(job, tables, *ref, progress, report)
                                           : ConvertHamlogDbToEqsl(job, tables, progress, report);
    } else {
        // "z_all" and "z_zlo" join here with the zLog readers.
        throw Error(msg::NotAHamlogInput(), st.InPath);
    }
    progress.setValue(0);
    st.ConvCount = static_cast<std::int32_t>(counts.converted);
    st.LastConv = 1;
    st.InCheck = 0;
    return counts;
}

}  // namespace tw
