// The HAMLOG CSV row reader, the whole-file CSV parser and the row writer.
#include "hamlog/hamlog_csv.h"

#include "app/text_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = twfuzz::Bytes(data, size);
    (void)tw::ParseCsvText(bytes);
    for (const auto& line : tw::SplitLines(bytes)) {
        tw::HamlogRecord rec;
        if (tw::ReadHamlogCsvRow(line, rec) >= 14) {
            // What we write must read back as the same number of values.
            tw::HamlogRecord back;
            if (tw::ReadHamlogCsvRow(tw::FormatHamlogCsvRow(rec), back) < 14) __builtin_trap();
        }
    }
    return 0;
}
