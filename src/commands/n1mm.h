// The ADIF-to-zLog window's commands: opening an N1MM ADIF log and
// converting it to BASE.csv, BASE.all and BASE.zlo. The window and the CLI
// gather the choices, call these and show the result.
#pragma once

#include <filesystem>

#include "app/workspace.h"
#include "zlog/n1mm_convert.h"

namespace tw {

// The window's choices that are not settings keys.
struct N1mmChoices {
    RcvdSource rcvd = RcvdSource::STX;
    bool exchangeToCode = false;  // APP_N1MM_EXCHANGE1 becomes the HAMLOG Code
};

// The choice of the received number. APP_N1MM_EXCHANGE1 also takes the
// exchange to the HAMLOG Code column and turns on the removal of its power
// letters (del_power_flag "delete"), in memory: the window saves the setting
// as its check box does. True when the rule set those two.
bool SelectRcvdSource(Settings& s, N1mmChoices& choices, RcvdSource source);

// The job from the settings and the choices; the outputs beside the input,
// or beside `base` (the path without extension) when given.
N1mmJob N1mmJobFor(const Settings& s, const std::filesystem::path& input, const N1mmChoices& choices,
                   const std::filesystem::path& base = {});

// Opens an N1MM ADIF log: reads it once for its count, contest name,
// station and the last record's fields, and makes it the workspace's ADIF
// input (InPath, InType "adi", InCount). Throws tw::Error when the file
// cannot be read; the workspace's input is then the file with no count.
N1mmScan OpenN1mm(Workspace& ws, const std::filesystem::path& input, const N1mmChoices& choices);

// Converts the job (ConvertN1mmAdif), with the league-master notice in
// `report`. Throws tw::Error as ConvertN1mmAdif does.
N1mmResult RunN1mm(Workspace& ws, const N1mmJob& job, Progress& progress, ConvReport& report);

}  // namespace tw
