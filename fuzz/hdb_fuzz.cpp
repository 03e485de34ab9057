// The Hamlog.hdb reader on arbitrary bytes: refuses or reads, never overruns.
#include "hamlog/hamlog_db.h"

#include "app/error.h"
#include "fuzz_support.h"
#include "hamlog/hamlog_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const twfuzz::InputFile in(twfuzz::Bytes(data, size), "hdb");
    try {
        tw::DbfContext d;
        if (tw::dbf_open(in.path(), d) != 0) return 0;
        // The count is taken before closing, because the loop below reads through a separate
        // context.
        const std::int32_t n = tw::dbf_rcount(d);
        tw::dbf_close(d);
        tw::HamlogContext h;
        if (tw::HamlogOpen(h, in.path()) != 0) return 0;
        tw::HamlogRecord rec;
        // The cap keeps a header that claims a huge count from stalling the run; a zero or
        // negative count reads nothing.
        for (std::int64_t i = 1; i <= n && i <= 10000; ++i) (void)tw::ReadHamlogDbRecord(h, i, rec);
        tw::HamlogClose(h);
    } catch (const tw::Error&) {
    }
    return 0;
}
