#include "hamlog/input_open.h"

#include "app/ansi.h"
#include "app/codec.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/platform.h"
#include "app/text_file.h"
#include "app/workspace.h"
#include "hamlog/hamlog_csv.h"
#include "hamlog/hamlog_db.h"

namespace tw {

namespace {

// The time option of a HAMLOG input: only "全てUTC" is offered.
void SelectAllUtc(Workspace& ws) {
    ws.settings.Op_1 = 2;
    ws.state.TimeMode = "ALL_U";
}

// The first line of a file (without its end); false when the file has none.
bool FirstLine(const std::filesystem::path& file, std::string& line) {
    LineReader reader(file);
    return reader.Next(line);
}

}  // namespace

std::string HamlogInputTypeOf(const std::filesystem::path& file) {
    const std::string name = LCase(PathToUtf8(file.filename()));
    const std::string ext = LCase(PathToUtf8(file.extension()));
    if (ext == ".hdb") return "hdb";
    if (ext == ".csv" || name == "loglist.txt") return "csv";
    return {};
}

InputOpenResult OpenHamlogDb(Workspace& ws, const std::filesystem::path& file) {
    ConvState st = ws.state;
    st.InPath = file;
    st.OutPath = DeriveOutputPath(file, "adi");
    st.InType = "hdb";
    DbfContext ctx;
    dbf_open(file, ctx);  // throws for a file that is not a HAMLOG database
    st.InCount = dbf_rcount(ctx);
    dbf_close(ctx);
    ws.state = st;
    SelectAllUtc(ws);
    return InputOpenResult{true, msg::HdbDescription()};
}

InputOpenResult OpenHamlogCsv(Workspace& ws, const std::filesystem::path& file) {
    ConvState st = ws.state;
    st.InPath = file;
    st.OutPath = DeriveOutputPath(file, "adi");
    st.InType = "csv";
    st.CsvKind = "csv_dx_flag_1";

    std::string line;
    if (!FirstLine(file, line)) throw Error(msg::CsvNoRows(), file);
    if (HasUtf8Bom(line)) line.erase(0, 3);
    // The format test: the date column of the first row must contain "/"
    // (the older layout has none). "/" is never a second byte of CP932.
    const auto values = SplitCsvRow(line);
    if (values.size() < 2) throw Error(msg::CsvNoRows(), file, 1);

    InputOpenResult result;
    if (values[1].find('/') == std::string::npos) {
        st.CsvKind = "csv_old";
        st.InCheck = 2;
        result = {false, msg::CsvOldFormat()};
    } else {
        st.InCheck = 0;
        st.InCount = CountFileLines(file) - 1;
        result = {true, msg::CsvDescription()};
    }
    ws.state = st;
    SelectAllUtc(ws);
    return result;
}

}  // namespace tw
