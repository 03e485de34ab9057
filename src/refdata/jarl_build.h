// The build of JCC_JCG.mas from the league's three downloaded lists and
// SAITAMA.txt: ward list, city list, county list, merge, sort, master.
//
// The work is done in memory first; only a complete build writes its files
// (the master, the kept list texts KU.txt / JCC.txt / JCG.txt, the ward stage
// files KU.txt_*), each atomically, and removes the other stage files. A build
// that stops leaves every previous file as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/conv_report.h"
#include "app/platform.h"

namespace tw {

class Workspace;

// The input texts (CP932 bytes as read from the files).
struct JarlBuildInput {
    std::string wardList;    // KU_DL.txt
    std::string cityList;    // JCC_DL.txt
    std::string countyList;  // JCG_DL.txt
    std::string saitama;     // SAITAMA.txt
    bool haveSaitama = true;
    LocalDateTime today{};
};

// What the build found and skipped, one report per input file.
struct JarlBuildReport {
    ConvReport ward{"KU_DL.txt"};
    ConvReport city{"JCC_DL.txt"};
    ConvReport county{"JCG_DL.txt"};
    ConvReport saitama{"SAITAMA.txt"};
    std::int64_t skipped() const { return ward.skipped() + city.skipped() + county.skipped() + saitama.skipped(); }
};

// Everything a build writes: file name (in the program folder) and its text.
struct JarlBuildOutput {
    std::vector<std::pair<std::string, std::string>> files;  // master last
    std::int64_t entries = 0;
    std::string jccDate, jcgDate;  // CP932; empty when the list carries no date line
    const std::string* File(std::string_view name) const;
};

// The pure build. Throws tw::Error when nothing usable remains (a list without
// its column header, fewer than 47 prefecture lines, a list without entries).
JarlBuildOutput BuildLeagueMasterTexts(const JarlBuildInput& in, JarlBuildReport& report);

struct JarlBuildResult {
    std::int64_t entries = 0;
    std::string jccDate, jcgDate;  // as stored in the settings
    bool settingsSaved = true;
};

// Reads the lists from the program folder, builds, writes the files, removes
// the stage files ("JCC.txt_?..????", "JCG.txt_?..????", "JCC_JCG.mas_?"),
// stores the dates found in ws.settings (JCC_date / JCG_date) and saves the
// settings. Throws tw::Error with nothing changed when the build cannot be made.
JarlBuildResult BuildLeagueMaster(Workspace& ws, JarlBuildReport& report);

// Master layout.
std::string LeagueMasterTitle(std::int64_t entries, const LocalDateTime& date);
const std::string& LeagueMasterHeader();
std::string LeagueMasterEntry(std::string_view number, std::string_view code, std::string_view name);

// The title line of the master shipped with the program (no list received yet).
const std::string& SeedLeagueMasterTitle();
// True when the master in `folder` is still the shipped one.
bool IsSeedLeagueMaster(const std::filesystem::path& folder);

}  // namespace tw
