// Text and byte files: reading whole files, a streaming line reader, and the
// atomic output file every converter writes through.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tw {

class ConvReport;

// The longest line or record a reader takes (a longer one is reported and
// skipped; a file that is one such line is refused).
inline constexpr std::size_t kMaxLineBytes = std::size_t{16} << 20;
inline constexpr long long kMaxLineMiB = 16;

// Refuses an input that cannot be read twice (a pipe, FIFO, socket or
// device): every input is counted at open and read again by the conversion.
void EnsureRereadableInput(const std::filesystem::path& file);

// Whole file as bytes. Throws tw::Error naming the file when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& file);

// True when the file can be read and holds exactly these bytes.
bool FileHoldsBytes(const std::filesystem::path& file, std::string_view bytes);

// Splits text into lines: CR LF, CR or LF end a line. A last line without an
// end is a line; nothing after a final line end makes one.
std::vector<std::string> SplitLines(std::string_view text);
// The same lines as views into `text`.
std::vector<std::string_view> SplitLineViews(std::string_view text);

// Reads a file line by line with the same line rule, buffered.
class LineReader {
public:
    explicit LineReader(const std::filesystem::path& file);  // throws tw::Error
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Next line without its end; false at the end of the file.
    bool Next(std::string& line);
    // The same as a view into the reader's buffer, valid until the next call.
    bool Next(std::string_view& line);
    // For readers that cut the file into pieces: the next run of whole lines
    // (their line ends included; the file's last line may lack its end),
    // about `bytes` long or one longer line, as a view valid until the next
    // call. A line over kMaxLineBytes comes alone as an empty view with
    // `longLine` set, already passed over (a file that is one such line is
    // refused). Lines taken this way are not counted in lineNumber(); split
    // them with BlockLines. False at the end of the file.
    bool NextLines(std::string_view& lines, std::size_t bytes, bool& longLine);
    // 1-based number of the line last returned.
    std::int64_t lineNumber() const { return lineNo_; }
    // Where a line over kMaxLineBytes is reported as skipped; without a
    // report such a line is an error.
    void setReport(ConvReport* report) { report_ = report; }

private:
    bool Fill();
    bool SkipLongLine();
    bool DropLongLine();
    std::FILE* f_ = nullptr;
    std::filesystem::path file_;
    std::vector<char> buf_;
    std::size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
    std::int64_t lineNo_ = 0;
    bool gaveLines_ = false;  // NextLines has returned a line
    ConvReport* report_ = nullptr;
};

// The lines of a run of whole lines (LineReader::NextLines) by the same rule:
// CR LF, CR or LF end a line.
class BlockLines {
public:
    explicit BlockLines(std::string_view lines = {}) : rest_(lines) {}
    bool Next(std::string_view& line);
    // Lines returned so far.
    std::int64_t count() const { return count_; }

private:
    std::string_view rest_;
    std::int64_t count_ = 0;
};

// An output file that appears only when complete: bytes go to a work file in
// the target's folder, which Commit() renames over the target. Without
// Commit() (an error, an exception, a signal) the work file is removed and
// the previous target is untouched. A target that exists and is not a regular
// file is refused; a symbolic link is followed, and the file it points to is
// replaced in its own folder (the link stays). The new file keeps the mode and
// owner of the one it replaces, and reaches the disk before the rename.
// Errors name the target as the user gave it.
class OutputFile {
public:
    explicit OutputFile(std::filesystem::path target);  // throws tw::Error
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(std::string_view bytes);
    // Writes the text and CR LF.
    void WriteLine(std::string_view text);
    void Commit();  // throws tw::Error
    // Commit in two steps, for sets of files: Prepare() completes the work
    // file (everything that can fail but the rename), Publish() renames it.
    void Prepare();
    void Publish();
    const std::filesystem::path& target() const { return target_; }
    std::uint64_t bytesWritten() const { return written_; }

private:
    [[noreturn]] void Fail(const std::error_code& ec);
    std::filesystem::path target_;
    std::filesystem::path dest_;  // the file replaced: the target, or the file its link points to
    std::filesystem::path temp_;
    std::error_code error_;
    std::FILE* f_ = nullptr;
    std::vector<char> buf_;
    std::uint64_t written_ = 0;
    // Every kWriteBackBytes the disk is asked to start on what is written,
    // so that the flush before the rename does not wait for all of it.
    static constexpr std::uint64_t kWriteBackBytes = std::uint64_t{8} << 20;
    std::uint64_t writeBackAt_ = 0;
    bool failed_ = false;
};

// Writes blocks to an OutputFile on a thread of its own, in the order they
// are handed over, so that the thread that makes them goes on meanwhile. At
// most `depth` blocks wait. A failed write is kept by the OutputFile and
// reported by its Commit, as with direct writes; an exception of the writing
// thread comes out of the next Write or Finish.
class BackgroundWriter {
public:
    explicit BackgroundWriter(OutputFile& out, std::size_t depth = 4);
    ~BackgroundWriter();  // waits for the blocks handed over
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;
    // Takes the bytes of `block`, which comes back empty (a buffer to reuse).
    void Write(std::string& block);
    // Returns once every block handed over is written.
    void Finish();

private:
    struct State;
    std::unique_ptr<State> st_;
};

// Several outputs that replace their targets all or none: every file is
// prepared first, and only when all are complete are they renamed.
void CommitOutputSet(std::initializer_list<OutputFile*> files);

// Test seam: the writes of every OutputFile fail once `bytes` bytes have
// been written in this process, with the error `why` (nullopt: no fault).
void SetWriteFaultForTest(std::optional<std::uint64_t> bytes, std::errc why = std::errc::no_space_on_device);

// Writes a whole file atomically.
void WriteFileAtomic(const std::filesystem::path& target, std::string_view bytes);
// Writes lines, each ended by CR LF, atomically.
void WriteLinesAtomic(const std::filesystem::path& target, const std::vector<std::string>& lines);

// Refuses an output path that is the input itself (the input is never written).
void EnsureNotSameFile(const std::filesystem::path& input, const std::filesystem::path& output);

// A new work file in `folder`, named ".tarnwick-PID-TAG.XXXXXXXXXX.tmp" (a
// short name whatever the target's, with this process's id), registered for
// removal on a signal. The first work file of a run in a folder also removes
// the leftovers there of runs whose process is gone. Throws tw::Error naming
// `shown` when the file cannot be created.
std::filesystem::path CreateWorkFile(const std::filesystem::path& folder, std::string_view tag,
                                     const std::filesystem::path& shown);
// Removes a work file and forgets it.
void RemoveWorkFile(const std::filesystem::path& file);
// Removes the work files in `folder` of runs whose process is gone; returns how many.
int RemoveLeftoverWorkFiles(const std::filesystem::path& folder);

// A work file (unique name in `folder`) that is removed when this goes away.
// Errors name `shown` (the output the work file serves), else folder/prefix.
class TempFile {
public:
    TempFile(const std::filesystem::path& folder, std::string_view prefix, const std::filesystem::path& shown = {});
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Finds `name` in `folder` without regard to case (as Windows does); returns
// folder/name when no entry matches, so the caller's open reports it missing.
std::filesystem::path FindFileNoCase(const std::filesystem::path& folder, std::string_view name);
bool FileExistsNoCase(const std::filesystem::path& folder, std::string_view name);

}  // namespace tw
