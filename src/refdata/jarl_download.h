// Download of the league's three lists into the program folder
// (JCC_DL.txt, JCG_DL.txt, KU_DL.txt). The three replace the previous files
// together or not at all: only when each arrived whole with status 200 and
// the three pass the checks the build makes (column headers, the 47
// prefecture lines, entries). A failed download leaves the files the user
// had as they were.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/http.h"
#include "refdata/jarl_lists.h"

namespace tw {

class Workspace;

struct JarlDownloadJob {
    std::filesystem::path folder;  // the program folder
    std::string baseUrl;           // "https://www.jarl.org" (no trailing "/" needed)
    HttpGetOptions http;
};

// The job from the settings: jarl_url (default when empty) and jarl_proxy.
JarlDownloadJob MakeJarlDownloadJob(const Workspace& ws);

struct JarlFileOutcome {
    const LeagueListInfo* list = nullptr;
    std::string url;
    bool ok = false;     // received whole and it is that list
    std::string reason;  // CP932, why it failed
};

// 16-colour palette numbers of the status label.
inline constexpr int kLabelLightRed = 12;
inline constexpr int kLabelLightBlue = 9;

struct JarlDownloadResult {
    std::vector<JarlFileOutcome> files;  // in download order
    // CP932, why the three lists as a whole were not saved when each arrived
    // (a check of the build failed, a file could not be written).
    std::string reason;
    bool ok() const;  // the three lists were saved
    // "ダウンロード 完 了" or "ダウンロード 失 敗" (CP932) and its label colour.
    const std::string& Label() const;
    int LabelColor() const { return ok() ? kLabelLightBlue : kLabelLightRed; }
};

// Fetches the three lists in order (all three are tried, whatever fails),
// checks them and saves them all or none.
JarlDownloadResult DownloadLeagueLists(const JarlDownloadJob& job);

// Whether a received body is the list it should be: no NUL bytes and the
// list's column-header text somewhere in it (CP932).
bool LooksLikeLeagueList(const LeagueListInfo& list, const std::string& body);

}  // namespace tw
