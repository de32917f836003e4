// Test-only LD_PRELOAD library: makes stackgen's reads of standard input and
// writes of standard output behave as a busy system may, so the tests can
// check that the output stays byte-exact.  Set by environment variables:
//   SHIM_EINTR=1         every other read and write fails with EINTR first
//   SHIM_READ_MAX=N      a read returns at most N bytes
//   SHIM_WRITE_MAX=N     a write takes at most N bytes
//   SHIM_READ_EIO=N      the Nth read fails with EIO
//   SHIM_WRITE_ZERO=N    the Nth write and every one after it take nothing
//                        and return 0, as a device that accepts no more
//   SHIM_CLOSE_EIO=1     closing standard output fails with EIO after it
//                        closes, as NFS reports a write that failed late
//   SHIM_POLL_SPURIOUS=1 a poll of standard input that does not wait
//                        reports input ready, and a read after it that
//                        finds none fails with EAGAIN, as a non-blocking
//                        descriptor answers a spurious wake-up
// The real calls go straight to the kernel, past any other interposer.

#include <poll.h>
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

// poll through ppoll, the one poll system call every architecture has; its
// timespec is two longs on the 64-bit and the 32-bit targets tested.
int real_poll(pollfd *fds, nfds_t n, int timeout)
{
    struct {
        long sec;
        long nsec;
    } wait = {timeout / 1000, timeout % 1000 * 1000000L};
    return static_cast<int>(syscall(SYS_ppoll, fds, n, timeout < 0 ? nullptr : &wait, nullptr, 0));
}

bool lied;  // the last zero-timeout poll of standard input reported it ready

}  // namespace

extern "C" int poll(pollfd *fds, nfds_t n, int timeout)
{
    if (setting("SHIM_POLL_SPURIOUS") != 0 && n == 1 && fds[0].fd == STDIN_FILENO && timeout == 0) {
        fds[0].revents = POLLIN;
        lied = true;
        return 1;
    }
    return real_poll(fds, n, timeout);
}

extern "C" int close(int fd)
{
    int rc = static_cast<int>(syscall(SYS_close, fd));
    if (fd == STDOUT_FILENO && rc == 0 && setting("SHIM_CLOSE_EIO") != 0) {
        errno = EIO;
        return -1;
    }
    return rc;
}

extern "C" ssize_t read(int fd, void *buf, size_t n)
{
    static long calls;
    if (fd == STDIN_FILENO && lied) {
        lied = false;
        pollfd p = {fd, POLLIN, 0};
        if (real_poll(&p, 1, 0) == 0) {
            errno = EAGAIN;
            return -1;
        }
    }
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
