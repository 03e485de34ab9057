// The floor of the performance table: reads an input file line by line with
// the program's own reader and writes an output of a given size through the
// program's own atomic writer. A conversion cannot be faster than this.
//
//   bench_floor INPUT OUTPUT BYTES
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/error.h"
#include "app/text_file.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_floor INPUT OUTPUT BYTES\n");
        return 2;
    }
    try {
        const unsigned long long want = std::strtoull(argv[3], nullptr, 10);
        tw::LineReader in(argv[1]);
        tw::OutputFile out(argv[2]);
        std::string line;
        unsigned long long written = 0;
        while (in.Next(line)) {
            if (written < want) {
                // One output line per input line, as a converter writes.
                const std::size_t n = static_cast<std::size_t>(std::min<unsigned long long>(line.size() + 2, want - written));
                if (n >= 2) {
                    out.WriteLine(std::string_view(line).substr(0, n - 2));
                } else {
                    out.Write(std::string(n, ' '));
                }
                written += n;
            }
        }
        while (written < want) {
            const std::size_t n = static_cast<std::size_t>(std::min<unsigned long long>(4096, want - written));
            out.Write(std::string(n, ' '));
            written += n;
        }
        out.Commit();
    } catch (const tw::Error& e) {
        std::fprintf(stderr, "%s\n", e.Describe().c_str());
        return 1;
    }
    return 0;
}
