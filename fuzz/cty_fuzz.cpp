// The country file import and the prefix expansion of the DXCC build.
#include "refdata/cty_import.h"

#include "app/error.h"
#include "fuzz_support.h"
#include "refdata/dxcc_master.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = twfuzz::Bytes(data, size);
    const twfuzz::InputFile in(bytes, "cty");
    // Only the input path is deleted by InputFile, so this output is removed at the end.
    const auto out = in.Sibling(".dat");
    try {
        (void)tw::ImportCtyDat(in.path(), out);
    } catch (const tw::Error&) {
    }
    // A separate try, so the prefix expansion runs even when the import refused the same bytes.
    try {
        (void)tw::BuildPrefixTables(std::string(bytes), in.path());
    } catch (const tw::Error&) {
    }
    std::error_code ec;
    std::filesystem::remove(out, ec);
    return 0;
}
