// The L->H conversion: an ADIF file (Logger32, N1MM, ...) to a HAMLOG CSV file
// that HAMLOG can import, one 15-column row per QSO.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "adif_in/adif_reader.h"
#include "app/conv_report.h"
#include "app/progress.h"

namespace tw {

class Workspace;
struct ConversionTables;
struct RefTables;
struct MasterTable;

// Where the remarks go and what they carry (the main window's WAS/IOTA/zone frame).
struct L2hRemarkOptions {
    bool check9 = false;        // Chk_9 "転記する": carry the US state
    std::int16_t option2 = 0;   // Op_2: 0 "Ｒｍｋｓ １", 1 "Ｒｍｋｓ ２", 2 "不特定" (as 0)
    bool check10 = false;       // Chk_10 "接頭語あり": the state with the marker text
    std::string was_moji;       // the marker text, e.g. "WAS="
};

// A snapshot of everything one run reads.
struct L2hJob {
    std::filesystem::path input;   // InPath
    std::filesystem::path output;  // OutPath
    AdifEncoding encoding = AdifEncoding::Auto;
    std::int16_t timeMode = 0;     // Op_1: 0 "変換なし", 1 "全てJST", 2 "全てUTC", 3 "JＡ局はＪST"; others as 0
    bool check16 = false;          // Chk_16 "QTH を転記する"
    L2hRemarkOptions remarks;
    std::int64_t inCount = 0;      // InCount, the progress range

    // The job the workspace's state and settings describe; `encoding` from
    // the setting input_encoding.
    static L2hJob FromWorkspace(const Workspace& ws);
};

struct L2hRemarks {
    std::string Rmks1;
    std::string Rmks2;
};

// The two remarks of a record: manager, IOTA, zones, county and US state by
// the options (zones left out for Japanese stations), then the band memo at
// the place the band table gives.
L2hRemarks ComposeL2hRemarks(const AdifQso& q, const L2hRemarkOptions& options);

// The conversion proper. Rows are written to a work file beside the output,
// then filtered into the output, which is replaced only when complete.
// Records that cannot become a row are skipped and reported, values changed
// for HAMLOG are reported as warnings. Throws tw::Error when a file cannot be
// read or written (the previous output stays).
// A contest exchange without its power letters (H, M, L, P as single-byte
// characters, anywhere).
std::string WithoutPowerLetters(std::string_view exchange);

ConvCounts ConvertAdifToHamlogCsv(const L2hJob& job, const ConversionTables& tables, const RefTables& ref,
                                  const MasterTable& l2hCty, Progress& progress, ConvReport& report);

}  // namespace tw
