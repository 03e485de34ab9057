// A disk that fills up part-way, under every command that writes a file: the
// command fails, each file it would have replaced keeps its previous bytes,
// and no work file is left beside it.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/codec.h"
#include "app/messages.h"
#include "app/text_file.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string kPrevious = "previous output\r\n";

struct Case {
    const char* name;
    const char* input;                 // fixture copied into the work folder (null: none)
    std::vector<std::string> args;     // "IN": the copied input, "OUT/x": x in the work folder
    std::vector<std::string> outputs;  // in the work folder, "HOME/x": x in the program folder
    std::vector<std::pair<std::string, std::string>> homeFiles = {};  // fixture, name in the program folder
    bool saysWhy = true;  // the message names the disk that filled up
};

const std::string kLists = "jarl/server/Japanese/A_Shiryo/A-2_jcc-jcg/";

std::vector<std::string> WorkFiles(const fs::path& folder) {
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(".tarnwick-", 0) == 0) left.push_back(e.path().filename().string());
    return left;
}

TEST(WriterFaults, EveryCommandKeepsThePreviousOutputsWhenTheDiskFills) {
    const Case cases[] = {
        {"h2l", "adif_out/log.csv", {"h2l", "-o", "OUT/out.adi", "IN"}, {"out.adi"}},
        {"eqsl", "adif_out/log.csv", {"eqsl", "-o", "OUT/out.adi", "IN"}, {"out.adi"}},
        {"h2l zLog ALL", "zlog/zlog_export.all", {"h2l", "-o", "OUT/out.adi", "IN"}, {"out.adi"}},
        {"l2h", "adif_in/logger32.adi", {"l2h", "-o", "OUT/out.csv", "IN"}, {"out.csv"}},
        {"n1mm",
         "zlog/n1mm_contest.adi",
         {"n1mm", "--rcvd", "SRX", "--set", "utc_jst_str=ALL_UTC", "-o", "OUT/contest", "IN"},
         {"contest.csv", "contest.all", "contest.zlo"}},
        {"cty", "refdata/cty_small.dat", {"cty", "IN"}, {"HOME/dxcc_hl.dat"}},
        {"jarl-build",
         nullptr,
         {"jarl-build"},
         {"HOME/JCC_JCG.mas", "HOME/JCC.txt", "HOME/JCG.txt", "HOME/KU.txt", "HOME/Tarnwick.ini"},
         {{kLists + "jcc-list.txt", "JCC_DL.txt"},
          {kLists + "jcg-list.txt", "JCG_DL.txt"},
          {kLists + "ku-list.txt", "KU_DL.txt"},
          {"jarl/SAITAMA.txt", "SAITAMA.txt"}}},
        // The settings file is written whole or not at all; its writer says no more than that it failed.
        {"settings", nullptr, {"settings", "Op_1=1", "was_moji=QSL"}, {"HOME/Tarnwick.ini"}, {}, false},
    };
    for (const Case& c : cases) {
        for (const std::uint64_t failAt : {0ull, 10ull}) {
            SCOPED_TRACE(std::string(c.name) + ", failing after " + std::to_string(failAt) + " bytes");
            twtest::TempDir dir;
            const fs::path home = dir / "home";
            twtest::CopyDataFiles(home);
            const fs::path input = c.input ? dir / fs::path(c.input).filename().string() : fs::path();
            if (c.input) fs::copy_file(twtest::FixturePath(c.input), input);
            for (const auto& [fixture, name] : c.homeFiles)
                fs::copy_file(twtest::FixturePath(fixture), home / name, fs::copy_options::overwrite_existing);
            std::vector<std::string> args = {"--home", home.string()};
            for (const std::string& a : c.args)
                args.push_back(a == "IN" ? input.string() : a.rfind("OUT/", 0) == 0 ? (dir / a.substr(4)).string() : a);
            std::vector<std::pair<fs::path, std::string>> before;
            for (const std::string& o : c.outputs) {
                const fs::path file = o.rfind("HOME/", 0) == 0 ? home / o.substr(5) : dir / o;
                if (!fs::exists(file)) twtest::WriteBytes(file, kPrevious);
                before.emplace_back(file, twtest::ReadBytes(file));
            }
            // The reference tables are built (and their derived files written) first.
            ASSERT_EQ(twtest::RunCli({"--home", home.string(), "call", "JA1ABC"}).code, 0);

            tw::SetWriteFaultForTest(failAt);
            const twtest::CliResult r = twtest::RunCli(args);
            tw::SetWriteFaultForTest(std::nullopt);

            EXPECT_EQ(r.code, 1) << r.err;
            const std::string why = c.saysWhy ? tw::msg::CannotWriteFileBecause(tw::FileFault::DiskFull)
                                              : tw::msg::CannotWriteFile();
            EXPECT_NE(r.err.find(tw::Cp932ToUtf8(why)), std::string::npos)
                << r.err;
            for (const auto& [file, bytes] : before) EXPECT_EQ(twtest::ReadBytes(file), bytes) << file;
            EXPECT_TRUE(WorkFiles(dir.path()).empty());
            EXPECT_TRUE(WorkFiles(home).empty());
        }
    }
}

}  // namespace
