/*
 * Opens and converts N1MM logs. N1mmJobFor lays the window's choices over a job made from the
 * settings, and OpenN1mm uses it too, so the scan parses with the options a conversion would have.
 */
#include "commands/n1mm.h"

#include "commands/conversion.h"
#include "refdata/ref_tables.h"

namespace tw {

bool SelectRcvdSource(Settings& s, N1mmChoices& choices, RcvdSource source) {
    choices.rcvd = source;
    // Other sources leave both options alone: going back to STX does not undo what
    // APP_N1MM_EXCHANGE1 turned on.
    if (source != RcvdSource::APP_N1MM_EXCHANGE1) return false;
    choices.exchangeToCode = true;
    s.del_power_flag = "delete";
    return true;
}

N1mmJob N1mmJobFor(const Settings& s, const std::filesystem::path& input, const N1mmChoices& choices,
                   const std::filesystem::path& base) {
    N1mmJob job = MakeN1mmJob(s, input, base);
    job.rcvd = choices.rcvd;
    job.parse.exchangeToCode = choices.exchangeToCode;
    return job;
}

N1mmScan OpenN1mm(Workspace& ws, const std::filesystem::path& input, const N1mmChoices& choices) {
    ConvState& st = ws.state;
    st.InPath = input;
    st.InType = "adi";
    st.CsvKind = "csv_new";
    st.InCheck = 0;
    // Zeroed before the scan, so a throw cannot leave the previous log's count beside the new
    // path.
    st.InCount = 0;
    const N1mmScan scan = ScanN1mmAdif(input, N1mmJobFor(ws.settings, input, choices).parse);
    st.InCount = static_cast<std::int32_t>(scan.count);
    return scan;
}

N1mmResult RunN1mm(Workspace& ws, const N1mmJob& job, Progress& progress, ConvReport& report) {
    const N1mmResult r = ConvertN1mmAdif(job, GetRefTables(ws, report), progress, report);
    NoteSeedLeagueMaster(ws, report);
    return r;
}

}  // namespace tw
