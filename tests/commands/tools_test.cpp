// The tools that change the reference data: the next conversion builds its
// reference tables from the new files.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/conv_report.h"
#include "commands/league.h"
#include "refdata/ref_tables.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

TEST(Tools, ALeagueBuildDropsTheReferenceTablesBuiltSoFar) {
    twtest::TempDir dir;
    twtest::CopyDataFiles(dir.path());
    const std::string lists = "jarl/server/Japanese/A_Shiryo/A-2_jcc-jcg/";
    // Gives the published lists the names the build looks for. Overwriting is allowed because the
    // copied data files may already include one of them.
    for (const auto& [fixture, name] : {std::pair{lists + "jcc-list.txt", "JCC_DL.txt"},
                                        std::pair{lists + "jcg-list.txt", "JCG_DL.txt"},
                                        std::pair{lists + "ku-list.txt", "KU_DL.txt"}})
        fs::copy_file(twtest::FixturePath(fixture), dir / name, fs::copy_options::overwrite_existing);
    tw::Workspace ws(dir.path());
    tw::ConvReport notes;
    const tw::RefTables& before = tw::GetRefTables(ws, notes);
    // The count is copied out now, since the build drops these tables and the reference must not
    // be used after it.
    const std::size_t seedEntries = before.jccJcg.entries.size();

    tw::JarlBuildReport report;
    const tw::JarlBuildResult r = tw::RunLeagueBuild(ws, report);
    // With no tables held, the next GetRefTables call has to build them again, and its count must
    // match the build's own and differ from the earlier one.
    EXPECT_EQ(ws.ref, nullptr);
    EXPECT_EQ(static_cast<std::int64_t>(tw::GetRefTables(ws, notes).jccJcg.entries.size()), r.entries);
    EXPECT_NE(static_cast<std::int64_t>(seedEntries), r.entries);
}
