// Checks stackgen's two bit-trick value paths on every signed 32-bit value,
// not on a sample: put_int must spell each value as "%d" does, and the
// reading fast path, quick_token, must read that spelling, followed by any of
// the six separators, back to the value without handing it to the slow
// reader.  It compiles the generator's own source, so it checks exactly the
// code stackgen is built from, for the machine it is built for.
//
// Usage: stackgen_exhaustive [STRIDE [PROCESSES]]
//   STRIDE 1 (the default) checks all 4,294,967,296 values; a larger one
//   checks every STRIDE-th magnitude of each sign, for emulated and
//   sanitizer builds.  A fixed sample adds signs and leading zeros.
//   PROCESSES (default: one per online CPU) share the values; with 1 the
//   check runs in this process alone, as under qemu-i386, where a forked
//   child spins before it returns from fork.
// Exits 0 when every value passed, 1 at the first one that did not,
// naming it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// The generator's own source with its `main` renamed.  The headers it
// includes come first, above, so that the rename reaches nothing but that
// one definition.
#define main stackgen_main
#include "../src/program.cpp"
#undef main

namespace {

// The reference spelling: a decimal odometer over the magnitude, moved on by
// digit carries alone, so it shares no arithmetic with put_int.  text[1] to
// text[10] hold the ten digits, leading zeros included, and a minus sign
// stands just before the first significant one.
struct odometer {
    char text[32] = {};  // room for 16-byte loads from any start
    int first = 10;      // index in text of the first significant digit
    bool neg;

    odometer(bool negative, unsigned long long m) : neg(negative)
    {
        for (int i = 10; i >= 1; i--, m /= 10)
            text[i] = static_cast<char>('0' + m % 10);
        for (first = 1; first < 10 && text[first] == '0'; first++) {
        }
        text[first - 1] = neg ? '-' : '0';
    }

    void step(unsigned add)
    {
        text[first - 1] = '0';
        int i = 10;
        for (unsigned carry = add; carry != 0; i--) {
            unsigned t = static_cast<unsigned>(text[i] - '0') + carry;
            text[i] = static_cast<char>('0' + t % 10);
            carry = t / 10;
        }
        if (i + 1 < first)
            first = i + 1;
        while (first < 10 && text[first] == '0')
            first++;
        text[first - 1] = neg ? '-' : '0';
    }

    const char *spelling() const { return text + first - neg; }
    size_t length() const { return static_cast<size_t>(11 - first + neg); }
};

// Whether the first `len` bytes (at most 16) at a and b are equal, in two
// 8-byte compares (memcmp's call took a quarter of the run time); load_le64
// puts the first byte lowest on any machine.
bool same_bytes(const char *a, const char *b, size_t len)
{
    auto ua = reinterpret_cast<const unsigned char *>(a);
    auto ub = reinterpret_cast<const unsigned char *>(b);
    unsigned long long m0 = len >= 8 ? ~0ull : (1ull << (8 * len)) - 1;
    unsigned long long m1 = len >= 16 ? ~0ull : len <= 8 ? 0 : (1ull << (8 * (len - 8))) - 1;
    return ((load_le64(ua) ^ load_le64(ub)) & m0) == 0 && ((load_le64(ua + 8) ^ load_le64(ub + 8)) & m1) == 0;
}

constexpr unsigned char separators[] = {' ', '\t', '\n', '\v', '\f', '\r'};

[[noreturn]] void report(const char *what, long long v, const char *text, size_t len)
{
    std::fprintf(stderr, "stackgen_exhaustive: %s for %lld: \"%.*s\"\n", what, v, static_cast<int>(len),
                 text);
    std::exit(1);
}

// Checks the values of one sign whose magnitudes run from `from` up to
// below `to` in steps of `stride`; returns how many.  Values are spelled a
// batch at a time and checked after: reading a spelling back at once stalled
// on every load (the bytes were still in flight from put_int's stores).
unsigned long long check_run(bool neg, unsigned long long from, unsigned long long to, unsigned stride)
{
    constexpr int batch = 512;
    static unsigned char slots[batch][32];
    static size_t lens[batch];
    odometer ref(neg, from);
    unsigned long long checked = 0;
    for (unsigned long long m = from; m < to;) {
        int n = 0;
        for (unsigned long long k = m; n < batch && k < to; n++, k += stride) {
            op = reinterpret_cast<char *>(slots[n]);
            put_int(static_cast<int>(neg ? -static_cast<long long>(k) : static_cast<long long>(k)));
            lens[n] = static_cast<size_t>(op - reinterpret_cast<char *>(slots[n]));
            slots[n][lens[n]] = separators[(checked + static_cast<unsigned>(n)) % 6];
        }
        for (int i = 0; i < n; i++, m += stride, ref.step(stride)) {
            long long v = neg ? -static_cast<long long>(m) : static_cast<long long>(m);
            const char *text = reinterpret_cast<const char *>(slots[i]);
            if (lens[i] != ref.length() || !same_bytes(text, ref.spelling(), lens[i]))
                report("put_int spells it otherwise", v, text, lens[i]);
            int value = 0;
            if (quick_token(slots[i], value) != slots[i] + lens[i] || value != v)
                report("quick_token does not read it back", v, text, lens[i]);
        }
        checked += static_cast<unsigned>(n);
    }
    return checked;
}

// Signs and leading zeros on a fixed sample: the fast path takes up to ten
// digits, and number() must give the value for any longer spelling.
unsigned long long check_spellings(unsigned stride)
{
    unsigned long long checked = 0;
    for (long long v = -2147483648LL; v <= 2147483647LL; v += 65521LL * stride + 1) {
        char digits[12];
        std::snprintf(digits, sizeof digits, "%lld", v < 0 ? -v : v);
        for (int zeros = 0; zeros <= 12; zeros++) {
            for (const char *sign : {"", "+", "-"}) {
                if ((v < 0) != (*sign == '-'))
                    continue;
                char *text = reinterpret_cast<char *>(ibuf);
                int len = std::snprintf(text, 64, "%s%.*s%s ", sign, zeros, "000000000000", digits) - 1;
                start_block(static_cast<size_t>(len) + 1);
                if (number(role::count, 0, 1) != v || ipos != static_cast<size_t>(len))
                    report("number does not read it back", v, text, static_cast<size_t>(len));
                checked++;
            }
        }
    }
    return checked;
}

// Checks shard k of `shards`: the k-th slice of both signs' magnitudes, 0
// to 2^31 - 1 for the values from 0 up and 1 to 2^31 for those below 0, each
// slice starting on a multiple of the stride so that the shards together
// check what one would.  Shard 0 also checks the spellings.  Writes the
// counts to `fd`.
bool shard(int k, int shards, unsigned stride, int fd)
{
    constexpr unsigned long long half = 1ull << 31;
    unsigned long long steps = (half + stride - 1) / stride;
    unsigned long long from = steps * static_cast<unsigned>(k) / static_cast<unsigned>(shards) * stride;
    unsigned long long to = steps * static_cast<unsigned>(k + 1) / static_cast<unsigned>(shards) * stride;
    if (to > half)
        to = half;
    unsigned long long n[2] = {check_run(false, from, to, stride) + check_run(true, from + 1, to + 1, stride),
                               k == 0 ? check_spellings(stride) : 0};
    return write(fd, n, sizeof n) == sizeof n;
}

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char **argv)
{
    unsigned stride = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 1;
    if (stride == 0)
        stride = 1;
    long cpus = argc > 2 ? std::strtol(argv[2], nullptr, 10) : sysconf(_SC_NPROCESSORS_ONLN);
    int shards = cpus > 1 ? static_cast<int>(cpus < 256 ? cpus : 256) : 1;
    double start = now();

    int counts[2];
    if (pipe(counts) != 0) {
        std::perror("stackgen_exhaustive: pipe");
        return 1;
    }
    pid_t pids[256];
    bool ok = true;
    if (shards == 1) {
        ok = shard(0, 1, stride, counts[1]);
    } else {
        for (int k = 0; k < shards; k++) {
            pids[k] = fork();
            if (pids[k] < 0) {
                std::perror("stackgen_exhaustive: fork");
                return 1;
            }
            if (pids[k] == 0)
                std::exit(shard(k, shards, stride, counts[1]) ? 0 : 1);
        }
    }
    close(counts[1]);
    // The first shard to fail stops the others: one wrong value is the verdict.
    for (int left = shards > 1 ? shards : 0; left > 0; left--) {
        int status = 0;
        if (wait(&status) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            if (ok)
                for (int k = 0; k < shards; k++)
                    kill(pids[k], SIGKILL);
            ok = false;
        }
    }
    unsigned long long values = 0;
    unsigned long long spellings = 0;
    unsigned long long n[2];
    while (read(counts[0], n, sizeof n) == sizeof n) {
        values += n[0];
        spellings += n[1];
    }
    if (!ok) {
        std::printf("FAILED after %.1f s\n", now() - start);
        return 1;
    }
    if (stride == 1)
        std::printf("checked: all %llu signed 32-bit values", values);
    else
        std::printf("checked: %llu signed 32-bit values, one in %u,", values, stride);
    std::printf(
        " spelled and read back, and %llu spellings with signs and leading zeros, in %.1f s on %d %s\n",
        spellings, now() - start, shards, shards == 1 ? "process" : "processes");
    return 0;
}
