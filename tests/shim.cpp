// Test-only LD_PRELOAD library: makes stackgen's reads of standard input and
// writes of standard output behave as a busy system may, so the tests can
// check that the output stays byte-exact.  Set by environment variables:
//   SHIM_EINTR=1         every other read and write fails with EINTR first
//   SHIM_READ_MAX=N      a read returns at most N bytes
//   SHIM_WRITE_MAX=N     a write takes at most N bytes
//   SHIM_READ_EIO=N      the Nth read fails with EIO
//   SHIM_WRITE_ZERO=N    the Nth write and every one after it take nothing
//                        and return 0, as a device that accepts no more
// The real calls go straight to the kernel, past any other interposer.

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

long setting(const char *name)
{
    const char *v = std::getenv(name);
    return v != nullptr ? std::atol(v) : 0;
}

size_t capped(size_t n, long max)
{
    return max > 0 && n > static_cast<size_t>(max) ? static_cast<size_t>(max) : n;
}

}  // namespace

extern "C" ssize_t read(int fd, void *buf, size_t n)
{
    static long calls;
    if (fd == STDIN_FILENO) {
        calls++;
        if (calls == setting("SHIM_READ_EIO")) {
            errno = EIO;
            return -1;
        }
        if (setting("SHIM_EINTR") != 0 && calls % 2 == 1) {
            errno = EINTR;
            return -1;
        }
        n = capped(n, setting("SHIM_READ_MAX"));
    }
    return syscall(SYS_read, fd, buf, n);
}

extern "C" ssize_t write(int fd, const void *buf, size_t n)
{
    static long calls;
    if (fd == STDOUT_FILENO) {
        calls++;
        long zero = setting("SHIM_WRITE_ZERO");
        if (zero > 0 && calls >= zero)
            return 0;
        if (setting("SHIM_EINTR") != 0 && calls % 2 == 1) {
            errno = EINTR;
            return -1;
        }
        n = capped(n, setting("SHIM_WRITE_MAX"));
    }
    return syscall(SYS_write, fd, buf, n);
}
