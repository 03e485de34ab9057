/*
 * Compares the stored list dates with those in the downloaded city and county lists and words the
 * message for a difference. CheckLeagueLists gathers the four dates from the folder, and
 * MakeJarlCheckResult compares them without touching any file.
 */
#include "refdata/jarl_check.h"

#include <system_error>

#include "app/error.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/text_file.h"
#include "refdata/jarl_lists.h"
#include "refdata/jarl_text.h"

namespace tw {
namespace {

constexpr const char* kCrLf = "\r\n";

std::string ListText(const std::string& prefix, const std::string& now, const std::string& before) {
    return prefix + now + msg::JarlCheckOld() + before + kCrLf + kCrLf + msg::JarlCheckUpdated();
}

// The downloaded list's text, empty when it is missing or unreadable.
std::string ReadDownloaded(const std::filesystem::path& folder, LeagueList list) {
    const auto path = FindFileNoCase(folder, LeagueListOf(list).downloadName);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    try {
        return ReadFileBytes(path);
    } catch (const Error&) {
        // An unreadable list is treated like a missing one, so the check goes on with the other
        // list.
        return {};
    }
}

}  // namespace

JarlCheckResult MakeJarlCheckResult(std::string oldJcc, std::string newJcc, std::string oldJcg, std::string newJcg) {
    JarlCheckResult r;
    if (oldJcc.empty()) oldJcc = msg::JarlNoHistory();
    if (oldJcg.empty()) oldJcg = msg::JarlNoHistory();
    r.oldJcc = std::move(oldJcc);
    r.oldJcg = std::move(oldJcg);
    r.newJcc = std::move(newJcc);
    r.newJcg = std::move(newJcg);
    // An empty new date is no change. An empty old date has become the no-history text above, so
    // the first date found counts as one.
    r.jccChanged = !r.newJcc.empty() && r.newJcc != r.oldJcc;
    r.jcgChanged = !r.newJcg.empty() && r.newJcg != r.oldJcg;
    if (!r.changed()) return r;
    r.title = msg::JarlCheckTitle();
    const std::string city = r.jccChanged ? ListText(msg::JarlCheckJccPrefix(), r.newJcc, r.oldJcc) : std::string();
    const std::string county = r.jcgChanged ? ListText(msg::JarlCheckJcgPrefix(), r.newJcg, r.oldJcg) : std::string();
    // The line breaks are fixed: an unchanged list leaves its part empty, but the blank lines
    // around it stay.
    r.text = city + kCrLf + kCrLf + county + kCrLf + kCrLf + kCrLf + kCrLf + msg::JarlCheckMenuHint() + kCrLf + kCrLf +
             msg::JarlCheckBuildHint() + kCrLf + kCrLf + kCrLf;
    return r;
}

JarlCheckResult CheckLeagueLists(const std::filesystem::path& folder) {
    Settings s;
    ini_read(folder / kSettingsFileName, s);
    return MakeJarlCheckResult(s.JCC_date, CityListDate(ReadDownloaded(folder, LeagueList::City)), s.JCG_date,
                               CountyListDate(ReadDownloaded(folder, LeagueList::County)));
}

}  // namespace tw
