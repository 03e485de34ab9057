/*
 * Fetches the three lists, tests each body, tries a complete build on them in memory and then
 * replaces the files in the folder. DownloadLeagueLists drives these steps and stops before the
 * trial build if one list failed. Failures end up as text in the result, per file or for the whole
 * set, and ok() is derived from both. The order of LeagueLists() ties bodies, work files and
 * targets together by index.
 */
#include "refdata/jarl_download.h"

#include <memory>

#include "app/ansi.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/platform.h"
#include "app/text_file.h"
#include "app/workspace.h"
#include "refdata/jarl_build.h"

namespace tw {
namespace {

// Trailing slashes are dropped from the base, so `path` has to bring its own leading one.
std::string JoinUrl(std::string base, const char* path) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + path;
}

std::string ReasonOf(const HttpGetResult& r, const HttpGetOptions& o) {
    using S = HttpGetResult::Status;
    switch (r.status) {
        case S::Ok: return {};
        case S::BadAddress: return msg::JarlBadAddress();
        case S::RedirectNotHttps: return msg::JarlRedirectNotHttps(r.location);
        case S::TooManyRedirects: return msg::JarlTooManyRedirects();
        case S::ConnectFailed: return msg::JarlConnectFailed(r.detail);
        case S::TimedOut: return msg::JarlTimedOut();
        case S::TooLarge: return msg::JarlTooLarge(static_cast<long long>(o.maxBytes));
        case S::Incomplete: return msg::JarlIncomplete(r.received, r.expected);
        case S::HttpStatus: return msg::JarlHttpStatus(r.httpCode);
        // Leaves the switch for the general message below.
        case S::Failed: break;
    }
    return msg::JarlTransferFailed(r.detail);
}

// The checks of the build, run on the lists as received (in download order).
// Returns why they fail, empty when they pass.
std::string BuildCheckFailure(const std::vector<std::string>& bodies) {
    JarlBuildInput in;
    // The indexes follow the download order: city, county, ward. A change to the order of
    // LeagueLists() has to be made here too.
    in.cityList = bodies[0];
    in.countyList = bodies[1];
    in.wardList = bodies[2];
    // The Saitama file is not downloaded; without it the build merely warns, and that report is
    // dropped here with the built texts.
    in.haveSaitama = false;
    JarlBuildReport report;
    try {
        BuildLeagueMasterTexts(in, report);
    } catch (const Error& e) {
        return e.Describe();
    }
    return {};
}

// Saves the lists all or none: each is written completely to a work file
// first, and only then are the three renamed over the previous files.
void SaveAllOrNone(const std::filesystem::path& folder, const std::vector<std::string>& bodies) {
    const auto& lists = LeagueLists();
    std::vector<std::unique_ptr<TempFile>> work;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        work.push_back(std::make_unique<TempFile>(folder, lists[i].downloadName));
        WriteFileAtomic(work.back()->path(), bodies[i]);
    }
    // A target that cannot be replaced (a folder, a device) is refused before
    // the first rename.
    std::vector<std::filesystem::path> targets;
    for (const auto& list : lists) {
        targets.push_back(FindFileNoCase(folder, list.downloadName));
        std::error_code ec;
        const auto st = std::filesystem::status(targets.back(), ec);
        if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st))
            throw Error(msg::CannotWriteFile(), targets.back());
    }
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const auto& target = targets[i];
        try {
            AtomicReplace(work[i]->path(), target);
        } catch (const std::filesystem::filesystem_error&) {
            // Turned into tw::Error because that is the type DownloadLeagueLists catches and shows
            // as the reason.
            throw Error(msg::CannotWriteFile(), target);
        }
    }
}

}  // namespace

JarlDownloadJob MakeJarlDownloadJob(const Workspace& ws) {
    JarlDownloadJob job;
    job.folder = ws.folder();
    job.baseUrl = Trim(ws.settings.jarl_url);
    // A blank address falls back to the one a fresh Settings object holds.
    if (job.baseUrl.empty()) job.baseUrl = Settings{}.jarl_url;
    job.http.proxy = Trim(ws.settings.jarl_proxy);
    return job;
}

bool JarlDownloadResult::ok() const {
    for (const auto& f : files)
        if (!f.ok) return false;
    // A result without files, such as a fresh one, does not count as success.
    return !files.empty() && reason.empty();
}

const std::string& JarlDownloadResult::Label() const {
    return ok() ? msg::JarlDownloadDone() : msg::JarlDownloadFailed();
}

bool LooksLikeLeagueList(const LeagueListInfo& list, const std::string& body) {
    // Text lists hold no NUL bytes, so one marks the body as something else even if the header
    // text occurs in it.
    if (body.find('\0') != std::string::npos) return false;
    return InStr(body, list.header()) > 0;
}

JarlDownloadResult DownloadLeagueLists(const JarlDownloadJob& job) {
    JarlDownloadResult result;
    std::vector<std::string> bodies;
    bool allReceived = true;
    for (const auto& list : LeagueLists()) {
        JarlFileOutcome out;
        out.list = &list;
        out.url = JoinUrl(job.baseUrl, list.serverPath);
        HttpGetResult r = HttpGet(out.url, job.http);
        if (!r.ok()) {
            out.reason = ReasonOf(r, job.http);
        } else if (!LooksLikeLeagueList(list, r.body)) {
            out.reason = msg::JarlNotTheList(list.header());
        } else {
            out.ok = true;
        }
        allReceived = allReceived && out.ok;
        // Added even after a failure, so that the indexes keep matching the lists.
        bodies.push_back(std::move(r.body));
        result.files.push_back(std::move(out));
    }
    if (!allReceived) return result;
    result.reason = BuildCheckFailure(bodies);
    if (!result.reason.empty()) return result;
    try {
        SaveAllOrNone(job.folder, bodies);
    } catch (const Error& e) {
        result.reason = e.Describe();
    }
    return result;
}

}  // namespace tw
