// The settings file reader: any bytes parse, every key reads back within 79 bytes.
#include <cstdint>
#include <string_view>

#include "app/ini_file.h"
#include "app/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tw::ProfileFile f = tw::ProfileFile::Parse(bytes);
    for (const auto& k : tw::SettingKeys()) {
        if (f.Get(k.section, k.key).size() > tw::ProfileFile::kMaxValueBytes) __builtin_trap();
    }
    f.Set("Config", "Chk_1", "1");
    if (tw::ProfileFile::Parse(f.Serialize()).Get("config", "chk_1") != "1") __builtin_trap();
    return 0;
}
