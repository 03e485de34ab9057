// Opening a HAMLOG input (the database "Hamlog.hdb" or a HAMLOG CSV file):
// what the main window's open commands do to the conversion state. The
// desktop program and the command line both call these after the user chose
// the file.
#pragma once

#include <filesystem>
#include <string>

namespace tw {

class Workspace;

struct InputOpenResult {
    bool accepted = false;  // the H->L and eQSL conversions may run
    std::string message;    // CP932: the description of the conversion, or why the file was refused
};

// The database open: InPath, OutPath (extension replaced by "adi"), InType
// "hdb", InCount = the database's record count; the time option "全てUTC"
// (Op_1 = 2, TimeMode "ALL_U"). Throws tw::Error, leaving the state as it was,
// when the file cannot be read or is not a HAMLOG database.
InputOpenResult OpenHamlogDb(Workspace& ws, const std::filesystem::path& file);

// The CSV open: InPath, OutPath, InType "csv", the format check of the first
// row (its date column must contain "/"; otherwise CsvKind "csv_old",
// InCheck 2 and the refusal message), InCount = the number of line ends; the
// time option "全てUTC". Throws tw::Error, leaving the state as it was, when
// the file cannot be read or holds no row.
InputOpenResult OpenHamlogCsv(Workspace& ws, const std::filesystem::path& file);

// "hdb" for a ".hdb" file, "csv" for ".csv" and "loglist.txt" (any case),
// empty otherwise.
std::string HamlogInputTypeOf(const std::filesystem::path& file);

}  // namespace tw
