// The floor of stackgen's pipe benchmark: a writer that does no work.  It
// writes BYTES bytes of program text (as many as stackgen writes for the
// workload) to standard output from one hot 128 KiB buffer, in writes of
// 128 KiB as stackgen's, into a pipe grown to 1 MiB as stackgen grows it.
// What stackgen | cat costs beyond no-work | cat is stackgen's own work.
// Usage: nowork BYTES

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t block = 128 * 1024;
alignas(4096) char buf[block];

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: nowork BYTES\n");
        return 2;
    }
    unsigned long long left = std::strtoull(argv[1], nullptr, 10);
    static const char text[] = "NUM 1\nADD\nNUM 2\nDIV\n";
    for (size_t i = 0; i < block; i++)
        buf[i] = text[i % (sizeof text - 1)];
    int size = fcntl(STDOUT_FILENO, F_GETPIPE_SZ);
    if (size >= 0 && size < 1024 * 1024)
        (void)fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1024 * 1024);
    while (left > 0) {
        size_t want = left < block ? static_cast<size_t>(left) : block;
        ssize_t n = write(STDOUT_FILENO, buf, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            std::fprintf(stderr, "nowork: write error: %s\n", std::strerror(errno));
            return 1;
        }
        left -= static_cast<unsigned long long>(n);
    }
    return 0;
}
