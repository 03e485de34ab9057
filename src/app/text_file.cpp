/*
 * Reads text and byte files and writes output files that replace their target only when complete.
 * LineReader keeps one buffer whose unread bytes lie between pos_ and end_; Fill refills it, and
 * Next and NextLines cut lines from it, so the views they return last only until the next call.
 * OutputFile collects bytes in a work file from CreateWorkFile, and Prepare, then Publish, turn
 * that into the target; if neither finishes, the destructor removes it. BackgroundWriter feeds an
 * OutputFile from a second thread, so Finish must come before Commit. Failed writes stay in the
 * OutputFile until Prepare throws them.
 */
#include "app/text_file.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>

#include "app/ansi.h"
#include "app/codec.h"
#include "app/conv_report.h"
#include "app/word_bytes.h"
#include "app/error.h"
#include "app/messages.h"
#include "app/platform.h"

namespace tw {

namespace fs = std::filesystem;

std::string ReadFileBytes(const fs::path& file) {
    std::FILE* f = OpenFile(file, "rb");
    if (!f) throw Error(msg::CannotOpenFile(), file);
    std::string out;
    char buf[1 << 16];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    // fread returns 0 both at the end of the file and on an error, so ferror tells them apart, and
    // it must be asked before fclose ends the stream.
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) throw Error(msg::CannotReadFile(), file);
    return out;
}

bool FileHoldsBytes(const fs::path& file, std::string_view bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    char buf[1 << 16];
    std::size_t at = 0;
    while (in) {
        in.read(buf, sizeof buf);
        const auto n = static_cast<std::size_t>(in.gcount());
        if (n == 0) break;
        // The length test comes first, so memcmp never reads past the end of `bytes` when the file
        // is the longer one.
        if (at + n > bytes.size() || std::memcmp(buf, bytes.data() + at, n) != 0) return false;
        at += n;
    }
    // A file that is only a prefix of `bytes` passes every comparison in the loop; the final size
    // test turns it down.
    return !in.bad() && at == bytes.size();
}

// The views point into `text`, which must outlive them. "a\r\n\nb" gives "a", "" and "b": the CR
// LF pair ends one line and the lone LF ends an empty one.
std::vector<std::string_view> SplitLineViews(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(text.substr(start, i - start));
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string> SplitLines(std::string_view text) {
    const std::vector<std::string_view> views = SplitLineViews(text);
    return {views.begin(), views.end()};
}

LineReader::LineReader(const fs::path& file) : file_(file), buf_(1 << 16) {
    f_ = OpenFile(file, "rb");
    if (!f_) throw Error(msg::CannotOpenFile(), file);
}

LineReader::~LineReader() {
    if (f_) std::fclose(f_);
}

// Reads more bytes behind the pending ones; false at the end of the file. The pending bytes first
// move to the front of the buffer, so pos_ becomes 0 and pointers or absolute indices taken
// earlier are stale, even when the result is false. Callers keep offsets from pos_ instead.
bool LineReader::Fill() {
    if (eof_) return false;
    if (pos_ > 0) {
        std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    // Still full after the move means that one unfinished piece fills the whole buffer. Without
    // growing, fread would be asked for 0 bytes and its 0 would look like the end of the file.
    if (end_ == buf_.size()) buf_.resize(buf_.size() * 2);
    const std::size_t n = std::fread(buf_.data() + end_, 1, buf_.size() - end_, f_);
    if (n == 0) {
        if (std::ferror(f_)) throw Error(msg::CannotReadFile(), file_, lineNo_ + 1);
        eof_ = true;
        return false;
    }
    end_ += n;
    return true;
}

namespace {

// The first CR or LF in [from, end), or end, eight bytes at a time.
std::size_t FindLineEnd(const char* base, std::size_t from, std::size_t end) {
    std::size_t i = from;
    // A word is loaded only when all eight bytes lie before `end`. The loop stops at the first
    // word that holds a line end; the byte loop below finds its exact place and also covers a tail
    // of fewer than eight bytes.
    for (; i + 8 <= end; i += 8) {
        const std::uint64_t w = word::Load(base + i);
        if (word::BytesEqual(w, '\n') | word::BytesEqual(w, '\r')) break;
    }
    while (i < end && base[i] != '\n' && base[i] != '\r') ++i;
    return i;
}

}  // namespace

// The pending bytes are the start of a line longer than kMaxLineBytes: the
// rest of it is read and dropped without keeping it. False at the end of the file.
bool LineReader::DropLongLine() {
    for (;;) {
        const char* base = buf_.data();
        const std::size_t i = FindLineEnd(base, pos_, end_);
        if (i < end_) {
            pos_ = i + 1;
            if (base[i] == '\r') {
                // The CR was the last byte in the buffer, so its LF may still be in the file. Left
                // there, that LF would count as an extra empty line.
                if (pos_ == end_) Fill();
                if (pos_ < end_ && buf_[pos_] == '\n') ++pos_;
            }
            return true;
        }
        // Marking all bytes as consumed lets Fill reuse the buffer from its start, so it does not
        // grow however long the line is.
        pos_ = end_;
        if (!Fill()) return false;
    }
}

// Passes over the long line and counts it, so the numbers of later lines stay right. Returns false
// when the file ended inside the line. If that line was also the first, there is nothing else to
// convert and the file is refused, with or without a report.
bool LineReader::SkipLongLine() {
    const std::int64_t no = ++lineNo_;
    const bool more = DropLongLine();
    if (!more && no == 1) throw Error(msg::EndlessLine(kMaxLineMiB), file_);
    if (!report_) throw Error(msg::LineTooLong(kMaxLineMiB), file_, no);
    report_->Skip(no, msg::LineTooLong(kMaxLineMiB));
    return more;
}

bool LineReader::NextLines(std::string_view& lines, std::size_t bytes, bool& longLine) {
    longLine = false;
    bytes = std::max<std::size_t>(bytes, 1);
    // One byte more than the window must fit, so that a CR in the window's last place can be
    // checked for a following LF. With bytes = 3 and "ab\r\ncd" the cut is 4, one past the window.
    if (buf_.size() < bytes + 1) buf_.resize(bytes + 1);
    for (;;) {
        // Reads until more than `bytes` bytes are pending or the file ends.
        while (end_ - pos_ <= bytes && Fill()) {
        }
        const std::size_t pending = end_ - pos_;
        if (pending == 0) return false;
        const char* base = buf_.data() + pos_;
        // The last line end in the first `bytes` bytes, or in all that is
        // pending when a line is longer: after an LF, or after a CR whose next
        // byte is known (a CR just before an LF ends with the LF).
        const std::size_t window = std::min(pending, bytes);
        std::size_t cut = 0;
        for (std::size_t i = window; i-- > 0;) {
            if (base[i] == '\n') {
                cut = i + 1;
                break;
            }
            if (base[i] == '\r' && (i + 1 < pending || eof_)) {
                cut = i + 1 + (i + 1 < pending && base[i + 1] == '\n');
                break;
            }
        }
        // No line end in the window, but more bytes are pending: the run becomes one longer line.
        // A CR that is the last pending byte is left undecided until the next byte or the end of
        // the file is known.
        if (cut == 0 && window < pending) {
            const std::size_t i = FindLineEnd(base, window, pending);
            if (i < pending && (base[i] == '\n' || i + 1 < pending || eof_))
                cut = i + 1 + (base[i] == '\r' && i + 1 < pending && base[i + 1] == '\n');
        }
        if (cut == 0 && eof_) cut = pending;  // the last line, without an end
        if (cut > 0) {
            lines = std::string_view(base, cut);
            pos_ += cut;
            gaveLines_ = true;
            return true;
        }
        if (pending > kMaxLineBytes) {
            const bool first = !gaveLines_;
            // DropLongLine returns false when the file ended inside the line. That is refused only
            // if no run came before it.
            if (!DropLongLine() && first) throw Error(msg::EndlessLine(kMaxLineMiB), file_);
            gaveLines_ = true;
            longLine = true;
            lines = {};
            return true;
        }
        if (buf_.size() < pending * 2) buf_.resize(pending * 2);
        // Keeps the buffer one byte larger than the window, as at the start. With 65,537 bytes
        // pending the buffer holds at least 131,074 and the window becomes 131,073.
        bytes = pending * 2 - 1;  // a longer line: look further
    }
}

bool BlockLines::Next(std::string_view& line) {
    if (rest_.empty()) return false;
    const std::size_t i = FindLineEnd(rest_.data(), 0, rest_.size());
    line = rest_.substr(0, i);
    std::size_t next = i + 1;
    if (i < rest_.size() && rest_[i] == '\r' && next < rest_.size() && rest_[next] == '\n') ++next;
    // A last line without an end has i equal to the size, so `next` is one past it: for "ab", i is
    // 2 and next is 3. remove_prefix must not be given more than the size.
    rest_.remove_prefix(std::min(next, rest_.size()));
    ++count_;
    return true;
}

bool LineReader::Next(std::string& line) {
    std::string_view view;
    if (!Next(view)) return false;
    line.assign(view);
    return true;
}

bool LineReader::Next(std::string_view& line) {
    // Kept relative to pos_ because Fill moves the pending bytes. It also saves scanning the start
    // of a long line again after each refill.
    std::size_t scanOff = 0;  // bytes after pos_ already known to hold no line end
    for (;;) {
        const char* base = buf_.data();
        std::size_t i = FindLineEnd(base, pos_ + scanOff, end_);
        if (i < end_) {
            if (base[i] == '\r' && i + 1 == end_ && !eof_) {
                // A CR at the end of the buffer: the next byte says whether it is CR LF.
                scanOff = i - pos_;
                if (Fill()) continue;
                // Fill found the end of the file but may have moved the bytes, so the index and
                // base are taken anew. The CR then ends the line alone.
                i = pos_ + scanOff;
                base = buf_.data();
            }
            line = std::string_view(base + pos_, i - pos_);
            std::size_t next = i + 1;
            if (base[i] == '\r' && next < end_ && base[next] == '\n') ++next;
            pos_ = next;
            ++lineNo_;
            return true;
        }
        scanOff = end_ - pos_;
        if (scanOff > kMaxLineBytes) {
            if (!SkipLongLine()) return false;
            scanOff = 0;
            continue;
        }
        // At the end of the file, whatever is pending is a last line without an end; with nothing
        // pending there is no further line.
        if (!Fill()) {
            if (end_ == pos_) return false;
            line = std::string_view(buf_.data() + pos_, end_ - pos_);
            pos_ = end_;
            ++lineNo_;
            return true;
        }
    }
}

// --- replacing outputs -------------------------------------------------------------

namespace {

// The fault set by SetWriteFaultForTest. The byte count runs over all OutputFiles of the process,
// not per file, and starts again at 0 when a fault is set.
std::optional<std::uint64_t> g_faultAt;
std::errc g_faultWhy = std::errc::no_space_on_device;
std::uint64_t g_bytesWritten = 0;

// errno as an error code, or the fallback when the call failed without setting it. Callers set
// errno to 0 before the call, so that an older error is not reported.
std::error_code LastErrno(int fallback = EIO) {
    return std::error_code(errno ? errno : fallback, std::generic_category());
}

Error WriteError(const std::error_code& ec, const fs::path& shown) {
    FileFault why = FaultOf(ec);
    // Windows refuses to replace a file another program holds open with
    // "access denied": say that it is in use, which the user can mend.
    if (why == FileFault::Denied && IsFileInUse(shown)) why = FileFault::InUse;
    return Error(msg::CannotWriteFileBecause(why), shown);
}

// The file a replace of `target` writes: a symbolic link is followed to the
// file it points to (which may not exist yet). Refuses a target that exists
// and is not a regular file.
fs::path ResolveReplaceTarget(const fs::path& target) {
    fs::path p = target;
    // The limit on hops ends the walk when links point at one another in a circle.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec)) || ec) break;
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        // A relative link counts from the folder of the link itself: /a/out.txt pointing to
        // data/x.txt gives /a/data/x.txt.
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    std::error_code ec;
    const fs::file_status st = fs::status(p, ec);
    if (!ec && fs::is_directory(st)) throw Error(msg::CannotWriteFileBecause(FileFault::IsFolder), target);
    if (!ec && fs::exists(st) && !fs::is_regular_file(st)) throw Error(msg::OutputNotRegularFile(), target);
    return p;
}

// A bare name such as "out.txt" has an empty parent path, which stands for the current folder.
fs::path FolderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

constexpr std::string_view kWorkPrefix = ".tarnwick-";

// The process id in a work file's name, or 0 when the name is not one.
long WorkFileOwner(const std::string& name) {
    // The six further characters are the least a work file name can have after the prefix: one
    // digit, "-" and ".tmp".
    if (name.size() < kWorkPrefix.size() + 6 || name.compare(0, kWorkPrefix.size(), kWorkPrefix) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
        return 0;
    long pid = 0;
    std::size_t k = kWorkPrefix.size();
    for (; k < name.size() && name[k] >= '0' && name[k] <= '9' && k < kWorkPrefix.size() + 10; ++k)
        pid = pid * 10 + (name[k] - '0');
    // ".tarnwick-4711-out.x.tmp" gives 4711. A name without digits, or with more than ten of them,
    // gives 0 and so is never taken for a leftover.
    return (k < name.size() && name[k] == '-') ? pid : 0;
}

}  // namespace

void SetWriteFaultForTest(std::optional<std::uint64_t> bytes, std::errc why) {
    g_faultAt = bytes;
    g_faultWhy = why;
    g_bytesWritten = 0;
}

int RemoveLeftoverWorkFiles(const fs::path& folder) {
    int removed = 0;
    const long self = CurrentProcessId();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const long pid = WorkFileOwner(it->path().filename().string());
        // Errors on a single entry go to their own code; in `ec` they would end the whole scan.
        std::error_code sec;
        // Files of this process or of one still running may be in use, so they stay.
        if (pid == 0 || pid == self || !it->is_regular_file(sec) || !ProcessIsGone(pid)) continue;
        if (fs::remove(it->path(), sec)) ++removed;
    }
    return removed;
}

fs::path CreateWorkFile(const fs::path& folder, std::string_view tag, const fs::path& shown) {
    static std::mutex mutex;
    static std::vector<fs::path> cleaned;  // folders whose leftovers this run removed
    std::error_code ec;
    // The canonical form makes different spellings of one folder count as the same, so it is
    // scanned once per run.
    const fs::path key = fs::weakly_canonical(folder, ec);
    bool first = false;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (std::find(cleaned.begin(), cleaned.end(), key) == cleaned.end()) {
            cleaned.push_back(key);
            first = true;
        }
    }
    // The scan runs outside the lock, which guards only the list of folders.
    if (first) RemoveLeftoverWorkFiles(folder);
    fs::path file;
    try {
        file = CreateUniqueFile(folder, std::string(kWorkPrefix) + std::to_string(CurrentProcessId()) + "-" +
                                            std::string(tag));
    } catch (const fs::filesystem_error& e) {
        throw WriteError(e.code(), shown);
    }
    RegisterWorkFile(file);
    return file;
}

// Called from destructors, so a failed removal is ignored rather than thrown.
void RemoveWorkFile(const fs::path& file) {
    UnregisterWorkFile(file);
    std::error_code ec;
    fs::remove(file, ec);
}

OutputFile::OutputFile(fs::path target) : target_(std::move(target)), buf_(1 << 16) {
    dest_ = ResolveReplaceTarget(target_);
    // The work file goes beside dest_, not beside a link to it, so that the later rename stays
    // within one folder.
    temp_ = CreateWorkFile(FolderOf(dest_), "out", target_);
    errno = 0;
    f_ = OpenFile(temp_, "wb");
    if (!f_) {
        const std::error_code ec = LastErrno();
        // A constructor that throws gets no destructor call, so the work file has to be removed
        // here.
        RemoveWorkFile(temp_);
        temp_.clear();
        throw WriteError(ec, target_);
    }
    RegisterWorkFile(temp_, f_);
    // setvbuf has to come before the first write. The stream uses buf_ until it is closed, which
    // the destructor does before the members go away.
    std::setvbuf(f_, buf_.data(), _IOFBF, buf_.size());
}

// After Publish both f_ and temp_ are empty and nothing is left to do. Otherwise the stream is
// closed first, since Windows does not remove a file opened the usual way.
OutputFile::~OutputFile() {
    if (f_) std::fclose(f_);
    if (!temp_.empty()) RemoveWorkFile(temp_);
}

void OutputFile::Fail(const std::error_code& ec) {
    if (f_) std::fclose(f_);
    // Cleared so that the destructor does not close the stream a second time; temp_ stays set, so
    // it still removes the work file.
    f_ = nullptr;
    throw WriteError(ec, target_);
}

// After a failure further writes do nothing and the first error is kept, so callers need not check
// each write. Writing after Prepare throws, because the stream is closed.
void OutputFile::Write(std::string_view bytes) {
    if (!f_) throw Error(msg::CannotWriteFile(), target_);
    if (failed_ || bytes.empty()) return;
    // A write that would cross the limit fails as a whole. With a limit of 100 and 90 bytes
    // written, 10 more pass and 20 fail.
    if (g_faultAt && g_bytesWritten + bytes.size() > *g_faultAt) {
        failed_ = true;
        error_ = std::make_error_code(g_faultWhy);
        return;
    }
    g_bytesWritten += bytes.size();
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size()) {
        failed_ = true;
        error_ = LastErrno();
    }
    written_ += bytes.size();
    if (written_ - writeBackAt_ >= kWriteBackBytes) {
        writeBackAt_ = written_;
        StartWriteBack(f_);
    }
}

// The mutex `m` guards the queue, the spare blocks, both flags and the error. One condition
// variable serves three waits: the worker for a block or the end, Write for room, Finish for
// idleness; hence notify_all throughout.
struct BackgroundWriter::State {
    // Written to by the worker without a lock of its own. It must outlive the writer, and the
    // caller may use it again only after Finish or the writer's destruction.
    OutputFile& out;
    std::size_t depth;
    std::mutex m;
    std::condition_variable changed;
    std::deque<std::string> queue;  // blocks to write, oldest first
    std::vector<std::string> spare;  // written blocks, emptied, to hand back
    bool writing = false, done = false;
    std::exception_ptr error;  // what a write threw, for the caller
    std::thread thread;
    State(OutputFile& o, std::size_t d) : out(o), depth(std::max<std::size_t>(d, 1)) {}
    void Run() {
        std::unique_lock lock(m);
        for (;;) {
            changed.wait(lock, [&] { return done || !queue.empty(); });
            // The wait ends with an empty queue only when `done` is set, so blocks still queued at
            // that point are written first.
            if (queue.empty()) return;
            std::string block = std::move(queue.front());
            queue.pop_front();
            // The block has left the queue but is not written yet; without this flag Finish could
            // return too early.
            writing = true;
            lock.unlock();
            std::exception_ptr thrown;
            try {
                out.Write(block);  // a failed write stays in `out` until its Commit
            } catch (...) {
                // An exception leaving a thread function would end the program, so it is kept for
                // the caller.
                thrown = std::current_exception();
            }
            block.clear();
            lock.lock();
            writing = false;
            if (thrown && !error) error = thrown;
            spare.push_back(std::move(block));
            changed.notify_all();
        }
    }
};

BackgroundWriter::BackgroundWriter(OutputFile& out, std::size_t depth) : st_(std::make_unique<State>(out, depth)) {
    st_->thread = std::thread([s = st_.get()] { s->Run(); });
}

// `done` is set under the lock so that the worker cannot miss it between its test and its wait. An
// exception kept from the worker is not rethrown here; call Finish first to see it.
BackgroundWriter::~BackgroundWriter() {
    {
        const std::lock_guard lock(st_->m);
        st_->done = true;
    }
    st_->changed.notify_all();
    st_->thread.join();
}

void BackgroundWriter::Write(std::string& block) {
    if (block.empty()) return;
    std::unique_lock lock(st_->m);
    // Waits while `depth` blocks are queued. The one being written is no longer in the queue, so
    // with depth 4 up to five blocks are held.
    st_->changed.wait(lock, [&] { return st_->queue.size() < st_->depth; });
    // The error is never cleared, so once a write has thrown, later calls with a non-empty block
    // throw it again.
    if (st_->error) std::rethrow_exception(st_->error);
    st_->queue.push_back(std::move(block));
    // A moved-from string has unspecified contents, so the block is emptied explicitly before a
    // spare buffer may take its place.
    block = std::string();
    if (!st_->spare.empty()) {
        block = std::move(st_->spare.back());
        st_->spare.pop_back();
    }
    st_->changed.notify_all();
}

void BackgroundWriter::Finish() {
    std::unique_lock lock(st_->m);
    st_->changed.wait(lock, [&] { return st_->queue.empty() && !st_->writing; });
    if (st_->error) std::rethrow_exception(st_->error);
}

void OutputFile::WriteLine(std::string_view text) {
    Write(text);
    Write("\r\n");
}

// The order matters: fflush hands the stream's buffer to the system, and only then can the flush
// to disk cover all bytes. The stream is closed before the rename.
void OutputFile::Prepare() {
    if (!f_) throw Error(msg::CannotWriteFile(), target_);
    if (failed_) Fail(error_);
    std::error_code ec;
    errno = 0;
    if (std::fflush(f_) != 0) Fail(LastErrno());
    if (!FlushStreamToDisk(f_, ec)) Fail(ec);
    const int closed = std::fclose(f_);
    // The stream is gone even when fclose fails, so f_ is cleared before Fail could close it
    // again.
    f_ = nullptr;
    if (closed != 0) Fail(LastErrno());
    // The file replaced keeps its permissions (and owner); a new one has the
    // default mode the work file was created with.
    if (fs::exists(dest_, ec)) CopyModeAndOwner(dest_, temp_);
    ResolveReplaceTarget(dest_);  // still no folder, FIFO or device in the way
}

// Needs a successful Prepare before it. If the rename fails, temp_ is still set and the destructor
// removes the work file; after success it is cleared so that the destructor leaves the result
// alone.
void OutputFile::Publish() {
    try {
        AtomicReplace(temp_, dest_);
    } catch (const fs::filesystem_error& e) {
        throw WriteError(e.code(), target_);
    }
    UnregisterWorkFile(temp_);
    temp_.clear();
    FlushFolderToDisk(FolderOf(dest_));
}

void OutputFile::Commit() {
    Prepare();
    Publish();
}

void CommitOutputSet(std::initializer_list<OutputFile*> files) {
    // An exception from any Prepare leaves here before the first rename, with no target replaced.
    for (OutputFile* f : files) f->Prepare();
    for (OutputFile* f : files) f->Publish();
}

void WriteFileAtomic(const fs::path& target, std::string_view bytes) {
    OutputFile out(target);
    out.Write(bytes);
    out.Commit();
}

void WriteLinesAtomic(const fs::path& target, const std::vector<std::string>& lines) {
    OutputFile out(target);
    // An empty list still replaces the target, with an empty file.
    for (const auto& l : lines) out.WriteLine(l);
    out.Commit();
}

void EnsureNotSameFile(const fs::path& input, const fs::path& output) {
    std::error_code ec;
    bool same = false;
    if (fs::exists(output, ec)) {
        // Compares the files themselves, not their names, so an output that is a link to the input
        // is caught too.
        same = fs::equivalent(input, output, ec) && !ec;
    } else if (!ec) {
        // A path that cannot be resolved (too long, a folder missing) is not
        // the input: its open reports why.
        std::error_code ec1, ec2;
        const fs::path a = fs::weakly_canonical(input, ec1), b = fs::weakly_canonical(output, ec2);
        same = !ec1 && !ec2 && a == b;
    }
    if (same) throw Error(msg::OutputIsInput(), output);
}

void EnsureRereadableInput(const fs::path& file) {
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    if (ec || fs::is_regular_file(st) || fs::is_directory(st)) return;  // the open says what is wrong
    throw Error(msg::InputNotRereadable(), file);
}

TempFile::TempFile(const fs::path& folder, std::string_view prefix, const fs::path& shown)
    : path_(CreateWorkFile(folder, prefix, shown.empty() ? folder / std::string(prefix) : shown)) {}

TempFile::~TempFile() { RemoveWorkFile(path_); }

fs::path FindFileNoCase(const fs::path& folder, std::string_view name) {
    std::error_code ec;
    // An exact match is returned without reading the folder.
    const fs::path direct = folder / PathFromUtf8(name);
    if (fs::exists(direct, ec)) return direct;
    // Compare the CP932 forms upper-cased the way the system upper-cases.
    const std::string want = UCase(Utf8ToCp932(name));
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string have = UCase(PathToCp932(it->path().filename()));
        if (have == want) return it->path();
    }
    return direct;
}

bool FileExistsNoCase(const fs::path& folder, std::string_view name) {
    std::error_code ec;
    // FindFileNoCase returns a path even when nothing matches, so existence has to be tested on
    // its result.
    return fs::exists(FindFileNoCase(folder, name), ec);
}

}  // namespace tw
