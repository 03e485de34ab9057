#include "app/program_folder.h"

#include <system_error>
#include <vector>

#include "app/error.h"
#include "app/platform.h"
#include "app/startup.h"
#include "app/text_file.h"

namespace tw {

namespace fs = std::filesystem;

namespace {

bool HoldsDataFiles(const fs::path& folder) {
    for (const char* name : RequiredFileNames())
        if (FileExistsNoCase(folder, name)) return true;
    return false;
}

bool IsWritableFolder(const fs::path& folder) {
    try {
        TempFile probe(folder, ".tarnwick-write-check");
        return true;
    } catch (const Error&) {
        return false;
    }
}

// Copies the files of `src` that `folder` lacks (never overwrites); only the
// data files when `src` is the executable's own folder.
int CopyMissingFiles(const fs::path& src, const fs::path& folder, bool dataFilesOnly) {
    std::error_code ec;
    int copied = 0;
    const auto copyOne = [&](const fs::path& from) {
        const fs::path dst = folder / from.filename();
        if (fs::exists(dst, ec)) return;
        if (fs::copy_file(from, dst, fs::copy_options::skip_existing, ec)) ++copied;
    };
    if (dataFilesOnly) {
        for (const char* name : RequiredFileNames()) {
            const fs::path from = FindFileNoCase(src, name);
            if (fs::is_regular_file(from, ec)) copyOne(from);
        }
        for (const char* name : {"SAITAMA.txt", "cty.dat"})
            if (fs::is_regular_file(src / name, ec)) copyOne(src / name);
        return copied;
    }
    for (fs::directory_iterator it(src, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) copyOne(it->path());
    return copied;
}

}  // namespace

std::vector<fs::path> InstalledDataFolders() {
    std::vector<fs::path> out;
    const fs::path exe = ExecutableFolder();
    if (!exe.empty()) {
        out.push_back(exe.parent_path() / "share" / "tarnwick");  // relocated install: bin/ beside share/
        out.push_back(exe);                                       // data beside the executable
    }
    out.emplace_back(PathFromUtf8(TARNWICK_INSTALL_DATADIR));
    return out;
}

int SeedProgramFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path exe = ExecutableFolder();
    for (const auto& src : InstalledDataFolders()) {
        if (!fs::is_directory(src, ec) || !HoldsDataFiles(src)) continue;
        // The first installed folder that holds data files is the one.
        return CopyMissingFiles(src, folder, !exe.empty() && src == exe);
    }
    return 0;
}

fs::path ResolveProgramFolder(const std::optional<fs::path>& explicitFolder) {
    if (explicitFolder && !explicitFolder->empty()) return *explicitFolder;
    if (auto env = GetEnv("TARNWICK_HOME"); env && !env->empty()) return PathFromUtf8(*env);
    // A portable copy keeps everything beside the executable, unless that
    // folder is read-only (an installed program): then the per-user folder.
    const fs::path exe = ExecutableFolder();
    if (!exe.empty() && HoldsDataFiles(exe) && IsWritableFolder(exe)) return exe;
    fs::path user = UserProgramFolder();
    if (user.empty()) user = fs::current_path() / "tarnwick";
    SeedProgramFolder(user);
    return user;
}

std::string ProgramFolderText(const fs::path& folder) {
    std::string s = PathToCp932(folder);
    const char sep = static_cast<char>(fs::path::preferred_separator);
    if (s.empty() || s.back() != sep) s.push_back(sep);
    return s;
}

}  // namespace tw
