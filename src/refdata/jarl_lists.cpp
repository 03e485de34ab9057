/*
 * Holds the fixed table of the three league lists and finds a list's row, or its column-header
 * text, from the enum value.
 */
#include "refdata/jarl_lists.h"

#include "app/codec.h"

namespace tw {

const std::string& LeagueListInfo::header() const {
    switch (list) {
        case LeagueList::City: return sjis(u8"市名(ﾛｰﾏ字)");
        case LeagueList::County: return sjis(u8"郡名(ﾛｰﾏ字)");
        // Leaves the switch for the return below, which also gives a value for anything outside
        // the enum.
        case LeagueList::Ward: break;
    }
    return sjis(u8"区名(ﾛｰﾏ字)");
}

const std::array<LeagueListInfo, 3>& LeagueLists() {
    static const std::array<LeagueListInfo, 3> lists = {{
        {LeagueList::City, "JCC_DL.txt", "JCC.txt", "/Japanese/A_Shiryo/A-2_jcc-jcg/jcc-list.txt"},
        {LeagueList::County, "JCG_DL.txt", "JCG.txt", "/Japanese/A_Shiryo/A-2_jcc-jcg/jcg-list.txt"},
        {LeagueList::Ward, "KU_DL.txt", "KU.txt", "/Japanese/A_Shiryo/A-2_jcc-jcg/ku-list.txt"},
    }};
    return lists;
}

const LeagueListInfo& LeagueListOf(LeagueList list) {
    for (const auto& l : LeagueLists())
        if (l.list == list) return l;
    // Not reached for the three enum values; it keeps the returned reference valid for others.
    return LeagueLists()[0];
}

}  // namespace tw
