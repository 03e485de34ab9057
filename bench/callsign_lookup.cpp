// Callsign analysis over a batch of 100k calls with the shipped reference
// data: the table build, the analysis with master lookup and Japanese-station
// check per call, and the whole "call" command.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "app/text_file.h"
#include "refdata/callsign.h"
#include "refdata/dxcc_master.h"
#include "support/bench_folder.h"

namespace fs = std::filesystem;

namespace {

// A program folder with the shipped data (the build writes its derived files there).
const fs::path& Folder() {
    static const twbench::BenchFolder folder("callsign");
    return folder.path();
}

const tw::RefTables& Tables() {
    static const tw::RefTables ref = tw::LoadReferenceTables(Folder());
    return ref;
}

// 100k calls: plain calls from the prefix table, portable forms both ways,
// designators, exact calls and noise.
const std::vector<std::string>& Calls() {
    static const std::vector<std::string> calls = [] {
        const tw::RefTables& ref = Tables();
        std::mt19937 rng(42);
        auto letters = [&](int n) {
            std::string s;
            for (int i = 0; i < n; ++i) s += static_cast<char>('A' + rng() % 26);
            return s;
        };
        auto prefix = [&] { return std::string(ref.prefixes.shortPrefixes[rng() % ref.prefixes.shortPrefixes.size()].prefix); };
        auto base = [&] { return prefix() + std::to_string(rng() % 10) + letters(1 + rng() % 3); };
        static const char* kDesig[] = {"P", "M", "MM", "QRP", "3", "A", "R"};
        std::vector<std::string> out;
        out.reserve(100000);
        while (out.size() < 100000) {
            switch (rng() % 6) {
                case 0:
                case 1: out.push_back(base()); break;
                case 2: out.push_back(prefix() + "/" + base()); break;
                case 3: out.push_back(base() + "/" + kDesig[rng() % 7]); break;
                case 4: out.emplace_back(ref.prefixes.exactCalls[rng() % ref.prefixes.exactCalls.size()].prefix); break;
                default: out.push_back(letters(2 + rng() % 5)); break;
            }
        }
        return out;
    }();
    return calls;
}

void BM_BuildReferenceTables(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(tw::LoadReferenceTables(Folder()));
}
BENCHMARK(BM_BuildReferenceTables)->Unit(benchmark::kMillisecond);

// The DXCC master build alone, in memory (no files read or written).
void BM_DxccMasterBuildInMemory(benchmark::State& state) {
    const std::string text = tw::ReadFileBytes(Folder() / "dxcc_hl.dat");
    for (auto _ : state) benchmark::DoNotOptimize(tw::BuildPrefixTables(text, "dxcc_hl.dat"));
}
BENCHMARK(BM_DxccMasterBuildInMemory)->Unit(benchmark::kMillisecond);

void BM_AnalyseBatch100k(benchmark::State& state) {
    const tw::RefTables& ref = Tables();
    const auto& calls = Calls();
    for (auto _ : state) {
        std::size_t found = 0;
        for (const auto& c : calls) {
            const tw::CallAnalysis a = tw::AnalyseCallsign(ref, c);
            found += !tw::LookupDxccMaster(ref, a.dx_key).name.empty();
            found += tw::CheckJaStation(tw::BaseCallsign(c));
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * calls.size()));
}
BENCHMARK(BM_AnalyseBatch100k)->Unit(benchmark::kMillisecond);

// The whole command in-process: "tarnwick-cli --home FOLDER call CALL..."
// with the 100k calls as arguments, including the start-up and the table
// build of its fresh workspace.
void BM_CallCommand100k(benchmark::State& state) {
    std::vector<std::string> args = {"--home", Folder().string(), "call"};
    args.insert(args.end(), Calls().begin(), Calls().end());
    for (auto _ : state) {
        std::ostringstream out, err;
        if (cli::Run(args, out, err) != 0) state.SkipWithError("call failed");
        benchmark::DoNotOptimize(out.str().size());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Calls().size()));
}
BENCHMARK(BM_CallCommand100k)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
