// The zlo and ZLOX readers on arbitrary bytes.
#include "zlog/zlo_format.h"

#include "app/error.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = twfuzz::Bytes(data, size);
    try {
        const tw::ZloHeaderInfo h = tw::ParseZloHeader(bytes);
        const bool newList = tw::ZloUsesNewModeList(bytes, h);
        for (std::int64_t i = 1; i <= h.qsoCount && i <= 4096; ++i) (void)tw::ReadZloRecord(bytes, h, i, newList);
    } catch (const tw::Error&) {
    }
    if (size >= 8) (void)tw::DecodeZloDateTime(data);
    return 0;
}
