// Windows side of the file seam: fault codes, work-file clean-up on the
// console's break and close events, flushing to the disk, the lock.
#include <windows.h>
#include <io.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cwchar>

#include "app/error.h"
#include "app/messages.h"
#include "app/platform.h"

namespace tw {

FileFault FaultOf(const std::error_code& ec) {
    if (!ec) return FileFault::Other;
    if (ec.category() == std::generic_category()) return FaultOfErrno(ec.value());  // from the C runtime
    switch (static_cast<DWORD>(ec.value())) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return FileFault::DiskFull;
        case ERROR_WRITE_PROTECT: return FileFault::ReadOnly;
        case ERROR_ACCESS_DENIED: return FileFault::Denied;
        case ERROR_DIRECTORY: return FileFault::IsFolder;
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BUFFER_OVERFLOW: return FileFault::NameTooLong;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE: return FileFault::InUse;
        case ERROR_FILE_TOO_LARGE: return FileFault::TooLarge;
        default: return FileFault::Other;
    }
}

long CurrentProcessId() { return static_cast<long>(::GetCurrentProcessId()); }

bool ProcessIsGone(long pid) {
    if (pid <= 0) return false;
    HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!h) return ::GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
    DWORD code = 0;
    const bool gone = ::GetExitCodeProcess(h, &code) && code != STILL_ACTIVE;
    ::CloseHandle(h);
    return gone;
}

// --- work files removed on the console's break and close events -----------------------

namespace {

// The handler runs on a thread of its own: it stops every other thread first
// (the main thread and a conversion's workers and writer), so nothing writes
// on while the files go. An open file cannot be deleted on
// Windows, so the handle of a registered stream is closed before.
struct Slot {
    std::atomic<wchar_t*> name{nullptr};
    std::atomic<std::intptr_t> handle{-1};
};
constexpr int kSlots = 64;
Slot g_workFiles[kSlots];
DWORD g_mainThreadId = 0;

void SuspendOtherThreads() {
    const DWORD self = ::GetCurrentThreadId(), process = ::GetCurrentProcessId();
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        if (HANDLE main = ::OpenThread(THREAD_SUSPEND_RESUME, FALSE, g_mainThreadId)) {
            ::SuspendThread(main);
            ::CloseHandle(main);
        }
        return;
    }
    THREADENTRY32 entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != process || entry.th32ThreadID == self) continue;
        if (HANDLE t = ::OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID)) {
            ::SuspendThread(t);
            ::CloseHandle(t);
        }
    }
    ::CloseHandle(snapshot);
}

BOOL WINAPI RemoveWorkFilesAndExit(DWORD event) {
    UINT code = 0;
    switch (event) {
        case CTRL_C_EVENT: code = 128 + 2; break;      // as SIGINT
        case CTRL_BREAK_EVENT: code = 128 + 3; break;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT: code = 128 + 15; break;  // as SIGTERM
        default: return FALSE;
    }
    SuspendOtherThreads();
    for (auto& slot : g_workFiles) {
        wchar_t* name = slot.name.load();
        if (!name) continue;
        if (!::DeleteFileW(name)) {
            const std::intptr_t h = slot.handle.load();
            if (h != -1) ::CloseHandle(reinterpret_cast<HANDLE>(h));
            ::DeleteFileW(name);
        }
    }
    // No clean-up code of the runtime: the other threads are stopped holding their locks.
    ::TerminateProcess(::GetCurrentProcess(), code);
    return TRUE;
}

void InstallHandlerOnce() {
    static const bool installed = [] {
        g_mainThreadId = ::GetCurrentThreadId();
        return ::SetConsoleCtrlHandler(RemoveWorkFilesAndExit, TRUE) != 0;
    }();
    (void)installed;
}

}  // namespace

void RegisterWorkFile(const std::filesystem::path& file, std::FILE* stream) {
    InstallHandlerOnce();
    const std::intptr_t handle = stream ? ::_get_osfhandle(::_fileno(stream)) : -1;
    for (auto& slot : g_workFiles) {
        if (const wchar_t* name = slot.name.load(); name && file.native() == name) {
            if (handle != -1) slot.handle.store(handle);
            return;
        }
    }
    wchar_t* copy = ::_wcsdup(file.c_str());
    if (!copy) return;
    for (auto& slot : g_workFiles) {
        wchar_t* expected = nullptr;
        if (slot.name.compare_exchange_strong(expected, copy)) {
            slot.handle.store(handle);
            return;
        }
    }
    std::free(copy);  // table full: this file is removed by its owner only
}

void UnregisterWorkFile(const std::filesystem::path& file) {
    for (auto& slot : g_workFiles) {
        wchar_t* name = slot.name.load();
        if (name && file.native() == name) {
            slot.handle.store(-1);
            if (slot.name.compare_exchange_strong(name, nullptr)) std::free(name);
            return;
        }
    }
}

// --- disk, mode, owner ---------------------------------------------------------------

bool FlushStreamToDisk(std::FILE* stream, std::error_code& ec) {
    const HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    if (h == INVALID_HANDLE_VALUE || ::FlushFileBuffers(h)) return true;
    ec = std::error_code(static_cast<int>(::GetLastError()), std::system_category());
    return false;
}

bool ReadFileAt(std::FILE* stream, std::uint64_t offset, char* buf, std::size_t n, std::size_t& got) {
    got = 0;
    const HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    if (h == INVALID_HANDLE_VALUE) return false;
    while (got < n) {
        OVERLAPPED at{};
        const std::uint64_t where = offset + got;
        at.Offset = static_cast<DWORD>(where & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(where >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - got, std::size_t{1} << 30));
        DWORD read = 0;
        if (!::ReadFile(h, buf + got, want, &read, &at)) return ::GetLastError() == ERROR_HANDLE_EOF;
        if (read == 0) break;
        got += read;
    }
    return true;
}

// FlushFileBuffers has no form that starts without waiting.
void StartWriteBack(std::FILE*) {}

// Windows writes a rename's folder entry with the rename itself.
void FlushFolderToDisk(const std::filesystem::path&) {}

// A new file in the same folder takes that folder's inherited permissions,
// as the file it replaces had; the read-only attribute is the one mode bit.
void CopyModeAndOwner(const std::filesystem::path& like, const std::filesystem::path& file) {
    const DWORD attrs = ::GetFileAttributesW(like.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) return;
    const DWORD keep = attrs & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    if (keep) ::SetFileAttributesW(file.c_str(), keep);
}

// --- lock ------------------------------------------------------------------------------

FileLock::FileLock(const std::filesystem::path& lockFile, const std::filesystem::path& shownName) {
    HANDLE h = ::CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const std::error_code ec(static_cast<int>(::GetLastError()), std::system_category());
        throw Error(msg::CannotWriteFileBecause(FaultOf(ec)), shownName);
    }
    OVERLAPPED at{};
    ::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at);  // waits for another holder
    handle_ = reinterpret_cast<std::intptr_t>(h);
}

FileLock::~FileLock() {
    const HANDLE h = reinterpret_cast<HANDLE>(handle_);
    OVERLAPPED at{};
    ::UnlockFileEx(h, 0, 1, 0, &at);
    ::CloseHandle(h);
}

}  // namespace tw
