#include "commands/league.h"

#include "refdata/ref_tables.h"

namespace tw {

JarlDownloadResult RunLeagueDownload(const Workspace& ws, const LeagueDownloadChoices& choices) {
    JarlDownloadJob job = MakeJarlDownloadJob(ws);
    if (!choices.baseUrl.empty()) job.baseUrl = choices.baseUrl;
    job.http.allowLoopbackHttp = choices.allowLoopbackHttp;
    return DownloadLeagueLists(job);
}

JarlBuildResult RunLeagueBuild(Workspace& ws, JarlBuildReport& report) {
    const JarlBuildResult r = BuildLeagueMaster(ws, report);
    ws.ref.reset();
    return r;
}

JarlCheckResult RunLeagueCheck(const Workspace& ws) { return CheckLeagueLists(ws.folder()); }

}  // namespace tw
