// The zLog ALL reader: the format check, the line reader and the intermediate file.
#include "zlog/zlog_all.h"

#include "app/conv_report.h"
#include "app/error.h"
#include "app/progress.h"
#include "app/text_file.h"
#include "fuzz_support.h"
#include "zlog/zlog_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = twfuzz::Bytes(data, size);
    // Parsed from memory outside the try, so an exception of any type thrown here ends the run as
    // a failure.
    for (const auto& line : tw::SplitLines(bytes)) (void)tw::ParseZLogAllLine(line);
    const twfuzz::InputFile in(bytes, "all");
    // The result of the format check is dropped, so the conversion is also tried on bytes that the
    // check turned down without throwing.
    try {
        (void)tw::CheckZLogAllFormat(in.path());
        tw::NoProgress p;
        tw::ConvReport r(in.path());
        const auto out = in.Sibling(".csv");
        (void)tw::ZLogAllToIntermediate(in.path(), "JST", out, p, r);
        std::error_code ec;
        std::filesystem::remove(out, ec);
    } catch (const tw::Error&) {
    }
    return 0;
}
