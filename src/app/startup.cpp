/*
 * Runs the start-up steps in a fixed order: find the folder, read the settings, open the trace if
 * they allow it, check the required files, then create the settings file if there is none. The
 * settings must be read before the trace because they decide whether it is written. Missing files
 * end the sequence early, with a message for the caller to show.
 */
#include "app/startup.h"

#include "app/codec.h"
#include "app/messages.h"
#include "app/program_folder.h"
#include "app/text_file.h"

namespace tw {

namespace fs = std::filesystem;

const std::array<const char*, 8>& RequiredFileNames() {
    static const std::array<const char*, 8> names = {
        "h2l_cty.mas", "l2h_cty.mas", "dxcc_hl.dat", "JCC_JCG.mas",
        "dxcc_mas.txt", "band_tbl.ini", "mode_tbl.ini", "変換テーブルの説明.txt",
    };
    return names;
}

// Gives the names as the table spells them, not as the folder might, and an empty list when all
// are present.
std::vector<std::string> FindMissingRequiredFiles(const fs::path& folder) {
    std::vector<std::string> missing;
    for (const char* name : RequiredFileNames())
        if (!FileExistsNoCase(folder, name)) missing.emplace_back(name);
    return missing;
}

std::string MissingFilesMessage(const fs::path& folder, const std::vector<std::string>& missing) {
    std::string text;
    const std::string base = ProgramFolderText(folder);
    // The table names are UTF-8 while the folder text is already CP932, so each name is converted
    // before the two are joined.
    for (const auto& name : missing) text += base + Utf8ToCp932(name) + "\r\n\r\n";
    text += "\r\n" + msg::MissingFilesSentence();
    return text;
}

StartupResult RunStartup(const StartupOptions& options) {
    StartupResult r;
    r.folder = ResolveProgramFolder(options.folder);
    const fs::path ini = r.folder / kSettingsFileName;
    const std::string winDir = GetEnv("WINDIR").value_or("");

    std::error_code ec;
    const bool iniExisted = fs::exists(ini, ec);
    if (iniExisted) ini_read(ini, r.settings);
    // An absent settings file and an empty key both count as "1", so the trace is on unless
    // switched off. On a first start this value also goes into the new file.
    if (r.settings.Chk_15.empty()) r.settings.Chk_15 = "1";
    // From here on a null pointer stands for "no trace", whether the caller gave no log or the
    // settings forbid it.
    RunLog* log = (options.log && r.settings.Chk_15 == "1") ? options.log : nullptr;
    if (log) {
        // The result of Open can be ignored, since Line does nothing without an open file.
        log->Open(r.folder, (options.clock ? *options.clock : SystemClock()).Now());
        log->Line("Tarnwick_log.txt");
        log->Line("strPath : " + ProgramFolderText(r.folder));
        log->Line("win_dir : " + winDir);
    }

    r.missing = FindMissingRequiredFiles(r.folder);
    if (!r.missing.empty()) {
        r.missingMessage = MissingFilesMessage(r.folder, r.missing);
        // Returning here keeps a settings file from being created in a folder that lacks its data
        // files.
        return r;
    }

    if (!fs::exists(ini, ec)) {
        ini_write_new(ini, r.settings);
        r.createdSettings = true;
        if (log) {
            log->Line("ini_write_new:");
            try {
                // The trace copies the file read back from disk, not the record in memory, so it
                // shows what was really stored.
                for (const auto& line : SplitLines(ReadFileBytes(ini))) log->Line(line);
            } catch (const std::exception&) {
                // the settings file could not be written or read back: nothing to copy
            }
        }
    }
    return r;
}

}  // namespace tw
