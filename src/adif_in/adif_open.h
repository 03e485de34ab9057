// Opening an ADIF input: what the main window's ADIF open command does to the
// conversion state. The desktop program and the command line both call it
// after the user chose the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tw {

class Workspace;

struct AdifOpenResult {
    std::int64_t records = 0;  // InCount
    std::string description;   // CP932: what the L->H conversion will do
};

// InPath, OutPath (the file's extension replaced by "csv"), InType "adi",
// CsvKind "csv_new", InCheck 0, InCount = the number of records; the time
// option "変換なし" (Op_1 = 0, TimeMode "None") and the remarks option
// "Ｒｍｋｓ １" (Op_2 = 0). Nothing is saved. Throws tw::Error, leaving the
// state as it was, when the file cannot be read or the output path would be
// the input itself.
AdifOpenResult OpenAdif(Workspace& ws, const std::filesystem::path& file);

}  // namespace tw
