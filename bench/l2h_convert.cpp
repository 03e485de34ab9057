// L->H: an ADIF log of N QSOs (10k, 100k, 1M) to HAMLOG CSV with the shipped
// reference data, next to a floor measured in the same run: reading the input
// and writing as many bytes as the conversion writes (through the same atomic
// output file). The counter x_floor is conversion time / floor time.
//
// The generated log is deterministic and realistic: Japanese stations with
// JCC/JCG codes and power letters, Japanese names and QTHs, portable calls
// both ways, DX stations with DXCC numbers, zones, IOTA, managers and US
// states, band-only records, one record per line as Logger32 writes it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "adif_in/l2h_convert.h"
#include "app/codec.h"
#include "app/platform.h"
#include "app/text_file.h"
#include "refdata/ref_tables.h"
#include "support/bench_folder.h"
#include "tables/conversion_tables.h"

namespace fs = std::filesystem;

namespace {

// `home` must stay the first member: `folder` is initialised from it, and the constructor body
// loads each table from the copies it made. Generated logs and conversion results are written
// there too and go when it is destroyed.
struct Env {
    twbench::BenchFolder home{"l2h"};
    fs::path folder = home.path();
    tw::RefTables ref;
    tw::ConversionTables tables;
    tw::MasterTable l2hCty;
    std::vector<std::string> codes;  // league numbers of the shipped list

    Env() {
        ref = tw::LoadReferenceTables(folder);
        tables.band = tw::LoadBandTable(tw::FindFileNoCase(folder, "band_tbl.ini"));
        tables.mode = tw::LoadModeTable(tw::FindFileNoCase(folder, "mode_tbl.ini"));
        l2hCty = tw::LoadL2hCty(tw::FindFileNoCase(folder, "l2h_cty.mas"));
        for (const auto& e : ref.jccJcg.entries) codes.push_back(e.key);
        // MakeLog picks a code with a modulo by the list size, so an empty list would divide by
        // zero; one code is enough to prevent that.
        if (codes.empty()) codes.push_back("1001");
    }
};

Env& E() {
    // One instance serves the three benchmarks, so a log made by one is found by the next.
    static Env env;
    return env;
}

// Builds one ADIF field: CALL with JA1ABC gives "<CALL:6>JA1ABC " and the closing space is not
// counted. The length is in bytes, so Japanese text must be converted to CP932 before it comes
// here: two kanji then count as 4, where UTF-8 would give 6.
std::string Field(const char* name, const std::string& value) {
    return "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + value + " ";
}

// One ADIF file of n records (CP932, CR LF).
fs::path MakeLog(std::size_t n) {
    const fs::path file = E().folder / ("log_" + std::to_string(n) + ".adi");
    // A log of this size is made once per folder. Changes to the generator need no clean-up, since
    // each process starts with a new folder.
    if (fs::exists(file)) return file;
    // The size is part of the seed, so the 10k log is a sequence of its own and not the first part
    // of the 100k log.
    std::mt19937 rng(20240503u + static_cast<unsigned>(n));
    // Works on arrays and vectors alike and returns a reference into them, so the container must
    // outlive the result and must not be empty. Each pick uses up one random number; adding or
    // moving one changes the records after it.
    auto pick = [&](auto& v) -> const auto& { return v[rng() % std::size(v)]; };
    auto letters = [&](int k) {
        std::string s;
        for (int i = 0; i < k; ++i) s += static_cast<char>('A' + rng() % 26);
        return s;
    };
    static const char* kJaPrefix[] = {"JA", "JH", "JR", "JE", "JF", "JG", "JI", "JJ", "JK", "JL", "JM", "JN",
                                      "JO", "JP", "JQ", "JS", "7K", "7L", "7M", "7N", "8J", "8N"};
    struct Dx {
        const char* prefix;
        const char* dxcc;
        const char* cqz;
        const char* ituz;
    };
    static const Dx kDx[] = {{"W", "291", "5", "8"},   {"K", "291", "4", "7"},    {"VK", "150", "30", "59"},
                             {"DL", "230", "14", "28"}, {"UA", "54", "16", "29"},  {"BY", "318", "24", "44"},
                             {"HL", "137", "25", "44"}, {"9M2", "299", "28", "54"}, {"KH6", "110", "31", "61"},
                             {"3D2", "176", "32", "56"}, {"EA", "281", "14", "37"}, {"PY", "108", "11", "15"}};
    // These literals are UTF-8 and pass through tw::sjis where they are used. The set mixes kanji,
    // half-width katakana, a full-width space and plain ASCII, so one and two byte characters both
    // occur.
    static const char8_t* kNames[] = {u8"山田", u8"鈴木一郎", u8"佐藤", u8"ﾀﾅｶ", u8"高橋　健", u8"Taro"};
    static const char8_t* kQth[] = {u8"東京都千代田区", u8"大阪市", u8"北海道札幌市中央区", u8"横浜市港北区", u8"ソウル"};
    // Band and frequency sit in one row so that a single pick gives a BAND and a FREQ that agree.
    static const char* kBands[][2] = {{"160M", "1.9"}, {"80M", "3.525"}, {"40M", "7.025"}, {"20M", "14.07400"},
                                      {"15M", "21.200"}, {"10M", "28.500"}, {"6M", "50.110"}, {"2M", "144.200"}};
    static const char* kModes[] = {"CW", "SSB", "FM", "RTTY", "FT8", "MFSK", "JT65", "AM"};
    static const char* kStates[] = {"CA", "NY", "TX", "CT", "HI", "WA"};

    tw::OutputFile out(file);
    out.WriteLine("Logger32 ADIF export");
    out.WriteLine("<ADIF_VER:5>3.1.0");
    out.WriteLine("<PROGRAMID:8>LOGGER32");
    // ADIF treats what stands before this tag as header, so it must come before the first record.
    out.WriteLine("<EOH>");
    std::string line;
    for (std::size_t i = 0; i < n; ++i) {
        line.clear();
        // One draw from 0 to 9 sets the shape of the record. 0 to 4 are plain Japanese calls, and
        // 7 is a Japanese call that may get "KH6/" in front, "/1" behind, both or neither. 5, 6, 8
        // and 9 are DX calls; of these, 8 leaves out FREQ and 9 leaves out BAND, so each record
        // keeps at least one of the two.
        const unsigned kind = rng() % 10;
        const auto& band = pick(kBands);
        const std::string mode = pick(kModes);
        // The date takes 8 characters and the time 6, each plus the terminator, so both buffers
        // suffice. Days stop at 28 so that the date is valid in every month.
        char date[16], time[8];
        std::snprintf(date, sizeof date, "%04u%02u%02u", static_cast<unsigned>(2015 + rng() % 10),
                      static_cast<unsigned>(1 + rng() % 12), static_cast<unsigned>(1 + rng() % 28));
        std::snprintf(time, sizeof time, "%02u%02u%02u", static_cast<unsigned>(rng() % 24),
                      static_cast<unsigned>(rng() % 60), static_cast<unsigned>(rng() % 60));
        const bool ja = kind < 5 || kind == 7;
        std::string call;
        if (kind < 5) call = std::string(pick(kJaPrefix)) + std::to_string(rng() % 10) + letters(3);
        else if (kind == 7) call = (rng() % 2 ? std::string("KH6/") : std::string()) + pick(kJaPrefix) +
                                   std::to_string(rng() % 10) + letters(3) + (rng() % 2 ? "/1" : "");
        else call = std::string(kDx[rng() % std::size(kDx)].prefix) + std::to_string(rng() % 10) + letters(2 + rng() % 2);
        if (kind != 9) line += Field("BAND", band[0]);
        line += Field("CALL", call);
        if (kind != 8) line += Field("FREQ", band[1]);
        line += Field("MODE", mode);
        // ADIF files FT4 under MFSK, so the real mode is found only in the submode here.
        if (mode == "MFSK") line += Field("SUBMODE", "FT4");
        line += Field("QSO_DATE", date);
        line += Field("TIME_ON", time);
        line += Field("RST_SENT", mode == "CW" || mode == "RTTY" ? "599" : "59");
        line += Field("RST_RCVD", mode == "CW" || mode == "RTTY" ? "579" : "57");
        if (ja) {
            std::string code = pick(E().codes);
            // About a third of the codes get one letter from "HMLP" appended, so 1001 may become
            // 1001M.
            if (rng() % 3 == 0) code += "HMLP"[rng() % 4];
            // The length is tested after the letter is added: 1001 stays under JCC, while 1001M,
            // with five characters, goes under either tag.
            line += Field(code.size() > 4 && rng() % 2 ? "JCG" : "JCC", code);
            if (rng() % 2) line += Field("NAME", tw::sjis(pick(kNames)));
            if (rng() % 3 == 0) line += Field("QTH", tw::sjis(pick(kQth)));
            line += Field("QSL_SENT", rng() % 2 ? "Y" : "N");
        } else {
            const Dx& dx = kDx[rng() % std::size(kDx)];
            if (rng() % 2) line += Field("DXCC", dx.dxcc);
            line += Field("CQZ", dx.cqz);
            line += Field("ITUZ", dx.ituz);
            // Only the first letter is tested, so KH6 gets a state and county as well as W and K.
            if (dx.prefix[0] == 'W' || dx.prefix[0] == 'K') {
                line += Field("STATE", pick(kStates));
                line += Field("CNTY", "CA,LOS ANGELES");
            }
            if (rng() % 4 == 0) line += Field("IOTA", "OC-001");
            if (rng() % 4 == 0) line += Field("QSL_VIA", "JA1ZZZ");
            line += Field("QSL_SENT", "Y");
            line += Field("QSL_RCVD", rng() % 2 ? "Y" : "N");
            if (rng() % 2) line += Field("NAME", "John");
            line += Field("MY_STATE", "TX");
        }
        line += "<EOR>";
        out.WriteLine(line);
    }
    out.Commit();
    return file;
}

tw::L2hJob Job(const fs::path& in) {
    tw::L2hJob job;
    job.input = in;
    job.output = fs::path(in).replace_extension(".csv");
    job.encoding = tw::AdifEncoding::Auto;
    job.timeMode = 3;
    job.check16 = true;
    job.remarks.check9 = true;
    job.remarks.was_moji = "WAS=";
    return job;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Reading the input in blocks and writing `outBytes` bytes through OutputFile.
double FloorOnce(const fs::path& in, std::uintmax_t outBytes) {
    const auto t0 = std::chrono::steady_clock::now();
    // Reads in 1 MiB blocks with no search for line ends, so this read half does less work than a
    // line reader would.
    std::vector<char> buf(1 << 20);
    std::FILE* f = tw::OpenFile(in, "rb");
    std::size_t sum = 0;
    // Adding the last byte of each block gives the read a result that is used. The loop body runs
    // only for r > 0, so the index r - 1 is valid; a result of 0 ends the loop.
    for (std::size_t r; (r = std::fread(buf.data(), 1, buf.size(), f)) > 0;) sum += static_cast<unsigned char>(buf[r - 1]);
    std::fclose(f);
    benchmark::DoNotOptimize(sum);
    twbench::WriteFloorOutput(E().folder / "floor.out", outBytes);
    return Seconds(t0, std::chrono::steady_clock::now());
}

void BM_L2hConvert(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    // The log is made before the timed loop, so generating it never counts as conversion time.
    const fs::path in = MakeLog(n);
    const tw::L2hJob job = Job(in);
    tw::NoProgress progress;
    double conv = 0;
    std::int64_t converted = 0, reported = 0;
    for (auto _ : state) {
        tw::ConvReport report;
        // The clock brackets the conversion alone. The sum over the iterations is divided by their
        // number below, so 6 s over 3 iterations count as 2 s each.
        const auto t0 = std::chrono::steady_clock::now();
        const tw::ConvCounts c = tw::ConvertAdifToHamlogCsv(job, E().tables, E().ref, E().l2hCty, progress, report);
        conv += Seconds(t0, std::chrono::steady_clock::now());
        converted = c.converted;
        // Overwritten in each iteration: the counters show the converted and reported numbers of
        // the last run, not a total.
        reported = static_cast<std::int64_t>(report.entries().size());
    }
    // The floor of the same run: best of three.
    const std::uintmax_t outBytes = fs::file_size(job.output);
    // A start value larger than a real pass, so the first measurement replaces it and the fastest
    // one remains.
    double floor = 1e9;
    for (int i = 0; i < 3; ++i) floor = std::min(floor, FloorOnce(in, outBytes));
    const double perIter = conv / static_cast<double>(state.iterations());
    const double inBytes = static_cast<double>(fs::file_size(in));
    state.counters["QSOs/s"] = benchmark::Counter(static_cast<double>(converted) / perIter);
    state.counters["MB/s"] = benchmark::Counter(inBytes / perIter / 1e6);
    state.counters["floor_MB/s"] = benchmark::Counter(inBytes / floor / 1e6);
    // A ratio of two times from one run, so it compares better between machines than the absolute
    // rates do. A value of 3 means the conversion took three times as long as the floor.
    state.counters["x_floor"] = benchmark::Counter(perIter / floor);
    state.counters["reported"] = benchmark::Counter(static_cast<double>(reported));
    // Based on n, the number of generated records, not on the converted count used for QSOs/s.
    state.counters["ns/QSO"] = benchmark::Counter(perIter * 1e9 / static_cast<double>(n));
}
BENCHMARK(BM_L2hConvert)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The parts of the conversion: record texts only, then records parsed.
void BM_L2hReadRecords(benchmark::State& state) {
    // Uses the same 1M log as the conversion benchmark, so the timings can be set side by side.
    const fs::path in = MakeLog(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // A new reader per iteration starts again at the beginning of the file; opening it is part
        // of the measured time.
        tw::AdifRecordReader r(in);
        std::string text;
        std::size_t n = 0;
        while (r.Next(text)) n += text.size();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_L2hReadRecords)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Repeats the reading loop above and adds the parse, so the difference between the two results is
// roughly the cost of parsing.
void BM_L2hParseRecords(benchmark::State& state) {
    const fs::path in = MakeLog(static_cast<std::size_t>(state.range(0)));
    // Built once outside the loop, so its construction is not in the measured time.
    const tw::AdifTableIndex index(E().tables);
    for (auto _ : state) {
        tw::AdifRecordReader r(in);
        std::string text;
        tw::AdifQso q;
        std::size_t n = 0;
        while (r.Next(text)) {
            tw::ParseAdifRecord(text, index, q);
            // Using a parsed value, and not just the text length, makes the total depend on the
            // parser's result.
            n += q.CALL.size();
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_L2hParseRecords)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
