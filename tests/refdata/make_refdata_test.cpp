// tools/make-refdata on a small country file: the tables it writes load, and
// a user's HAMLOG codes round-trip code -> number -> code.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/platform.h"
#include "refdata/callsign.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using twtest::FixturePath;
using twtest::TempDir;

// The tool's exit code; its tables are in dir/out. A cross-built test program
// (which cannot start python3) gets the host's results, made by
// tests/refdata/host-wrapper with the same fixtures, from TW_MAKE_REFDATA_RESULTS.
int RunScript(const TempDir& dir, const char* codesFixture) {
    if (auto results = tw::GetEnv("TW_MAKE_REFDATA_RESULTS")) {
        const fs::path r = tw::PathFromUtf8(*results) / (codesFixture ? FixturePath(codesFixture).filename() : "none");
        if (fs::exists(r / "out")) fs::copy(r / "out", dir / "out", fs::copy_options::recursive);
        return std::stoi(twtest::ReadBytes(r / "rc"));
    }
    fs::create_directories(dir / "src");
    fs::copy_file(FixturePath("refdata/cty_small.dat"), dir / "src" / "cty.dat");
    fs::copy_file(FixturePath("refdata/cty_small.csv"), dir / "src" / "cty.csv");
    std::string cmd = std::string("python3 '") + TW_SOURCE_DIR + "/tools/make-refdata' --cli '" + TW_CLI_BINARY +
                      "' --cty-dir '" + tw::PathToUtf8(dir / "src") + "' --out '" + tw::PathToUtf8(dir / "out") + "'";
    if (codesFixture) cmd += " --hamlog-codes '" + tw::PathToUtf8(FixturePath(codesFixture)) + "'";
    cmd += " >/dev/null 2>&1";
    return std::system(cmd.c_str());
}

TEST(MakeRefdata, MergesHamlogCodesIntoAllThreeTables) {
    TempDir dir;
    ASSERT_EQ(RunScript(dir, "refdata/hamlog_codes.txt"), 0);
    for (const char* f : {"JCC_JCG.mas"}) fs::copy_file(twtest::DataPath(f), dir / "out" / f);
    EXPECT_EQ(twtest::ReadBytes(dir / "out" / "dxcc_hl.dat"),
              twtest::ReadBytes(FixturePath("refdata/cty_small_expected.dat")));
    const tw::RefTables ref = tw::LoadReferenceTables(dir / "out");

    struct Case {
        const char* call;
        const char* code;
        const char* name;
    } calls[] = {
        {"KH6ABC", "517A", "Hawaii"},
        {"KH7KAA", "517A", "Kure Star"},  // "*" entity: the code of its number's entity
        {"K7ABC/KH7K", "517A", "Kure Star"},
        {"AB1XYZ", "599Z", "Long Prefix Land With A Very"},
        {"JA1XXX", "500A", "Japan"},
        {"Q001A", "", "Filler 001"},
    };
    for (const auto& c : calls) {
        const tw::CodeName m = tw::LookupDxccMaster(ref, tw::AnalyseCallsign(ref, c.call).dx_key);
        EXPECT_EQ(m.code, c.code) << c.call;
        EXPECT_EQ(m.name, c.name) << c.call;
    }
    EXPECT_EQ(tw::LookupL2hCty(ref, "110").code, "517A");
    EXPECT_EQ(tw::LookupL2hCty(ref, "110").name, "Hawaii");
    EXPECT_EQ(tw::LookupL2hCty(ref, "500").code, "599Z");
    EXPECT_EQ(tw::LookupL2hCty(ref, "96").name, "Filler 096");
    EXPECT_EQ(ref.l2hCty.entries.size(), 99u);
    // code -> number -> code for every code, and no other rows.
    ASSERT_EQ(ref.h2lCty.entries.size(), 3u);
    for (const auto& row : ref.h2lCty.entries) {
        const auto number = tw::LookupH2lCty(ref, row.key);
        ASSERT_TRUE(number.has_value()) << row.key;
        EXPECT_EQ(tw::LookupL2hCty(ref, *number).code, row.key);
    }
    EXPECT_EQ(tw::LookupH2lCty(ref, "517A"), std::optional<std::string>("110"));
}

TEST(MakeRefdata, RefusesOneEntityWithTwoCodesAndWritesNothing) {
    TempDir dir;
    EXPECT_NE(RunScript(dir, "refdata/hamlog_codes_conflict.txt"), 0);
    EXPECT_FALSE(fs::exists(dir / "out"));
}

}  // namespace
