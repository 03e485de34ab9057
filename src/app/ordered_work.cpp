#include "app/ordered_work.h"

#include <algorithm>
#include <atomic>

#include "app/platform.h"

namespace tw {

namespace {

// Beyond 14 threads the calling thread (the cuts, the report, the output
// handed to its writer) and the memory of the pieces in flight are the limit.
constexpr int kMaxThreads = 14;
// A piece of about 128 KiB: large enough that a piece's hand-over costs
// nothing beside its work, small enough that the pieces in flight keep the
// memory of a run flat.
constexpr std::size_t kPieceBytes = std::size_t{128} << 10;

std::atomic<int> testThreads{0};
std::atomic<std::size_t> testPieceBytes{0};

}  // namespace

int WorkThreads() {
    if (const int t = testThreads.load()) return t;
    return std::clamp(UsableProcessors(), 1, kMaxThreads);
}

std::size_t WorkPieceBytes() {
    if (const std::size_t b = testPieceBytes.load()) return b;
    return kPieceBytes;
}

int WorkThreadsFor(const std::filesystem::path& input) {
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(input, ec);
    if (ec) return 1;
    return static_cast<int>(std::min<std::uintmax_t>(static_cast<std::uintmax_t>(WorkThreads()),
                                                      1 + bytes / WorkPieceBytes()));
}

WorkShape SetWorkShapeForTest(int threads, std::size_t pieceBytes) {
    return {testThreads.exchange(threads), testPieceBytes.exchange(pieceBytes)};
}

}  // namespace tw
