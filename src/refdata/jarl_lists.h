// The league's three list files: where they come from, what they are called
// in the program folder, and the column-header text that marks each.
#pragma once

#include <array>
#include <string>

namespace tw {

enum class LeagueList { City, County, Ward };

struct LeagueListInfo {
    LeagueList list;
    const char* downloadName;  // file in the program folder ("JCC_DL.txt")
    const char* keptName;      // text kept by the last build ("JCC.txt")
    const char* serverPath;    // path on the league's web server
    const std::string& header() const;  // CP932 column-header text ("市名(ﾛｰﾏ字)")
};

// In download order: city, county, ward.
const std::array<LeagueListInfo, 3>& LeagueLists();
const LeagueListInfo& LeagueListOf(LeagueList list);

inline constexpr const char* kLeagueMasterName = "JCC_JCG.mas";
inline constexpr const char* kSaitamaName = "SAITAMA.txt";

}  // namespace tw
