// The open commands: what the main window's open command of each kind of
// input does once the user has chosen the file. The CLI opens its input
// through the same functions before a run. (The N1MM open of the
// ADIF-to-zLog window is OpenN1mm in commands/n1mm.h.)
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "adif_in/adif_open.h"
#include "app/workspace.h"

namespace tw {

// The inputs of the H->L and eQSL conversions.
enum class InputKind { HamlogDb, HamlogCsv, ZlogAll, ZlogZlo };

// What the open of an H->L / eQSL input tells the window.
struct InputOpened {
    bool accepted = false;    // the H->L and eQSL conversions may run
    std::string message;      // CP932: the description of the conversion, or why the file was refused
    std::string inFileLabel;  // CP932: the red input label of a refused zLog file, else empty
    std::string contestName;  // CP932: the zlo header's contest name, else empty
    bool zoneChosen = false;  // a zLog file chose ZlogZone and Op_3
};

// The kind of an InType name: "hdb", "csv", "z_all" or "z_zlo".
std::optional<InputKind> InputKindOfType(std::string_view inType);
// The InType name of a file by its name ("hdb", "csv" for ".csv" and
// "loglist.txt", "z_all", "z_zlo" for ".zlo" and ".zlox"), empty otherwise.
std::string InputTypeOf(const std::filesystem::path& file);
bool IsZlogKind(InputKind kind);

// Opens `file` as the H->L / eQSL input of that kind (OpenHamlogDb,
// OpenHamlogCsv, OpenZLogAll, OpenZLogZlo). Throws tw::Error as those do.
InputOpened OpenInput(Workspace& ws, InputKind kind, const std::filesystem::path& file);

// Opens an ADIF file as the L->H input (OpenAdif).
AdifOpenResult OpenL2hInput(Workspace& ws, const std::filesystem::path& file);

}  // namespace tw
