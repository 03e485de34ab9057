// The program's standard output and error as C++ streams of UTF-8 text that a
// console shows readably on every platform (see WriteConsoleText).
#pragma once

#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>

namespace tw {

class ConsoleStream : public std::ostream {
public:
    explicit ConsoleStream(std::FILE* stream);  // stdout or stderr
    ~ConsoleStream() override;

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(std::FILE* stream) : stream_(stream) {}
        void Flush(bool all);

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;
        int sync() override;

    private:
        std::FILE* stream_;
        std::string pending_;
    };
    Buffer buffer_;
};

}  // namespace tw
