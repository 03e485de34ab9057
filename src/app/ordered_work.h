// Work on pieces of an input in parallel, with the results taken in input
// order: the conversions cut their input into pieces of whole records, convert
// the pieces on several threads, and write each piece's output and report in
// the order of the input, so that the output is the same bytes whatever the
// number of threads.
//
// The calling thread makes the pieces and takes the results; the worker
// threads only run `work`. A fixed ring of slots carries a piece and its
// result, so at most as many pieces as slots are in memory at once and their
// buffers are reused from piece to piece.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace tw {

// How many threads convert, and how large a piece is: from the machine (at
// most 14 threads), or what a test set.
int WorkThreads();
std::size_t WorkPieceBytes();
// The threads for an input: no more than it has pieces (a short log needs
// none besides the calling one).
int WorkThreadsFor(const std::filesystem::path& input);
// The slots in flight for `threads` threads: half as many again as there
// are threads (a piece may wait for a slower one before it), one being made
// and one being taken; so memory stays flat.
inline std::size_t WorkSlots(int threads) { return static_cast<std::size_t>(threads) * 3 / 2 + 2; }
// Test seam: threads and piece size for every later conversion (0: the
// machine's); returns the shape set before.
struct WorkShape {
    int threads = 0;
    std::size_t pieceBytes = 0;
};
WorkShape SetWorkShapeForTest(int threads, std::size_t pieceBytes);

// Runs the pieces. `fill(Slot&)` makes the next piece in a slot (false at the
// end), `work(Slot&, int worker)` converts it on worker number `worker` (each
// worker has its own number, for state kept per worker), `take(Slot&)` takes
// its result; fill and take run on the calling thread, take in the order the
// pieces were made. An exception of any of them ends the run and is rethrown
// here once every worker has stopped; an exception of `work` is rethrown when
// its piece's turn to be taken comes, so the first failure in input order wins.
// With one thread everything runs on the calling thread.
template <class Slot, class Fill, class Work, class Take>
void RunOrdered(std::vector<Slot>& ring, int threads, Fill&& fill, Work&& work, Take&& take) {
    if (threads <= 1 || ring.size() < 2) {
        Slot& s = ring.at(0);
        while (fill(s)) {
            work(s, 0);
            take(s);
        }
        return;
    }
    struct State {
        std::mutex m;
        std::condition_variable toWorkers, toCaller;
        std::vector<int> phase;  // per slot: 0 free, 1 made, 2 working, 3 done
        std::vector<std::exception_ptr> error;
        std::size_t nextWork = 0;  // the sequence number of the next piece to work on
        std::size_t made = 0;      // pieces made so far
        bool stop = false;
    } st;
    const std::size_t n = ring.size();
    st.phase.assign(n, 0);
    st.error.assign(n, nullptr);

    auto worker = [&](int index) {
        std::unique_lock lock(st.m);
        for (;;) {
            st.toWorkers.wait(lock, [&] { return st.stop || st.nextWork < st.made; });
            if (st.stop) return;
            const std::size_t slot = st.nextWork++ % n;
            st.phase[slot] = 2;
            lock.unlock();
            std::exception_ptr error;
            try {
                work(ring[slot], index);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            st.error[slot] = error;
            st.phase[slot] = 3;
            st.toCaller.notify_one();
        }
    };
    std::vector<std::thread> pool;
    auto stopAll = [&] {
        {
            std::lock_guard lock(st.m);
            st.stop = true;
        }
        st.toWorkers.notify_all();
        for (std::thread& t : pool) t.join();
    };
    try {
        for (int i = 0; i < threads; ++i) pool.emplace_back(worker, i);
        std::size_t taken = 0;
        bool more = true;
        for (;;) {
            // Make pieces while a slot is free.
            while (more && st.made - taken < n) {
                const std::size_t slot = st.made % n;
                if (!fill(ring[slot])) {
                    more = false;
                    break;
                }
                std::lock_guard lock(st.m);
                st.phase[slot] = 1;
                ++st.made;
                st.toWorkers.notify_one();
            }
            if (taken == st.made) break;
            const std::size_t slot = taken % n;
            std::exception_ptr error;
            {
                std::unique_lock lock(st.m);
                st.toCaller.wait(lock, [&] { return st.phase[slot] == 3; });
                st.phase[slot] = 0;
                error = st.error[slot];
                st.error[slot] = nullptr;
            }
            if (error) std::rethrow_exception(error);
            take(ring[slot]);
            ++taken;
        }
    } catch (...) {
        stopAll();
        throw;
    }
    stopAll();
}

}  // namespace tw
