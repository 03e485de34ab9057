#include "refdata/jarl_download.h"

#include "app/ansi.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/text_file.h"
#include "app/workspace.h"

namespace tw {
namespace {

std::string JoinUrl(std::string base, const char* path) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + path;
}

std::string ReasonOf(const HttpGetResult& r, const HttpGetOptions& o) {
    using S = HttpGetResult::Status;
    switch (r.status) {
        case S::Ok: return {};
        case S::BadAddress: return msg::JarlBadAddress();
        case S::ConnectFailed: return msg::JarlConnectFailed(r.detail);
        case S::TimedOut: return msg::JarlTimedOut();
        case S::TooLarge: return msg::JarlTooLarge(static_cast<long long>(o.maxBytes));
        case S::HttpStatus: return msg::JarlHttpStatus(r.httpCode);
        case S::Failed: break;
    }
    return msg::JarlTransferFailed(r.detail);
}

}  // namespace

JarlDownloadJob MakeJarlDownloadJob(const Workspace& ws) {
    JarlDownloadJob job;
    job.folder = ws.folder();
    job.baseUrl = Trim(ws.settings.jarl_url);
    if (job.baseUrl.empty()) job.baseUrl = Settings{}.jarl_url;
    job.http.proxy = Trim(ws.settings.jarl_proxy);
    return job;
}

bool JarlDownloadResult::ok() const {
    for (const auto& f : files)
        if (!f.ok) return false;
    return !files.empty();
}

const std::string& JarlDownloadResult::Label() const {
    return ok() ? msg::JarlDownloadDone() : msg::JarlDownloadFailed();
}

bool LooksLikeLeagueList(const LeagueListInfo& list, const std::string& body) {
    if (body.find('\0') != std::string::npos) return false;
    return InStr(body, list.header()) > 0;
}

JarlDownloadResult DownloadLeagueLists(const JarlDownloadJob& job) {
    JarlDownloadResult result;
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
            try {
                WriteFileAtomic(FindFileNoCase(job.folder, list.downloadName), r.body);
                out.ok = true;
            } catch (const Error& e) {
                out.reason = e.message();
            }
        }
        result.files.push_back(std::move(out));
    }
    return result;
}

}  // namespace tw
