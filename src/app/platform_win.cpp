// Windows implementation of the platform seam: paths, files, the command line
// and the console, all through the UTF-16 ("W") interfaces so that names and
// texts outside the ANSI code page survive.
#include "app/platform.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdlib>
#include <ctime>
#include <system_error>

#include "app/codec.h"

namespace tw {

namespace fs = std::filesystem;

namespace {

// Converts between the UTF-8 strings used by callers and the UTF-16 that Windows takes, and builds
// the path, environment, console and file functions on that. Widen and Narrow are the two gates
// that names and texts pass through; LastError turns a failed call's code into an error_code for
// the exceptions thrown here. The only state kept between calls is the one-time switch of stdout
// and stderr to binary mode in WriteConsoleText.
std::wstring Widen(std::string_view utf8) {
    // The conversion call treats a length of 0 as an error, so empty text is answered here.
    if (utf8.empty()) return {};
    // The first call, with no buffer, only measures. As the length is passed explicitly, no
    // terminating null is counted, and the string gets exactly n units.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

std::string Narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// Call this before any other Windows call can overwrite the thread's last error. The system
// category matters to FaultOf: code 5 here means access denied, while the same number in the
// generic category would be read as an errno value.
std::error_code LastError() { return std::error_code(static_cast<int>(GetLastError()), std::system_category()); }

// The handle still belongs to the stream, so callers must not close it.
HANDLE StreamHandle(std::FILE* stream) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))); }

}  // namespace

fs::path ExecutableFolder() {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        // A result that doesn't fit is cut off and reported as the full buffer size, so only a
        // smaller n proves the path is whole. Otherwise the buffer doubles, 260 to 520 to 1040
        // units, and the call is repeated.
        if (n < buf.size()) {
            buf.resize(n);
            return fs::path(buf).parent_path();
        }
        buf.resize(buf.size() * 2);
    }
}

fs::path UserProgramFolder() {
    if (auto appData = GetEnv("APPDATA"); appData && !appData->empty()) return PathFromUtf8(*appData) / L"Tarnwick";
    // Without APPDATA, the usual roaming folder is built from the profile folder. With neither,
    // the empty result makes ResolveProgramFolder use the current folder.
    if (auto profile = GetEnv("USERPROFILE"); profile && !profile->empty())
        return PathFromUtf8(*profile) / L"AppData" / L"Roaming" / L"Tarnwick";
    return {};
}

std::FILE* OpenFile(const fs::path& file, const char* mode) { return _wfopen(file.c_str(), Widen(mode).c_str()); }

// Ignores argv, whose strings have already been through the ANSI code page, and splits the
// original UTF-16 command line again. Index 0 is the program name and is skipped.
std::vector<std::string> CommandLineUtf8(int, char**) {
    std::vector<std::string> args;
    int n = 0;
    wchar_t** w = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!w) return args;
    for (int i = 1; i < n; ++i) args.push_back(Narrow(w[i]));
    // The pointers and their strings share one block, so a single call frees them, after the last
    // Narrow.
    LocalFree(w);
    return args;
}

int UsableProcessors() {
    DWORD_PTR process = 0, system = 0;
    // A mask of 0 can come back with success when the process spans several processor groups; the
    // system's count is used then.
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
        int n = 0;
        // Each pass clears the lowest set bit, so the loop runs once per usable processor: 1011
        // becomes 1010, then 1000, then 0, giving 3.
        for (; process; process &= process - 1) ++n;
        return n;
    }
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

bool IsTerminal(std::FILE* stream) {
    DWORD mode = 0;
    // The mode itself is unused: the call succeeds only for a console handle, so files, pipes and
    // the NUL device count as no terminal.
    return GetConsoleMode(StreamHandle(stream), &mode) != 0;
}

void WriteConsoleText(std::FILE* stream, std::string_view utf8) {
    // Lines end in CR LF; a CR LF already in the text stays as it is.
    std::string text;
    text.reserve(utf8.size() + utf8.size() / 16);
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // "a\nb\r\n" becomes "a\r\nb\r\n": only the first LF lacks its CR.
        if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r')) text.push_back('\r');
        text.push_back(utf8[i]);
    }
    if (IsTerminal(stream)) {
        // The console shows UTF-16 whatever its code page is.
        std::fflush(stream);
        const std::wstring w = Widen(text);
        DWORD written = 0;
        WriteConsoleW(StreamHandle(stream), w.data(), static_cast<DWORD>(w.size()), &written, nullptr);
        return;
    }
    // Redirected: UTF-8 bytes, the same as on Linux apart from the line ends.
    static const bool binary = [] {
        // In text mode the runtime would put another CR before each LF, turning the CR LF made
        // above into CR CR LF. The switch happens once, at the first redirected write, and covers
        // both streams.
        _setmode(_fileno(stdout), _O_BINARY);
        _setmode(_fileno(stderr), _O_BINARY);
        return true;
    }();
    (void)binary;
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

std::optional<std::string> GetEnv(const char* name) {
    const wchar_t* v = _wgetenv(Widen(name).c_str());
    if (!v) return std::nullopt;
    return Narrow(v);
}

// Goes by way of UTF-8, since the CP932 codec works on UTF-8 and native paths are UTF-16.
std::string PathToCp932(const fs::path& p) { return Utf8ToCp932(PathToUtf8(p)); }
fs::path PathFromCp932(std::string_view cp932) { return PathFromUtf8(Cp932ToUtf8(cp932)); }
fs::path PathFromUtf8(std::string_view utf8) { return fs::path(Widen(utf8)); }
std::string PathToUtf8(const fs::path& p) { return Narrow(p.native()); }

fs::path CreateUniqueFile(const fs::path& folder, std::string_view prefix) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = UniqueFileName(prefix);
        const fs::path path = folder / PathFromUtf8(name);
        // CREATE_NEW fails if the name exists, so testing and creating are one step. The handle is
        // closed before returning, which leaves an empty file that the caller can open in its own
        // way.
        const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            return path;
        }
        const DWORD e = GetLastError();
        // Only a taken name leads to another attempt, up to 100; other errors, such as a missing
        // folder, are thrown at once.
        if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS)
            throw fs::filesystem_error("cannot create a work file", path, LastError());
    }
    throw fs::filesystem_error("cannot create a work file", folder, std::make_error_code(std::errc::file_exists));
}

void AtomicReplace(const fs::path& from, const fs::path& to) {
    // Copying isn't allowed by these flags, so a move to another volume fails instead of becoming
    // a slow copy that could stop halfway. Write-through holds the return until the move has
    // reached the disk.
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw fs::filesystem_error("cannot replace the file", from, to, LastError());
}

bool IsFileInUse(const fs::path& file) {
    // Another program holds the file open without letting it be replaced:
    // opening it for deletion, sharing everything, then fails with a sharing
    // violation (a read-only file or folder gives "access denied" instead).
    const HANDLE h = CreateFileW(file.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return false;
    }
    const DWORD e = GetLastError();
    // A missing file also fails to open, but with a different code, so it isn't reported as in
    // use.
    return e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION;
}

std::tm LocalTimeOf(std::time_t t) {
    std::tm tm{};
    // Microsoft's version takes the result first, the reverse of localtime_r.
    localtime_s(&tm, &t);
    return tm;
}

}  // namespace tw
