// settings: show all keys, show one, or change keys (KEY=VALUE) in Tarnwick.ini.
#include <ostream>

#include "app/codec.h"
#include "app/messages.h"
#include "app/settings.h"
#include "cli.h"
#include "commands/settings.h"

namespace {

int RunSettings(cli::Context& ctx) {
    const auto items = ctx.args.Positionals();
    auto& s = ctx.ws.settings;
    if (items.empty()) {
        const char* section = "";
        for (const auto& k : tw::SettingKeys()) {
            // Compares the text, not the pointers. A heading is printed whenever the section
            // differs from the previous key's, so keys of one section must be adjacent in
            // SettingKeys to share one heading.
            if (std::string_view(section) != k.section) {
                section = k.section;
                ctx.out << "[" << section << "]\n";
            }
            ctx.out << k.key << "=" << tw::Cp932ToUtf8(tw::SettingValueText(s, k)) << "\n";
        }
        return cli::kExitOk;
    }
    // A key shown after a change of it in the same call shows the new value.
    std::vector<tw::SettingChange> changes;
    for (const auto& item : items) {
        const auto eq = item.find('=');
        // Without "=" eq is npos, and substr then returns the whole item as the name.
        const std::string name = item.substr(0, eq);
        const tw::SettingKey* key = tw::FindSettingKey(name);
        if (!key) throw cli::UsageError{tw::msg::UsageUnknownSettingsKey(tw::Utf8ToCp932(name))};
        if (eq == std::string::npos) {
            ctx.out << key->key << "=" << tw::Cp932ToUtf8(tw::SettingValueText(s, *key)) << "\n";
        } else {
            cli::CheckSettingValue(key->key, item.substr(eq + 1));
            changes.push_back({key, tw::Utf8ToCp932(item.substr(eq + 1))});
            // Changes the settings in memory at once, so "K=1 K" prints K=1.
            tw::SetSettingValueText(s, *key, changes.back().value);
        }
    }
    // Runs only after every item has passed: in "K=1 NOSUCH=2" the unknown key throws first, and
    // no change reaches ChangeSettings.
    if (!changes.empty()) tw::ChangeSettings(ctx.ws, changes);
    return cli::kExitOk;
}

}  // namespace

TW_CLI_COMMAND("settings", "[KEY[=VALUE] ...]", "show all settings, show one as KEY=VALUE, or change keys",
               RunSettings);
