/*
 * Maps the settings record to and from the INI file through one table, whose rows pair a section
 * and key with a pointer to the member holding the value. Reading, writing and lookup by name all
 * walk that table, so a new field needs a row there to be loaded or saved. Values cross as text,
 * and numbers are converted on the way. A write merges into the file as it stands at that moment,
 * under a lock, instead of replacing it with this run's view.
 */
#include "app/settings.h"

#include <array>

#include "app/ansi.h"
#include "app/ini_file.h"
#include "app/platform.h"
#include "app/version.h"

namespace tw {

namespace {

// The member name is also the key text, so renaming a field renames its key in the file and
// orphans the stored value. A row has either the number or the text pointer set, and the other is
// null; the accessors below choose by that.
#define TW_NUM(sec, name) SettingKey{sec, #name, &Settings::name, nullptr, nullptr}
#define TW_TXT(sec, name) SettingKey{sec, #name, nullptr, &Settings::name, nullptr}
#define TW_EXT(name, def) SettingKey{kExtraSection, #name, nullptr, &Settings::name, def}

// Order of the file (sections in this order, keys in this order).
const std::array kKeys = {
    TW_TXT("Config", version),
    TW_NUM("Config", Chk_1), TW_NUM("Config", Chk_2), TW_NUM("Config", Chk_3), TW_NUM("Config", Chk_4),
    TW_NUM("Config", Chk_5), TW_NUM("Config", Chk_6), TW_NUM("Config", Chk_7), TW_NUM("Config", Chk_8),
    TW_NUM("Config", Chk_9), TW_NUM("Config", Chk_10), TW_NUM("Config", Chk_11),
    TW_NUM("Config", Op_1), TW_NUM("Config", Op_2),
    TW_TXT("Config", was_moji),
    TW_NUM("Config", Chk_12), TW_NUM("Config", Chk_13), TW_NUM("Config", Chk_14),
    TW_TXT("Config", Chk_15), TW_TXT("Config", Chk_16), TW_TXT("Config", set_YYYY),
    TW_NUM("Config", Op_3),
    TW_TXT("JCC_JCG", JCC_date), TW_TXT("JCC_JCG", JCG_date),
    TW_TXT("set_STX", set_STX),
    TW_TXT("utc_jst_str", utc_jst_str),
    TW_TXT("del_power_flag", del_power_flag),
    TW_TXT("zlog_all_jst", zlog_all_jst),
    TW_TXT("Tarnwick", freq_only_MHz_1),
    TW_TXT("ADIF_2_zLog_all", OP_name_tenki), TW_TXT("ADIF_2_zLog_all", TX_NR_tenki),
    TW_TXT("ADIF_2_zLog_all", COMMENT_tenki), TW_TXT("ADIF_2_zLog_all", AGE_tenki),
    TW_TXT("ADIF_2_zLog_all", IOTA_tenki),
    TW_TXT("ADIF_2_zLog_all", TX_NR_rmks), TW_TXT("ADIF_2_zLog_all", COMMENT_rmks),
    TW_TXT("ADIF_2_zLog_all", AGE_rmks), TW_TXT("ADIF_2_zLog_all", IOTA_rmks),
    TW_TXT("ADIF_2_zLog_all", TX_NR_001), TW_TXT("ADIF_2_zLog_all", freq_only_MHz_2),
    TW_TXT("ADIF_2_zLog_all", csv_qth),
    TW_EXT(jarl_url, "https://www.jarl.org"),
    TW_EXT(jarl_proxy, ""),
    TW_EXT(adif_web, ""),
    TW_EXT(adif_email, ""),
    TW_EXT(input_encoding, "auto"),
};

#undef TW_NUM
#undef TW_TXT
#undef TW_EXT

}  // namespace

std::span<const SettingKey> SettingKeys() { return kKeys; }

// Both sides are upper-cased before they are compared. The pointer returned leads into the static
// table, so it stays valid for the whole run; null means there is no such key.
const SettingKey* FindSettingKey(std::string_view key) {
    const std::string want = UCase(key);
    for (const auto& k : kKeys)
        if (UCase(k.key) == want) return &k;
    return nullptr;
}

std::string SettingValueText(const Settings& s, const SettingKey& k) {
    if (k.number) return std::to_string(s.*k.number);
    return s.*k.text;
}

// An empty value means "default" only for rows with a default: "" stored to input_encoding becomes
// "auto", while "" stored to was_moji stays empty.
void SetSettingValueText(Settings& s, const SettingKey& k, std::string_view value) {
    if (k.number) {
        s.*k.number = ValInt16(value);
    } else if (k.extraDefault && value.empty()) {
        s.*k.text = k.extraDefault;
    } else {
        s.*k.text = std::string(value);
    }
}

// Each field in the table is assigned, whether the file has its key or not, so values set in the
// record before the call do not survive it.
void ini_read(const std::filesystem::path& iniFile, Settings& s) {
    const ProfileFile file = ProfileFile::Load(iniFile);
    for (const auto& k : kKeys) SetSettingValueText(s, k, file.Get(k.section, k.key));
}

bool ini_write(const std::filesystem::path& iniFile, const Settings& s, const Settings* asRead) {
    try {
        // The lock comes before the load: taken later, another run could save between this load
        // and the save below, and its change would be lost. The += adds to the file name without a
        // separator.
        const FileLock lock(std::filesystem::path(iniFile) += ".lock", iniFile);
        ProfileFile file = ProfileFile::Load(iniFile);
        for (const auto& k : kKeys) {
            const std::string value = SettingValueText(s, k);
            // Number rows have a null text pointer and so cannot match here. The record's own
            // version field is neither used nor updated.
            if (k.text == &Settings::version)
                file.Set(k.section, k.key, kVersion);
            else if (!asRead || value != SettingValueText(*asRead, k) || !file.Has(k.section, k.key))
                file.Set(k.section, k.key, value);
        }
        file.Save(iniFile);
        return true;
    } catch (...) {
        // A failed lock, load or save ends here alike; the caller learns only that the write did
        // not succeed.
        return false;
    }
}

// Fields not assigned here keep what the caller put in them, such as the Chk_15 value that
// start-up sets beforehand. No earlier values are passed on, so each key is written.
bool ini_write_new(const std::filesystem::path& iniFile, Settings& s) {
    s.Chk_1 = s.Chk_2 = 1;
    s.Chk_3 = s.Chk_4 = s.Chk_5 = s.Chk_6 = s.Chk_7 = s.Chk_8 = s.Chk_9 = s.Chk_10 = s.Chk_11 = 0;
    s.Op_1 = s.Op_2 = 2;
    s.was_moji = "WAS=";
    return ini_write(iniFile, s);
}

}  // namespace tw
