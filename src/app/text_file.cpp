#include "app/text_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "app/ansi.h"
#include "app/codec.h"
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
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) throw Error(msg::CannotReadFile(), file);
    return out;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

LineReader::LineReader(const fs::path& file) : file_(file), buf_(1 << 16) {
    f_ = OpenFile(file, "rb");
    if (!f_) throw Error(msg::CannotOpenFile(), file);
}

LineReader::~LineReader() {
    if (f_) std::fclose(f_);
}

bool LineReader::Fill() {
    if (eof_) return false;
    if (pos_ > 0) {
        std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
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

bool LineReader::Next(std::string& line) {
    std::size_t scanOff = 0;  // bytes after pos_ already known to hold no line end
    for (;;) {
        const char* base = buf_.data();
        std::size_t i = pos_ + scanOff;
        while (i < end_ && base[i] != '\n' && base[i] != '\r') ++i;
        if (i < end_) {
            if (base[i] == '\r' && i + 1 == end_ && !eof_) {
                // A CR at the end of the buffer: the next byte says whether it is CR LF.
                scanOff = i - pos_;
                if (Fill()) continue;
                i = pos_ + scanOff;
                base = buf_.data();
            }
            line.assign(base + pos_, i - pos_);
            std::size_t next = i + 1;
            if (base[i] == '\r' && next < end_ && base[next] == '\n') ++next;
            pos_ = next;
            ++lineNo_;
            return true;
        }
        scanOff = end_ - pos_;
        if (!Fill()) {
            if (end_ == pos_) return false;
            line.assign(buf_.data() + pos_, end_ - pos_);
            pos_ = end_;
            ++lineNo_;
            return true;
        }
    }
}

OutputFile::OutputFile(fs::path target) : target_(std::move(target)), buf_(1 << 16) {
    fs::path folder = target_.parent_path();
    if (folder.empty()) folder = ".";
    try {
        temp_ = CreateUniqueFile(folder, "." + PathToUtf8(target_.filename()));
    } catch (const fs::filesystem_error&) {
        throw Error(msg::CannotWriteFile(), target_);
    }
    f_ = OpenFile(temp_, "wb");
    if (!f_) {
        std::error_code ec;
        fs::remove(temp_, ec);
        throw Error(msg::CannotWriteFile(), target_);
    }
    std::setvbuf(f_, buf_.data(), _IOFBF, buf_.size());
}

OutputFile::~OutputFile() {
    if (f_) std::fclose(f_);
    if (!temp_.empty()) {
        std::error_code ec;
        fs::remove(temp_, ec);
    }
}

void OutputFile::Write(std::string_view bytes) {
    if (!f_) throw Error(msg::CannotWriteFile(), target_);
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size()) failed_ = true;
    written_ += bytes.size();
}

void OutputFile::WriteLine(std::string_view text) {
    Write(text);
    Write("\r\n");
}

void OutputFile::Commit() {
    if (!f_) throw Error(msg::CannotWriteFile(), target_);
    const bool flushFailed = std::fflush(f_) != 0;
    const bool closeFailed = std::fclose(f_) != 0;
    f_ = nullptr;
    if (failed_ || flushFailed || closeFailed) throw Error(msg::CannotWriteFile(), target_);
    try {
        AtomicReplace(temp_, target_);
    } catch (const fs::filesystem_error&) {
        throw Error(IsFileInUse(target_) ? msg::FileInUse() : msg::CannotWriteFile(), target_);
    }
    temp_.clear();
}

void WriteFileAtomic(const fs::path& target, std::string_view bytes) {
    OutputFile out(target);
    out.Write(bytes);
    out.Commit();
}

void WriteLinesAtomic(const fs::path& target, const std::vector<std::string>& lines) {
    OutputFile out(target);
    for (const auto& l : lines) out.WriteLine(l);
    out.Commit();
}

void EnsureNotSameFile(const fs::path& input, const fs::path& output) {
    std::error_code ec;
    const bool same = fs::exists(output, ec) ? fs::equivalent(input, output, ec)
                                              : fs::weakly_canonical(input, ec) == fs::weakly_canonical(output, ec);
    if (same) throw Error(msg::OutputIsInput(), output);
}

TempFile::TempFile(const fs::path& folder, std::string_view prefix) {
    try {
        path_ = CreateUniqueFile(folder, prefix);
    } catch (const fs::filesystem_error&) {
        throw Error(msg::CannotWriteFile(), folder / PathFromUtf8(prefix));
    }
}

TempFile::~TempFile() {
    std::error_code ec;
    fs::remove(path_, ec);
}

fs::path FindFileNoCase(const fs::path& folder, std::string_view name) {
    std::error_code ec;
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
    return fs::exists(FindFileNoCase(folder, name), ec);
}

}  // namespace tw
