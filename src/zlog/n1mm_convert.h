// N1MM ADIF contest logs -> three files at once: a HAMLOG CSV file (for
// importing the QSOs into HAMLOG), a zLog ALL file and a zLog zlo file.
//
// Records are read with the shared ADIF reader (exact names, records up to
// <EOR>, nothing carried from record to record except the station callsign
// and CONTEST_ID). Records that are no QSO (no CALL, no QSO_DATE, no valid
// time) are skipped and reported.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "adif_in/adif_reader.h"
#include "app/conv_report.h"
#include "app/progress.h"

namespace tw {

struct RefTables;
struct Settings;

// The sources of the received exchange, in the window's order.
enum class RcvdSource { STX = 0, SRX, APP_N1MM_EXCHANGE1, CQZ, ITUZ, STATE, COMMENT };
// "STX", "SRX", ... (any case); false for another name.
bool ParseRcvdSource(std::string_view name, RcvdSource& out);

// One N1MM record: the shared reader's fields plus the N1MM extras.
struct N1mmQso {
    AdifQso adif;
    std::string stationCall, contestId;  // carried from record to record
    std::string cqz, ituz;               // plain values (no "CQZ:" / "ITUZ:")
    std::string exchange1;               // APP_N1MM_EXCHANGE1 after the power-letter removal
    std::string code;                    // HAMLOG Code: the last of JCC, JCG and (when wanted) the exchange
};

struct N1mmParseOptions {
    bool deletePowerLetters = false;  // del_power_flag "delete": drop H, M, L, P from the exchange
    bool exchangeToCode = false;      // the exchange goes to the HAMLOG Code column
};

// Parses one record text into `q`; the station callsign and CONTEST_ID of the
// previous record stay when the record has none.
void ParseN1mmRecord(const AdifRecord& record, const N1mmParseOptions& o, N1mmQso& q);
void ParseN1mmRecord(std::string_view text, const N1mmParseOptions& o, N1mmQso& q);

// What the open shows: the contest name (the header's "Contest Name:" line,
// else CONTEST_ID), the station callsign, and the eight sample fields of the
// last record read (CONTEST_ID, STX, SRX, APP_N1MM_EXCHANGE1, CQZ, ITUZ,
// STATE, COMMENT).
struct N1mmScan {
    std::int64_t count = 0;
    AdifEncoding encoding = AdifEncoding::Cp932;  // as the file is read (never Auto)
    std::string headerContestName, contestId, stationCall;
    std::vector<std::string> sample;
    std::string ContestName() const { return headerContestName.empty() ? contestId : headerContestName; }
};
N1mmScan ScanN1mmAdif(const std::filesystem::path& file, const N1mmParseOptions& o,
                      AdifEncoding encoding = AdifEncoding::Auto);

// A snapshot of the window's options (the settings keys of its window).
struct N1mmJob {
    std::filesystem::path input, csvOut, allOut, zloOut;
    RcvdSource rcvd = RcvdSource::STX;
    N1mmParseOptions parse;
    std::string setStx;            // fixed sent exchange
    std::string utcJstStr;         // "only_JA_JST", "ALL_JST", "ALL_UTC"
    bool allJst = false;           // zlog_all_jst: ALL and zlo times in JST
    bool opName = false, txNr = false, comment = false, age = false, iota = false;  // *_tenki
    std::string txNrRmks, commentRmks, ageRmks, iotaRmks;  // "Rmks1" / "Rmks2"
    bool serial = false;           // TX_NR_001: the sent exchange is the QSO number
    bool freqOnlyMHz = false;      // freq_only_MHz_2
    bool csvQth = false;           // csv_qth
    AdifEncoding encoding = AdifEncoding::Auto;
};
// The job from the settings; the three outputs beside the input, or beside
// `base` (the path without extension) when given.
N1mmJob MakeN1mmJob(const Settings& s, const std::filesystem::path& input, const std::filesystem::path& base = {});

// True when utc_jst_str names one of the three time options of the CSV
// ("only_JA_JST", "ALL_JST", "ALL_UTC"): the conversion never guesses one.
bool N1mmTimeOptionChosen(std::string_view utcJstStr);
// Throws tw::Error (N1mmChooseTimeOption) unless the job's option is chosen.
void RequireN1mmTimeOption(const N1mmJob& job);

struct N1mmResult {
    ConvCounts counts;           // records read, CSV rows / ALL lines written
    std::int64_t zloRecords = 0;
    std::string stationCall, contestName;
};

// Writes the three files (each replaced only when complete). Throws tw::Error
// when utc_jst_str names no time option, or a file cannot be read or written.
N1mmResult ConvertN1mmAdif(const N1mmJob& job, const RefTables& ref, Progress& progress, ConvReport& report);

// The CSV frequency of an N1MM FREQ (MHz): three decimals, or with
// `onlyMHz` the whole MHz (1.8, 1.9, 3.5 and 3.8 keep their first decimal).
std::string N1mmCsvFreq(std::string_view freq, bool onlyMHz);
// The sent exchange of the serial option: 001 ... 999, then 1000, 10000, ...
std::string SerialExchange(std::int64_t n);

}  // namespace tw
