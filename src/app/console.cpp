/*
 * Gathers stream output in pending_ and passes it to WriteConsoleText in pieces that do not split
 * a UTF-8 sequence. A line feed, more than 4096 pending bytes or a sync triggers a write; an
 * unfinished sequence at the end waits for its remaining bytes. The destructor writes even that
 * remainder.
 */
#include "app/console.h"

#include "app/platform.h"

namespace tw {

namespace {

// Bytes at the end of `s` that begin a UTF-8 sequence not yet complete.
std::size_t IncompleteTail(const std::string& s) {
    std::size_t back = 0;
    while (back < s.size() && back < 4) {
        const auto c = static_cast<unsigned char>(s[s.size() - 1 - back]);
        ++back;
        if ((c & 0xC0) != 0x80) {  // a lead byte (or ASCII): does its sequence fit?
            // With E3 83 at the end, back is 2 and need is 3, so both bytes are held.
            const std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            return need > back ? back : 0;
        }
    }
    return 0;
}

}  // namespace

void ConsoleStream::Buffer::Flush(bool all) {
    const std::size_t keep = all ? 0 : IncompleteTail(pending_);
    if (pending_.size() == keep) return;
    WriteConsoleText(stream_, std::string_view(pending_).substr(0, pending_.size() - keep));
    pending_.erase(0, pending_.size() - keep);
}

ConsoleStream::Buffer::int_type ConsoleStream::Buffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_.push_back(traits_type::to_char_type(c));
    if (c == '\n') Flush(false);
    return c;
}

std::streamsize ConsoleStream::Buffer::xsputn(const char* s, std::streamsize n) {
    pending_.append(s, static_cast<std::size_t>(n));
    if (pending_.find('\n') != std::string::npos || pending_.size() > 4096) Flush(false);
    return n;
}

int ConsoleStream::Buffer::sync() {
    Flush(false);
    return 0;
}

// The base is constructed before buffer_, hence the null start; rdbuf then attaches it and clears
// the error state.
ConsoleStream::ConsoleStream(std::FILE* stream) : std::ostream(nullptr), buffer_(stream) { rdbuf(&buffer_); }

ConsoleStream::~ConsoleStream() { buffer_.Flush(true); }

}  // namespace tw
