// The ordered parallel runner and the merging of piece reports: results are
// taken in the order the pieces were made whatever thread finishes first, the
// first failure in input order is the one rethrown, and a merged report reads
// as the report of one pass over the whole input.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/conv_report.h"
#include "app/ordered_work.h"

namespace {

struct Slot {
    int piece = -1;
    std::string out;
};

// Pieces 0..count-1; the work of early pieces is the slowest, so later pieces
// finish first and the order of the take is the runner's doing.
std::vector<int> RunPieces(int threads, std::size_t slots, int count) {
    std::vector<Slot> ring(slots);
    std::vector<int> taken;
    int next = 0;
    tw::RunOrdered(
        ring, threads,
        [&](Slot& s) {
            if (next == count) return false;
            s.piece = next++;
            return true;
        },
        [&](Slot& s, int) {
            std::this_thread::sleep_for(std::chrono::microseconds((count - s.piece) * 5));
            s.out = std::to_string(s.piece);
        },
        [&](Slot& s) { taken.push_back(std::stoi(s.out)); });
    return taken;
}

TEST(OrderedWork, ResultsAreTakenInInputOrder) {
    std::vector<int> expected(200);
    for (int i = 0; i < 200; ++i) expected[i] = i;
    for (const auto& [threads, slots] : std::vector<std::pair<int, std::size_t>>{{1, 1}, {1, 4}, {2, 2}, {4, 6}, {8, 3}})
        EXPECT_EQ(RunPieces(threads, slots, 200), expected) << threads << " threads, " << slots << " slots";
    EXPECT_TRUE(RunPieces(4, 6, 0).empty());
}

TEST(OrderedWork, TheFirstFailureInInputOrderIsRethrownAfterTheEarlierPiecesAreTaken) {
    for (const int threads : {1, 4}) {
        std::vector<Slot> ring(6);
        std::vector<int> taken;
        int next = 0;
        try {
            tw::RunOrdered(
                ring, threads,
                [&](Slot& s) {
                    if (next == 100) return false;
                    s.piece = next++;
                    return true;
                },
                [&](Slot& s, int) {
                    // Piece 52 fails quickly, piece 50 slowly: 50 is the one reported.
                    if (s.piece == 50) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                        throw std::runtime_error("piece 50");
                    }
                    if (s.piece == 52) throw std::runtime_error("piece 52");
                },
                [&](Slot& s) { taken.push_back(s.piece); });
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "piece 50");
        }
        ASSERT_EQ(taken.size(), 50u) << threads;
        EXPECT_EQ(taken.back(), 49);
    }
}

TEST(ConvReport, PiecesMergeIntoTheReportOfOnePass) {
    tw::ConvReport whole("log.csv"), first, second;
    whole.Note({tw::NoticeId::Utf8InputConverted});
    first.Warn(2, "reason A");
    first.Skip(3, "reason B");
    second.Skip(1, "reason B");
    second.Warn(4, "reason C");
    second.Note({tw::NoticeId::NoQsoFound});
    whole.Append(first, 0);
    whole.Append(second, 10);
    std::vector<std::string> lines;
    for (const auto& e : whole.entries()) lines.push_back(std::to_string(e.record) + " " + std::string(e.reason));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "2 reason A");
    EXPECT_EQ(lines[2], "3 reason B");
    EXPECT_EQ(lines[3], "11 reason B");
    EXPECT_EQ(lines[4], "14 reason C");
    EXPECT_EQ(lines[5].substr(0, 2), "0 ");  // a notice about the whole file keeps 0
    EXPECT_EQ(whole.skipped(), 2);
    EXPECT_EQ(whole.warnings(), 2);
    ASSERT_EQ(whole.notices().size(), 2u);
    EXPECT_EQ(whole.notices()[1].id, tw::NoticeId::NoQsoFound);
}

}  // namespace
