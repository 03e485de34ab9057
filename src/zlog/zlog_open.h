// Opening a zLog log as the input of the H->L and eQSL conversions: what the
// main window's "z 開 all" / "z 開 zlo" commands do to the conversion state
// once the user has chosen the file. The desktop program and the command line
// both call these.
#pragma once

#include <filesystem>
#include <string>

namespace tw {

class Workspace;

struct ZlogOpenResult {
    bool accepted = false;    // the H->L and eQSL conversions may run
    std::string message;      // CP932: the description of the conversion, or why the file was refused
    std::string inFileLabel;  // CP932: the red input label of a refused file, else empty
    std::string contestName;  // CP932: the zlo header's contest name (empty for ALL files)
    bool zoneChosen = false;  // the file chose ZlogZone (our ALL header, a zlo zone word or contest name)
    bool zoneFixed = false;   // the zlo header's zone word decided: the times are read on that clock
};

// The ALL open: the name must end in "ALL" (any case). InPath, OutPath
// (extension replaced by "adi"), InType "z_all", the header check, InCount =
// the QSO lines, the time option "全てUTC" (Op_1 = 2, TimeMode "ALL_U"). Our
// own header "[ ALL JST ]" / "[ ALL UTC ]" selects ZlogZone (and Op_3); zLog's
// header leaves the user's choice. A refused file keeps InType "z_all" with
// InCheck 2, so no conversion runs. Throws tw::Error, leaving the state as it
// was, when the file cannot be read or holds no QSO line.
ZlogOpenResult OpenZLogAll(Workspace& ws, const std::filesystem::path& file);

// The zlo open: names ending in ".zlo" or ".zlox" (any case), or any file that
// begins with the ZLOX mark. InType "z_zlo", ZlogZone and Op_3 from the header
// (SelectZoneFromContest), InCount = the QSO records. The settings are changed
// in memory only; the desktop program saves them as the option's click does.
// Throws tw::Error, leaving the state as it was, when the file cannot be read
// or holds no QSO record.
ZlogOpenResult OpenZLogZlo(Workspace& ws, const std::filesystem::path& file);

// "z_all" for a ".all" file, "z_zlo" for ".zlo" and ".zlox" (any case), empty otherwise.
std::string ZlogInputTypeOf(const std::filesystem::path& file);

}  // namespace tw
