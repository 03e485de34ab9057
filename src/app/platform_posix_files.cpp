// POSIX side of the file seam: fault codes, work-file clean-up on signals,
// flushing to the disk, keeping a replaced file's mode and owner, the lock.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/error.h"
#include "app/messages.h"
#include "app/platform.h"

namespace tw {

FileFault FaultOf(const std::error_code& ec) {
    if (!ec) return FileFault::Other;
    // errno values in both categories on POSIX.
    return FaultOfErrno(ec.value());
}

long CurrentProcessId() { return static_cast<long>(::getpid()); }

bool ProcessIsGone(long pid) {
    if (pid <= 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// --- work files removed on a signal ------------------------------------------------

namespace {

// The handler may run at any moment: the registry is a fixed table of
// atomically swapped pointers to copies of the names, so the handler only
// reads and calls unlink(2), both safe in a signal handler.
constexpr int kSlots = 64;
std::atomic<char*> g_workFiles[kSlots];

extern "C" void RemoveWorkFilesAndExit(int sig) {
    for (auto& slot : g_workFiles)
        if (char* name = slot.load()) ::unlink(name);
    ::_exit(128 + sig);
}

void InstallHandlersOnce() {
    static const bool installed = [] {
        struct sigaction sa {};
        sa.sa_handler = RemoveWorkFilesAndExit;
        sigemptyset(&sa.sa_mask);
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&sa.sa_mask, sig);
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction old {};
            // A signal the parent set to be ignored (nohup) stays ignored.
            if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
            ::sigaction(sig, &sa, nullptr);
        }
        return true;
    }();
    (void)installed;
}

}  // namespace

void RegisterWorkFile(const std::filesystem::path& file, std::FILE*) {
    InstallHandlersOnce();
    for (auto& slot : g_workFiles)
        if (const char* name = slot.load(); name && file.native() == name) return;
    char* copy = ::strdup(file.c_str());
    if (!copy) return;
    for (auto& slot : g_workFiles) {
        char* expected = nullptr;
        if (slot.compare_exchange_strong(expected, copy)) return;
    }
    std::free(copy);  // table full: this file is removed by its owner only
}

void UnregisterWorkFile(const std::filesystem::path& file) {
    for (auto& slot : g_workFiles) {
        char* name = slot.load();
        if (name && file.native() == name) {
            if (slot.compare_exchange_strong(name, nullptr)) std::free(name);
            return;
        }
    }
}

// --- disk, mode, owner ---------------------------------------------------------------

bool FlushStreamToDisk(std::FILE* stream, std::error_code& ec) {
    if (::fsync(::fileno(stream)) != 0 && errno != EINVAL && errno != EROFS) {
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    return true;
}

bool ReadFileAt(std::FILE* stream, std::uint64_t offset, char* buf, std::size_t n, std::size_t& got) {
    got = 0;
    const int fd = ::fileno(stream);
    while (got < n) {
        const ::ssize_t r = ::pread(fd, buf + got, n - got, static_cast<::off_t>(offset + got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

void StartWriteBack(std::FILE* stream) {
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(::fileno(stream), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)stream;
#endif
}

void FlushFolderToDisk(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void CopyModeAndOwner(const std::filesystem::path& like, const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(like.c_str(), &st) != 0) return;
    struct stat mine {};
    if (::stat(file.c_str(), &mine) == 0 && (mine.st_uid != st.st_uid || mine.st_gid != st.st_gid))
        [[maybe_unused]] const int ignored = ::chown(file.c_str(), st.st_uid, st.st_gid);
    ::chmod(file.c_str(), st.st_mode & 07777);
}

// --- lock ------------------------------------------------------------------------------

FileLock::FileLock(const std::filesystem::path& lockFile, const std::filesystem::path& shownName) {
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw Error(msg::CannotWriteFileBecause(FaultOf(std::error_code(errno, std::generic_category()))),
                    shownName);
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    handle_ = fd;
}

FileLock::~FileLock() { ::close(static_cast<int>(handle_)); }  // closing releases the lock

}  // namespace tw
