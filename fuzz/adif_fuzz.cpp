// The ADIF reader: record gathering, encoding detection and the tag rules.
#include "adif_in/adif_reader.h"

#include "app/error.h"
#include "fuzz_support.h"
#include "tables/conversion_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const twfuzz::InputFile in(twfuzz::Bytes(data, size), "adi");
    tw::ConversionTables tables;
    // One row in each table, so records are not parsed against empty tables.
    tables.band = {{"1", "20M", "14", "20m", "2"}};
    tables.mode = {{"1", "RTTY", "RTY"}};
    // A tw::Error is an accepted refusal of bad input; an exception of another type escapes and
    // ends the run as a failure.
    try {
        tw::AdifRecordReader reader(in.path());
        std::string text;
        tw::AdifQso q;
        // q lives outside the loop, so each record is parsed into the object the previous one
        // used.
        while (reader.Next(text)) {
            tw::ParseAdifRecord(text, tables, q);
            (void)tw::AdifQsoProblem(q);
        }
        (void)tw::CountAdifRecords(in.path());
    } catch (const tw::Error&) {
    }
    return 0;
}
