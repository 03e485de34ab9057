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
    const char* input;                 // fixture copied into the work folder
    std::vector<std::string> args;     // "IN": the copied input, "OUT/x": x in the work folder
    std::vector<std::string> outputs;  // in the work folder, "HOME/x": x in the program folder
};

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
    };
    for (const Case& c : cases) {
        for (const std::uint64_t failAt : {0ull, 10ull}) {
            SCOPED_TRACE(std::string(c.name) + ", failing after " + std::to_string(failAt) + " bytes");
            twtest::TempDir dir;
            const fs::path home = dir / "home";
            twtest::CopyDataFiles(home);
            const fs::path input = dir / fs::path(c.input).filename().string();
            fs::copy_file(twtest::FixturePath(c.input), input);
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
            EXPECT_NE(r.err.find(tw::Cp932ToUtf8(tw::msg::CannotWriteFileBecause(tw::FileFault::DiskFull))),
                      std::string::npos)
                << r.err;
            for (const auto& [file, bytes] : before) EXPECT_EQ(twtest::ReadBytes(file), bytes) << file;
            EXPECT_TRUE(WorkFiles(dir.path()).empty());
            EXPECT_TRUE(WorkFiles(home).empty());
        }
    }
}

}  // namespace
