// The league-list build: the input is cut into the three lists and SAITAMA.txt
// at form feeds (0x0C), so the fuzzer can reach every list's rules.
#include "refdata/jarl_build.h"

#include "app/error.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes = twfuzz::Bytes(data, size);
    std::string parts[4];
    for (int i = 0; i < 4; ++i) {
        const std::size_t ff = bytes.find('\f');
        parts[i] = std::string(bytes.substr(0, ff));
        if (ff == std::string_view::npos) break;
        bytes.remove_prefix(ff + 1);
    }
    tw::JarlBuildInput in;
    in.cityList = parts[0];
    in.countyList = parts[1];
    in.wardList = parts[2];
    in.saitama = parts[3];
    in.today = {2024, 5, 1, 12, 0, 0};
    tw::JarlBuildReport report;
    try {
        (void)tw::BuildLeagueMasterTexts(in, report);
    } catch (const tw::Error&) {
    }
    return 0;
}
