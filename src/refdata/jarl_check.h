// The start-up check whether the league's lists changed since the dates last
// stored (JCC_date / JCG_date). The new dates come from the lists the
// download just fetched (JCC_DL.txt, JCG_DL.txt), found as the build finds them.
#pragma once

#include <filesystem>
#include <string>

namespace tw {

struct JarlCheckResult {
    std::string oldJcc, newJcc, oldJcg, newJcg;  // CP932; old ones "受信履歴無し" when empty
    bool jccChanged = false, jcgChanged = false;
    bool changed() const { return jccChanged || jcgChanged; }
    std::string title;  // the message box title (when changed)
    std::string text;   // the message box text (when changed), CP932 with CR LF
};

// Reads Tarnwick.ini and the downloaded lists of `folder`. A list that is
// missing or carries no date line counts as unchanged.
JarlCheckResult CheckLeagueLists(const std::filesystem::path& folder);

// The message text for the given dates (a list that did not change gives an
// empty part).
JarlCheckResult MakeJarlCheckResult(std::string oldJcc, std::string newJcc, std::string oldJcg, std::string newJcg);

}  // namespace tw
