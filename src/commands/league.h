// The league menu's commands: the download of the three lists, the build of
// JCC_JCG.mas from them and the check whether they changed since the dates
// last stored. The window and the CLI call these and show the result.
#pragma once

#include <string>

#include "app/conv_report.h"
#include "app/workspace.h"
#include "refdata/jarl_build.h"
#include "refdata/jarl_check.h"
#include "refdata/jarl_download.h"

namespace tw {

// Where the lists come from: jarl_url and jarl_proxy of the settings, or
// `baseUrl` when it is given. Plain http to this machine only with
// allowLoopbackHttp (for tests against a local server).
struct LeagueDownloadChoices {
    std::string baseUrl;
    bool allowLoopbackHttp = false;
};

// Fetches the three lists into the program folder; they replace the old ones
// all or none. When they were not saved, `report` gets a note for each list
// that failed (its name, why, and the address asked), the reason the three
// were not saved when each arrived, and that nothing was saved.
JarlDownloadResult RunLeagueDownload(const Workspace& ws, ConvReport& report,
                                     const LeagueDownloadChoices& choices = {});

// Builds JCC_JCG.mas (BuildLeagueMaster) and drops the reference tables built
// so far: the next conversion takes its codes and place names from the new
// master. Throws tw::Error with nothing changed when the build cannot be made.
JarlBuildResult RunLeagueBuild(Workspace& ws, JarlBuildReport& report);

// Whether the downloaded lists carry dates other than the stored ones.
JarlCheckResult RunLeagueCheck(const Workspace& ws);

}  // namespace tw
