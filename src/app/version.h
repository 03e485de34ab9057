#pragma once

// The program's version text: shown in captions and stored as the settings key "version".
#define TW_VERSION "5.29"
#define TW_VERSION_U8 u8"5.29"

namespace tw {
inline constexpr const char* kVersion = TW_VERSION;
}
