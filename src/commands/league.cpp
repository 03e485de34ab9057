/*
 * Wraps the download, build and check of the league lists for the callers, turning the download's
 * failures into notes of the report and keeping the workspace's cached tables in step with a new
 * master.
 */
#include "commands/league.h"

#include "refdata/ref_tables.h"

namespace tw {

JarlDownloadResult RunLeagueDownload(const Workspace& ws, ConvReport& report, const LeagueDownloadChoices& choices) {
    JarlDownloadJob job = MakeJarlDownloadJob(ws);
    if (!choices.baseUrl.empty()) job.baseUrl = choices.baseUrl;
    job.http.allowLoopbackHttp = choices.allowLoopbackHttp;
    JarlDownloadResult r = DownloadLeagueLists(job);
    for (const auto& f : r.files)
        if (!f.ok) report.Note({NoticeId::LeagueListFailed, 0, {f.list->downloadName, f.reason, f.url}});
    if (!r.reason.empty()) report.Note({NoticeId::LeagueListsRefused, 0, {r.reason}});
    if (!r.ok()) report.Note({NoticeId::LeagueListsNotSaved});
    return r;
}

JarlBuildResult RunLeagueBuild(Workspace& ws, JarlBuildReport& report) {
    const JarlBuildResult r = BuildLeagueMaster(ws, report);
    // Reached only when the build returned; a throw keeps the tables in use, which still match the
    // old master.
    ws.ref.reset();
    return r;
}

JarlCheckResult RunLeagueCheck(const Workspace& ws) { return CheckLeagueLists(ws.folder()); }

}  // namespace tw
