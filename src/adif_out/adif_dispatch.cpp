/*
 * Turns the workspace's current input into an ADIF file in one of two layouts. It rejects unusable
 * input first, then takes a job snapshot and the lookup tables and hands them to the converter
 * that fits both input type and layout. The conversion state is updated only after that converter
 * returns, so a throw on the way skips those assignments.
 */
#include "adif_out/adif_dispatch.h"

#include "app/error.h"
#include "app/messages.h"
#include "app/text_file.h"
#include "app/workspace.h"
#include "refdata/ref_tables.h"
#include "tables/conversion_tables.h"
#include "zlog/zlog_to_adif.h"

namespace tw {

ConvCounts RunAdifConversion(Workspace& ws, AdifLayout layout, Progress& progress, ConvReport& report) {
    ConvState& st = ws.state;
    if (!st.HasInput()) throw Error(msg::NoInputPrompt());
    if (st.InType == "csv" && st.CsvKind == "csv_old") throw Error(msg::CsvOldFormat(), st.InPath);
    EnsureNotSameFile(st.InPath, st.OutPath);

    const AdifJob job = MakeAdifJob(ws, layout);
    const ConversionTables& tables = GetConversionTables(ws);
    // The reference tables are needed by H->L only (callsign, DXCC number, QTH).
    const RefTables* ref = (layout == AdifLayout::H2l) ? &GetRefTables(ws, report) : nullptr;
    // A file name the report already carries is kept; the input path only fills an empty one.
    if (report.file().empty()) report.setFile(st.InPath);

    ConvCounts counts;
    if (st.InType == "csv") {
        // `ref` is null for the other layout, so it may be dereferenced only where the layout is
        // H2l.
        counts = layout == AdifLayout::H2l ? ConvertHamlogCsvToAdif(job, tables, *ref, progress, report)
                                           : ConvertHamlogCsvToEqsl(job, tables, progress, report);
    } else if (st.InType == "hdb") {
        counts = layout == AdifLayout::H2l ? ConvertHamlogDbToAdif(job, tables, *ref, progress, report)
                                           : ConvertHamlogDbToEqsl(job, tables, progress, report);
    } else if (st.InType == "z_all" || st.InType == "z_zlo") {
        // Only the zLog types test InCheck, and the value 2 stops them before a converter runs.
        if (st.InCheck == 2) throw Error(msg::ZLogAllWrongFormat(), st.InPath);
        counts = layout == AdifLayout::H2l
                     ? ConvertZlogCsvToAdif(job, st.ZlogZone, tables, *ref, progress, report)
                     : ConvertZlogCsvToEqsl(job, st.ZlogZone, tables, progress, report);
    } else {
        throw Error(msg::NotAHamlogInput(), st.InPath);
    }
    progress.setValue(0);
    st.ConvCount = static_cast<std::int32_t>(counts.converted);
    st.LastConv = 1;
    st.InCheck = 0;
    return counts;
}

}  // namespace tw
