// The true floor of the performance table: what any conversion of the same
// input to the same output must at least do, without the program's own reader
// and writer. It reads the input once in large blocks, splits every line at ","
// and "<", and writes exactly the bytes the conversion wrote (the outputs given,
// loaded before the clock starts). Prints the seconds of that work.
//
//   bench_true_floor INPUT OUTPUT_PREFIX CONVERSION_OUTPUT...
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlock = 1 << 20;

std::vector<char> Load(const char* path) {
    std::vector<char> out;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return out;
    std::vector<char> buf(kBlock);
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) out.insert(out.end(), buf.data(), buf.data() + n);
    std::fclose(f);
    return out;
}

// The fields of one line: the pieces between "," and "<".
std::size_t Fields(const char* p, const char* end) {
    std::size_t n = 1;
    for (; p < end; ++p) n += (*p == ',') | (*p == '<');
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_true_floor INPUT OUTPUT_PREFIX CONVERSION_OUTPUT...\n");
        return 2;
    }
    std::vector<std::vector<char>> outputs;
    for (int i = 3; i < argc; ++i) outputs.push_back(Load(argv[i]));

    const auto start = std::chrono::steady_clock::now();
    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    std::setvbuf(in, nullptr, _IONBF, 0);
    std::vector<char> buf(kBlock);
    std::size_t keep = 0, lines = 0, fields = 0;
    for (;;) {
        const std::size_t n = std::fread(buf.data() + keep, 1, buf.size() - keep, in);
        const char* p = buf.data();
        const char* end = p + keep + n;
        for (const char* nl; (nl = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr; p = nl + 1) {
            fields += Fields(p, nl);
            ++lines;
        }
        keep = static_cast<std::size_t>(end - p);
        if (n == 0) {
            if (keep > 0) fields += Fields(p, end), ++lines;
            break;
        }
        std::memmove(buf.data(), p, keep);
        if (keep == buf.size()) buf.resize(buf.size() * 2);
    }
    std::fclose(in);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const std::string name = std::string(argv[2]) + "." + std::to_string(i);
        std::FILE* out = std::fopen(name.c_str(), "wb");
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
            return 1;
        }
        std::setvbuf(out, nullptr, _IONBF, 0);
        const std::vector<char>& o = outputs[i];
        for (std::size_t at = 0; at < o.size(); at += kBlock)
            std::fwrite(o.data() + at, 1, std::min(kBlock, o.size() - at), out);
        std::fclose(out);
        std::remove(name.c_str());
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.6f %zu %zu\n", secs, lines, fields);
    return 0;
}
