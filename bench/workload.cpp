// Writes a deterministic benchmark stream to standard output.
//
//   workload random CASES   CASES cases of 1 to 11 pairs, every value drawn
//                           from the whole signed 32-bit range
//   workload empty CASES    CASES negative counts (cases without pairs),
//                           drawn from the whole negative range
//
// Both end with the closing 0.  The seed is fixed, so every run and every
// machine gets the same bytes.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::uint64_t state = 0x5eed2026u;

std::uint64_t next()  // splitmix64
{
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

std::string buf;

void put(std::int64_t v, char end)
{
    char tmp[24];
    char *e = std::to_chars(tmp, tmp + sizeof tmp, v).ptr;
    *e++ = end;
    buf.append(tmp, e);
    if (buf.size() >= (1 << 16)) {
        std::fwrite(buf.data(), 1, buf.size(), stdout);
        buf.clear();
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "random") != 0 && std::strcmp(argv[1], "empty") != 0)) {
        std::fprintf(stderr, "usage: workload random|empty CASES\n");
        return 2;
    }
    bool empty = std::strcmp(argv[1], "empty") == 0;
    long cases = std::strtol(argv[2], nullptr, 10);
    for (long c = 0; c < cases; c++) {
        if (empty) {
            put(-1 - static_cast<std::int64_t>(next() % 2147483648u), '\n');
            continue;
        }
        int n = 1 + static_cast<int>(next() % 11);
        put(n, '\n');
        for (int k = 0; k < n; k++) {
            put(static_cast<std::int32_t>(next()), ' ');
            put(static_cast<std::int32_t>(next()), '\n');
        }
    }
    put(0, '\n');
    std::fwrite(buf.data(), 1, buf.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
