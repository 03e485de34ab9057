// The command line, case by case: each folder of fixtures/cli_cases holds
//   args     the arguments after --home, one a line ($HOME: the program
//            folder, a fresh copy of the shipped data files; $FIX: the
//            fixtures folder)
//   files/   files copied into the program folder before the run
//   stdout   the expected standard output (UTF-8, $HOME as above)
//   stderr   the expected standard error (none: empty)
//   code     the expected exit code (none: 0)
//   outputs  lines "NAME FIXTURE": the file NAME of the program folder
//            holds exactly the bytes of the fixture
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/platform.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

fs::path CasesFolder() { return twtest::FixturePath("cli_cases"); }

std::vector<std::string> CaseNames() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(CasesFolder()))
        if (e.is_directory()) names.push_back(tw::PathToUtf8(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

class CliCase : public ::testing::TestWithParam<std::string> {};

TEST_P(CliCase, GivesItsOutputs) {
    const fs::path folder = CasesFolder() / GetParam();
    auto read = [&](const char* name, std::string fallback = {}) {
        return fs::exists(folder / name) ? twtest::ReadBytes(folder / name) : fallback;
    };
    twtest::TempDir home;
    twtest::CopyDataFiles(home.path());
    if (fs::exists(folder / "files"))
        fs::copy(folder / "files", home.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string homeText = tw::PathToUtf8(home.path());
    auto expand = [&](std::string s) {
        return Replace(Replace(std::move(s), "$HOME", homeText), "$FIX", tw::PathToUtf8(twtest::FixturePath("")));
    };

    std::vector<std::string> args = {"--home", homeText};
    std::istringstream lines(read("args"));
    for (std::string line; std::getline(lines, line);) args.push_back(expand(line));
    const twtest::CliResult r = twtest::RunCli(args);

    EXPECT_EQ(r.code, std::stoi(read("code", "0"))) << r.err;
    EXPECT_EQ(r.out, expand(read("stdout")));
    EXPECT_EQ(r.err, expand(read("stderr")));
    std::istringstream outputs(read("outputs"));
    for (std::string name, fixture; outputs >> name >> fixture;)
        EXPECT_EQ(twtest::ReadBytes(home / name), twtest::ReadBytes(twtest::FixturePath(fixture))) << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CliCase, ::testing::ValuesIn(CaseNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
