// The zlo and ZLOX readers on arbitrary bytes: from memory, and from a file
// record by record into the intermediate rows.
#include "zlog/zlo_format.h"

#include "app/conv_report.h"
#include "app/error.h"
#include "app/progress.h"
#include "fuzz_support.h"
#include "zlog/zlog_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = twfuzz::Bytes(data, size);
    try {
        const tw::ZloHeaderInfo h = tw::ParseZloHeader(bytes);
        const bool newList = tw::ZloUsesNewModeList(bytes, h);
        for (std::int64_t i = 1; i <= h.qsoCount && i <= 4096; ++i) (void)tw::ReadZloRecord(bytes, h, i, newList);
    } catch (const tw::Error&) {
    }
    if (size >= 8) (void)tw::DecodeZloDateTime(data);
    const twfuzz::InputFile in(bytes, "zlo");
    const auto out = in.Sibling(".csv");
    try {
        tw::NoProgress p;
        tw::ConvReport r(in.path());
        (void)tw::ZloToIntermediate(in.path(), "JST", out, p, r);
    } catch (const tw::Error&) {
    }
    std::error_code ec;
    std::filesystem::remove(out, ec);
    return 0;
}
