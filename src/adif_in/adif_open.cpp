#include "adif_in/adif_open.h"

#include "adif_in/adif_pieces.h"
#include "adif_in/adif_reader.h"
#include "app/conv_state.h"
#include "app/messages.h"
#include "app/text_file.h"
#include "app/workspace.h"

namespace tw {

AdifOpenResult OpenAdif(Workspace& ws, const std::filesystem::path& file) {
    // Everything that can fail comes first, so a failure changes nothing.
    EnsureRereadableInput(file);
    const std::filesystem::path out = DeriveOutputPath(file, "csv");
    EnsureNotSameFile(file, out);
    // Counted in the encoding the conversion reads it in, so the counts agree.
    AdifEncoding encoding = AdifEncoding::Auto;
    if (!ParseAdifEncoding(ws.settings.input_encoding, encoding)) encoding = AdifEncoding::Auto;
    const AdifFileCount counted = CountAdifFile(file, encoding);
    const std::int64_t count = counted.records;

    ConvState& st = ws.state;
    st.InPath = file;
    st.OutPath = out;
    st.InType = "adi";
    st.CsvKind = "csv_new";
    st.InCheck = 0;
    st.InCount = static_cast<std::int32_t>(count);
    // What detection found, for the conversion to read the file in without detecting again.
    st.InEncoding = encoding == AdifEncoding::Auto ? AdifEncodingName(counted.encoding) : "";
    ws.settings.Op_1 = 0;
    st.TimeMode = "None";
    ws.settings.Op_2 = 0;

    AdifOpenResult r;
    r.records = count;
    r.description = msg::AdifOpenDescription();
    return r;
}

}  // namespace tw
