/*
 * Runs the conversions of the workspace's current input and leaves their counts in its state.
 * RunConversion sends H->L and eQSL to RunAdifConversion, which picks a converter by InType and
 * layout, and L->H to RunL2h. Both fetch the tables first, hand the work to a converter and assign
 * the counts after it returns, so a throw skips those assignments. ApplyZoneOption has to come
 * before a zLog run, since the zLog converters take ZlogZone from the state.
 */
#include "commands/conversion.h"

#include "adif_in/l2h_convert.h"

#include "app/error.h"
#include "app/messages.h"
#include "app/text_file.h"
#include "app/workspace.h"
#include "refdata/jarl_build.h"
#include "refdata/ref_tables.h"
#include "tables/conversion_tables.h"
#include "zlog/zlog_to_adif.h"

namespace tw {

namespace {

bool IsZlogInput(const ConvState& st) { return st.InType == "z_all" || st.InType == "z_zlo"; }

}  // namespace

ConvCounts RunAdifConversion(Workspace& ws, AdifLayout layout, Progress& progress, ConvReport& report) {
    ConvState& st = ws.state;
    if (!st.HasInput()) throw Error(msg::NoInputPrompt());
    if (st.InType == "csv" && st.CsvKind == "csv_old") throw Error(msg::CsvOldFormat(), st.InPath);
    // Tested before the job is made and a converter called, so an output path equal to the input
    // stops the run early.
    EnsureNotSameFile(st.InPath, st.OutPath);

    const AdifJob job = MakeAdifJob(ws, layout);
    const ConversionTables& tables = GetConversionTables(ws);
    // The reference tables are needed by H->L only (callsign, DXCC number, QTH).
    const RefTables* ref = (layout == AdifLayout::H2l) ? &GetRefTables(ws, report) : nullptr;
    if (report.file().empty()) report.setFile(st.InPath);

    ConvCounts counts;
    // `ref` is null for eQSL. It is dereferenced only in the H2l arms, under the same condition
    // that set it, so a new arm has to keep that pairing.
    if (st.InType == "csv") {
        counts = layout == AdifLayout::H2l ? ConvertHamlogCsvToAdif(job, tables, *ref, progress, report)
                                           : ConvertHamlogCsvToEqsl(job, tables, progress, report);
    } else if (st.InType == "hdb") {
        counts = layout == AdifLayout::H2l ? ConvertHamlogDbToAdif(job, tables, *ref, progress, report)
                                           : ConvertHamlogDbToEqsl(job, tables, progress, report);
    } else if (IsZlogInput(st)) {
        // The throw skips the reset of InCheck below, so a second run on the same state ends here
        // too.
        if (st.InCheck == 2) throw Error(msg::ZLogAllWrongFormat(), st.InPath);
        counts = layout == AdifLayout::H2l
                     ? ConvertZlogCsvToAdif(job, st.ZlogZone, tables, *ref, progress, report)
                     : ConvertZlogCsvToEqsl(job, st.ZlogZone, tables, progress, report);
    } else {
        throw Error(msg::NotAHamlogInput(), st.InPath);
    }
    progress.setValue(0);
    // The count shown after a zLog run is what the conversion read.
    if (IsZlogInput(st)) st.InCount = static_cast<std::int32_t>(counts.input);
    st.ConvCount = static_cast<std::int32_t>(counts.converted);
    st.LastConv = 1;
    st.InCheck = 0;
    return counts;
}

ConvCounts RunL2h(Workspace& ws, Progress& progress, ConvReport& report) {
    const RefTables& ref = GetRefTables(ws, report);
    const ConversionTables& tables = GetConversionTables(ws);
    const MasterTable l2hCty = LoadL2hCty(ws.File("l2h_cty.mas"));
    const L2hJob job = L2hJob::FromWorkspace(ws);
    const ConvCounts counts = ConvertAdifToHamlogCsv(job, tables, ref, l2hCty, progress, report);
    ws.state.InCount = static_cast<std::int32_t>(counts.input);  // the count shown is what was read
    ws.state.ConvCount = static_cast<std::int32_t>(counts.converted);
    ws.state.LastConv = 2;
    ws.state.InCheck = 0;
    // Comes after the conversion, so a run that throws leaves no such notice.
    NoteSeedLeagueMaster(ws, report);
    return counts;
}

ConvCounts RunConversion(Workspace& ws, ConversionKind kind, Progress& progress, ConvReport& report) {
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

void NoteSeedLeagueMaster(const Workspace& ws, ConvReport& report) {
    if (IsSeedLeagueMaster(ws.folder())) report.Note({NoticeId::SeedLeagueMaster});
}

void ApplyZoneOption(Workspace& ws) {
    ConvState& st = ws.state;
    // With ZlogZone "UTC" fixed by the input, an Op_3 of 1 goes back to 0. For an input without a
    // fixed zone the same Op_3 of 1 makes ZlogZone "JST".
    if (IsZlogInput(st) && st.ZlogZoneFixed) {
        ws.settings.Op_3 = st.ZlogZone == "JST" ? 1 : 0;
        return;
    }
    st.ZlogZone = ws.settings.Op_3 == 1 ? "JST" : "UTC";
}

}  // namespace tw
