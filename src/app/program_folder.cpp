#include "app/program_folder.h"

#include <algorithm>
#include <system_error>
#include <vector>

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

// True when `folder` is `tree` or lies inside it.
bool IsInside(const fs::path& folder, const fs::path& tree) {
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(folder, ec), t = fs::weakly_canonical(tree, ec);
    const auto [ti, fi] = std::mismatch(t.begin(), t.end(), f.begin(), f.end());
    return !t.empty() && ti == t.end();
}

}  // namespace

std::vector<fs::path> InstalledDataFolders() {
    std::vector<fs::path> out;
    const fs::path exe = ExecutableFolder();
#if defined(TARNWICK_BUILD_TREE) && defined(TARNWICK_SOURCE_DATADIR)
    if (!exe.empty() && IsInside(exe, PathFromUtf8(TARNWICK_BUILD_TREE)))
        out.push_back(PathFromUtf8(TARNWICK_SOURCE_DATADIR));  // run from the build tree
#endif
    if (!exe.empty()) out.push_back(exe.parent_path() / "share" / "tarnwick");  // relocated install
    out.emplace_back(TARNWICK_INSTALL_DATADIR);
    return out;
}

int SeedProgramFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    int copied = 0;
    for (const auto& src : InstalledDataFolders()) {
        if (!fs::is_directory(src, ec)) continue;
        for (fs::directory_iterator it(src, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            const fs::path dst = folder / it->path().filename();
            if (fs::exists(dst, ec)) continue;
            if (fs::copy_file(it->path(), dst, fs::copy_options::skip_existing, ec)) ++copied;
        }
        break;  // the first installed folder that exists is the one
    }
    return copied;
}

fs::path ResolveProgramFolder(const std::optional<fs::path>& explicitFolder) {
    if (explicitFolder && !explicitFolder->empty()) return *explicitFolder;
    if (auto env = GetEnv("TARNWICK_HOME"); env && !env->empty()) return PathFromUtf8(*env);
    const fs::path exe = ExecutableFolder();
    if (!exe.empty() && HoldsDataFiles(exe)) return exe;
    fs::path user;
    if (auto xdg = GetEnv("XDG_DATA_HOME"); xdg && !xdg->empty())
        user = PathFromUtf8(*xdg) / "tarnwick";
    else if (auto home = GetEnv("HOME"); home && !home->empty())
        user = PathFromUtf8(*home) / ".local" / "share" / "tarnwick";
    else
        user = fs::current_path() / "tarnwick";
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
