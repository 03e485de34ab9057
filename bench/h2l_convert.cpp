// H->L and eQSL: a HAMLOG CSV log of N QSOs (10k, 100k, 1M) to ADIF with the
// shipped reference data, next to a floor measured in the same run: reading
// the input and writing as many bytes as the conversion writes (through the
// same atomic output file). The counter x_floor is conversion time / floor time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "adif_out/adif_convert.h"
#include "app/text_file.h"
#include "refdata/ref_tables.h"
#include "support/bench_folder.h"
#include "support/hamlog_log_gen.h"
#include "tables/conversion_tables.h"

namespace fs = std::filesystem;

namespace {

// Members are initialised in declaration order, so `home` must stay above `folder`, which takes
// its path from it; the constructor body then finds the data files already copied. Logs, outputs
// and the floor file go into the same folder, so they vanish with `home`.
struct Env {
    twbench::BenchFolder home{"h2l"};
    fs::path folder = home.path();
    tw::RefTables ref;
    tw::ConversionTables tables;
    Env() {
        ref = tw::LoadReferenceTables(folder);
        tables.band = tw::LoadBandTable(tw::FindFileNoCase(folder, "band_tbl.ini"));
        tables.mode = tw::LoadModeTable(tw::FindFileNoCase(folder, "mode_tbl.ini"));
    }
};

Env& E() {
    // Built on first use and destroyed at exit, so both benchmarks share one folder and load the
    // tables once.
    static Env env;
    return env;
}

// Both layouts read the same file for a given n, because the writer returns at once when the file
// exists.
fs::path Log(std::size_t n) {
    const fs::path file = E().folder / ("hamlog_" + std::to_string(n) + ".csv");
    twbench::WriteHamlogCsvLog(file, n);
    return file;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Reading the input line by line and writing `outBytes` bytes through OutputFile.
double FloorOnce(const fs::path& in, std::uintmax_t outBytes) {
    // The clock starts before the reader opens the file, so opening counts towards the floor.
    const auto t0 = std::chrono::steady_clock::now();
    tw::LineReader reader(in);
    std::string line;
    std::size_t sum = 0;
    while (reader.Next(line)) sum += line.size();
    benchmark::DoNotOptimize(sum);
    twbench::WriteFloorOutput(E().folder / "floor.out", outBytes);
    return Seconds(t0, std::chrono::steady_clock::now());
}

void Run(benchmark::State& state, tw::AdifLayout layout) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const fs::path in = Log(n);
    tw::AdifJob job;
    job.input = in;
    // The names must differ by layout: hamlog_10000.csv gives hamlog_10000.adi or
    // hamlog_10000.eqsl.adi, so neither run overwrites the other's output.
    job.output = fs::path(in).replace_extension(layout == tw::AdifLayout::H2l ? ".adi" : ".eqsl.adi");
    job.inType = "csv";
    job.layout = layout;
    job.timeMode = "ALL_U";
    job.options.check1 = job.options.check2 = true;
    job.options.check8 = job.options.check9 = job.options.check11 = job.options.check14 = true;
    job.options.check16 = true;
    job.options.option2 = 2;
    job.options.wasMoji = "WAS=";
    tw::NoProgress progress;
    double conv = 0;
    std::int64_t converted = 0;
    for (auto _ : state) {
        tw::ConvReport report;
        // This clock covers the conversion call alone; creating and freeing the report fall
        // outside it, though the library's own iteration time includes them.
        const auto t0 = std::chrono::steady_clock::now();
        const tw::ConvCounts c = layout == tw::AdifLayout::H2l
                                     ? tw::ConvertHamlogCsvToAdif(job, E().tables, E().ref, progress, report)
                                     : tw::ConvertHamlogCsvToEqsl(job, E().tables, progress, report);
        conv += Seconds(t0, std::chrono::steady_clock::now());
        converted = c.converted;
    }
    const std::uintmax_t outBytes = fs::file_size(job.output);
    // 1e9 seconds is just a start value above a real pass; keeping the least of three filters out
    // disturbed passes.
    double floor = 1e9;
    for (int i = 0; i < 3; ++i) floor = std::min(floor, FloorOnce(in, outBytes));
    const double perIter = conv / static_cast<double>(state.iterations());
    const double inBytes = static_cast<double>(fs::file_size(in));
    state.counters["QSOs/s"] = benchmark::Counter(static_cast<double>(converted) / perIter);
    state.counters["MB/s"] = benchmark::Counter(inBytes / perIter / 1e6);
    // Both MB/s rates divide the input size, so floor_MB/s over MB/s equals x_floor: 2 s per
    // conversion against a 0.5 s floor gives 4.
    state.counters["floor_MB/s"] = benchmark::Counter(inBytes / floor / 1e6);
    state.counters["x_floor"] = benchmark::Counter(perIter / floor);
    // Divides by the records generated, whereas QSOs/s counts those converted, so the two are
    // exact reciprocals only when the counts agree.
    state.counters["ns/QSO"] = benchmark::Counter(perIter * 1e9 / static_cast<double>(n));
}

void BM_H2lConvert(benchmark::State& state) { Run(state, tw::AdifLayout::H2l); }
void BM_EqslConvert(benchmark::State& state) { Run(state, tw::AdifLayout::Eqsl); }

BENCHMARK(BM_H2lConvert)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EqslConvert)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
