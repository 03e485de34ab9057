// Text and byte files: reading whole files, a streaming line reader, and the
// atomic output file every converter writes through.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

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
    // 1-based number of the line last returned.
    std::int64_t lineNumber() const { return lineNo_; }

private:
    bool Fill();
    std::FILE* f_ = nullptr;
    std::filesystem::path file_;
    std::vector<char> buf_;
    std::size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
    std::int64_t lineNo_ = 0;
};

// An output file that appears only when complete: bytes go to a temporary
// file in the target's folder, which Commit() renames over the target. Without
// Commit() (an error, an exception) the temporary file is removed and the
// previous target is untouched.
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
    const std::filesystem::path& target() const { return target_; }
    std::uint64_t bytesWritten() const { return written_; }

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    std::FILE* f_ = nullptr;
    std::vector<char> buf_;
    std::uint64_t written_ = 0;
    bool failed_ = false;
};

// Writes a whole file atomically.
void WriteFileAtomic(const std::filesystem::path& target, std::string_view bytes);
// Writes lines, each ended by CR LF, atomically.
void WriteLinesAtomic(const std::filesystem::path& target, const std::vector<std::string>& lines);

// Refuses an output path that is the input itself (the input is never written).
void EnsureNotSameFile(const std::filesystem::path& input, const std::filesystem::path& output);

// A work file (unique name in `folder`) that is removed when this goes away.
class TempFile {
public:
    TempFile(const std::filesystem::path& folder, std::string_view prefix);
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
