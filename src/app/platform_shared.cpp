// The parts of the platform seam that are the same on every platform, built on
// the platform's own primitives: the C runtime's errno values as write-failure
// reasons, the local clock, and the names of work files.
#include <cerrno>
#include <ctime>
#include <random>

#include "app/platform.h"

namespace tw {

FileFault FaultOfErrno(int error) {
    switch (error) {
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return FileFault::DiskFull;
        case EROFS: return FileFault::ReadOnly;
        case EACCES:
        case EPERM: return FileFault::Denied;
        case EISDIR: return FileFault::IsFolder;
        case ENAMETOOLONG: return FileFault::NameTooLong;
        case EBUSY:
#ifdef ETXTBSY
        case ETXTBSY:
#endif
            return FileFault::InUse;
        case EFBIG: return FileFault::TooLarge;
        default: return FileFault::Other;
    }
}

std::string UniqueFileName(std::string_view prefix) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name(prefix);
    name += ".";
    for (int k = 0; k < 10; ++k) name += digits[rng() % 36];
    name += ".tmp";
    return name;
}

namespace {
class LocalClock final : public Clock {
public:
    LocalDateTime Now() const override {
        const std::tm tm = LocalTimeOf(std::time(nullptr));
        return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    }
};
}  // namespace

const Clock& SystemClock() {
    static const LocalClock clock;
    return clock;
}

}  // namespace tw
