// The settings record and the file "Tarnwick.ini".
//
// One field per key, named like the key. Keys of kind "number" are 16-bit
// signed integers, all others CP932 texts. The 41 keys of the program come in a
// fixed order and sections; the program's own later keys (league server,
// ADIF header addresses, input encoding) live in one section after them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tw {

inline constexpr const char* kSettingsFileName = "Tarnwick.ini";
// Section of the keys this program added beyond the original 41.
inline constexpr const char* kExtraSection = "Tarnwick_extra";

struct Settings {
    // [Config]
    std::string version;
    std::int16_t Chk_1 = 0, Chk_2 = 0, Chk_3 = 0, Chk_4 = 0, Chk_5 = 0, Chk_6 = 0, Chk_7 = 0, Chk_8 = 0,
                 Chk_9 = 0, Chk_10 = 0, Chk_11 = 0;
    std::int16_t Op_1 = 0, Op_2 = 0;
    std::string was_moji;
    std::int16_t Chk_12 = 0, Chk_13 = 0, Chk_14 = 0;
    std::string Chk_15, Chk_16, set_YYYY;
    std::int16_t Op_3 = 0;
    // [JCC_JCG]
    std::string JCC_date, JCG_date;
    // one section per key
    std::string set_STX, utc_jst_str, del_power_flag, zlog_all_jst;
    // [Tarnwick]
    std::string freq_only_MHz_1;
    // [ADIF_2_zLog_all]
    std::string OP_name_tenki, TX_NR_tenki, COMMENT_tenki, AGE_tenki, IOTA_tenki;
    std::string TX_NR_rmks, COMMENT_rmks, AGE_rmks, IOTA_rmks;
    std::string TX_NR_001, freq_only_MHz_2, csv_qth;

    // [Tarnwick_extra]: this program's own keys. Absent or empty keys read as
    // their defaults (see SettingKeys()).
    std::string jarl_url = "https://www.jarl.org";  // league list server
    std::string jarl_proxy;                          // optional proxy for the list download
    std::string adif_web;                            // ADIF header line "Internet: "
    std::string adif_email;                          // ADIF header line "e-mail to: "
    std::string input_encoding = "auto";             // auto | cp932 | utf-8 for ADIF/CSV inputs
};

// One key of the settings file.
struct SettingKey {
    const char* section;
    const char* key;
    std::int16_t Settings::*number;  // set for number keys
    std::string Settings::*text;     // set for text keys
    const char* extraDefault;        // for the extra keys: value when absent or empty
};

// All keys in file order: the 41 keys, then the extra section.
std::span<const SettingKey> SettingKeys();
const SettingKey* FindSettingKey(std::string_view key);  // case-insensitive

// The value as the file holds it ("0", "1", texts as they are).
std::string SettingValueText(const Settings& s, const SettingKey& k);
// Stores a value given as text (numbers by the leading-number rule).
void SetSettingValueText(Settings& s, const SettingKey& k, std::string_view value);

// Loads every key from the file (Windows profile rules).
void ini_read(const std::filesystem::path& iniFile, Settings& s);
// Writes every key in table order ("version" always the program's version),
// keeping the file's other lines. Returns false when the file could not be
// written. The read-modify-write holds a lock ("Tarnwick.ini.lock" beside the
// file), so runs at once lose no change. With `asRead` (the values this run
// read), a key whose value is unchanged keeps what the file holds now.
bool ini_write(const std::filesystem::path& iniFile, const Settings& s, const Settings* asRead = nullptr);
// The first file: the defaults of a new settings file, then ini_write.
bool ini_write_new(const std::filesystem::path& iniFile, Settings& s);

// Effective boolean reading of the text keys "Yes"/"No" and "1"/"0".
inline bool IsYes(const std::string& v) { return v == "Yes"; }

}  // namespace tw
