#include "run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "under_test.hpp"

extern char **environ;

namespace stackgen_test {
namespace {

// A test that writes to a stackgen which has already exited must fail, not
// end the whole test program by SIGPIPE.  SIGXFSZ is ignored so that a child
// started under a file size limit inherits it ignored (posix_spawn can reset
// a signal to its default, not ignore it); the test process itself never
// runs under a limit.  Children get the default back for every other signal.
const bool signals_ignored = signal(SIGPIPE, SIG_IGN) != SIG_ERR && signal(SIGXFSZ, SIG_IGN) != SIG_ERR;

// An anonymous in-memory file: a regular, seekable file to stackgen, with no
// name on disk to make, clean up or collide with another test's.
int memory_file(const char *tag)
{
    int fd = memfd_create(tag, MFD_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("memfd_create failed");
    return fd;
}

// The whole content of a file, whatever its offset.
std::string contents(int fd)
{
    lseek(fd, 0, SEEK_SET);
    return drain(fd);
}

// The environment with `extra` entries replacing those of the same name.
std::vector<std::string> environment(const std::vector<std::string> &extra)
{
    std::vector<std::string> env;
    for (char **e = environ; *e != nullptr; e++) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = std::any_of(extra.begin(), extra.end(),
                                    [&](const std::string &x) { return x.rfind(name, 0) == 0; });
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

std::vector<char *> pointers(std::vector<std::string> &v)
{
    std::vector<char *> p;
    for (auto &s : v)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

std::string escaped(const std::string &s, std::size_t at, std::size_t len)
{
    std::string r;
    for (std::size_t i = at; i < s.size() && i < at + len; i++) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c == '\n') {
            r += "\\n";
        } else if (c >= 0x20 && c < 0x7f) {
            r += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            r += hex;
        }
    }
    return r;
}

void set_status(int ws, const rusage &ru, result &r)
{
    if (WIFEXITED(ws))
        r.status = WEXITSTATUS(ws);
    else if (WIFSIGNALED(ws))
        r.signal = WTERMSIG(ws);
    r.cpu_seconds = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                    static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

}  // namespace

bool emulated()
{
    return !std::vector<std::string>(STACKGEN_EMULATOR).empty();
}

bool have_shim()
{
    return !std::string(STACKGEN_SHIM_PATH).empty();
}

options shimmed(const std::vector<std::string> &env)
{
    options o;
    o.env = env;
    // qemu-user passes QEMU_SET_ENV to the emulated program only: the shim
    // must not be preloaded into the emulator itself.
    o.env.push_back(std::string(emulated() ? "QEMU_SET_ENV=LD_PRELOAD=" : "LD_PRELOAD=") +
                    STACKGEN_SHIM_PATH);
    // GCC's ASan wants its runtime first among the preloaded libraries.
    const char *asan = std::getenv("ASAN_OPTIONS");
    o.env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                    ":verify_asan_link_order=0");
    return o;
}

// Measured with strace -c -f over the 300 runs of a property test: fork()
// copied the page tables of a test process holding megabytes of fixtures
// (0.75 ms a clone), the child closed 1,021 descriptors one call at a time,
// and the parent polled waitpid every millisecond.  posix_spawn shares the
// parent's memory until exec, closes the rest with one close_range, and the
// wait below sleeps on a pidfd until the child ends.
pid_t spawn(int in, int out, int err, const options &o)
{
    bool native = o.native;
    std::vector<std::string> args;
    if (!native)
        args = STACKGEN_EMULATOR;
    // qemu-user's -0 sets the emulated program's argv[0].
    if (!args.empty() && !o.argv0.empty())
        args.insert(args.end(), {"-0", o.argv0});
    args.emplace_back(native ? STACKGEN_NATIVE_PATH : STACKGEN_PATH);
    std::string file = args[0];
    if (args.size() == 1 && !o.argv0.empty())
        args[0] = o.argv0;
    args.insert(args.end(), o.args.begin(), o.args.end());
    std::vector<std::string> env = environment(o.env);
    std::vector<char *> argv = pointers(args);
    std::vector<char *> envp = pointers(env);

    // The streams are duplicated above 2 first, so that no dup2 onto 0, 1 or
    // 2 clobbers another stream that is still to be placed.
    int fds[3] = {in, out, err};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int target = 0; target < 3; target++) {
        if (fds[target] >= 0) {
            fds[target] = fcntl(fds[target], F_DUPFD_CLOEXEC, 3);
            posix_spawn_file_actions_adddup2(&actions, fds[target], target);
        } else {
            posix_spawn_file_actions_addclose(&actions, target);
        }
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // the test's other pipe ends

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all;
    sigfillset(&all);
    if (o.fsize_limit >= 0)
        sigdelset(&all, SIGXFSZ);  // stays ignored: a refused write is an error, not a kill
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // The child inherits the limit; the test process's own is put back at
    // once (it writes nothing in between).
    rlimit saved{};
    if (o.fsize_limit >= 0) {
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit lim = saved;
        lim.rlim_cur = static_cast<rlim_t>(o.fsize_limit);
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    pid_t pid = -1;
    // posix_spawnp: an emulator may be named without a path.
    int rc = posix_spawnp(&pid, file.c_str(), &actions, &attr, argv.data(), envp.data());
    if (o.fsize_limit >= 0)
        setrlimit(RLIMIT_FSIZE, &saved);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    for (int fd : fds)
        if (fd >= 0)
            close(fd);
    if (rc != 0)
        throw std::runtime_error("cannot start " + file + ": " + std::strerror(rc));
    return pid;
}

void wait_for(pid_t pid, int seconds, result &r)
{
    int ws = 0;
    rusage ru{};
    auto pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd p = {pidfd, POLLIN, 0};
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            int n = poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
            if (n > 0)
                break;
            if (n == 0) {
                kill(pid, SIGKILL);
                r.timed_out = true;
                break;
            }
        }
        close(pidfd);
        while (wait4(pid, &ws, 0, &ru) < 0 && errno == EINTR) {
        }
    } else {
        // Kernels before 5.3 have no pidfd: poll for the exit instead.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (wait4(pid, &ws, WNOHANG, &ru) != pid) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                wait4(pid, &ws, 0, &ru);
                r.timed_out = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    set_status(ws, ru, r);
}

std::string drain(int fd)
{
    std::string s;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0)
            s.append(buf, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            return s;
    }
}

bool put_all(int fd, const std::string &s)
{
    for (std::size_t at = 0; at < s.size();) {
        ssize_t n = write(fd, s.data() + at, s.size() - at);
        if (n <= 0)
            return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

pid_t feed(int fd, const std::string &once, const std::string &forever)
{
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid > 0)
        return pid;
    signal(SIGPIPE, SIG_IGN);  // a reader that is gone ends the loop, not the process
    // Every other descriptor of the test's is closed at once, as spawn()
    // closes them: `fd` is moved to 3 and all above it go.
    if (fd != 3 && dup2(fd, 3) != 3)
        _exit(1);
    closefrom(4);
    bool ok = put_all(3, once);
    while (ok && !forever.empty())
        ok = put_all(3, forever);
    _exit(0);
}

pipe_ends::pipe_ends()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == 0) {
        r = fds[0];
        w = fds[1];
    }
}

pipe_ends::~pipe_ends()
{
    close_r();
    close_w();
}

void pipe_ends::close_r()
{
    if (r >= 0)
        close(r);
    r = -1;
}

void pipe_ends::close_w()
{
    if (w >= 0)
        close(w);
    w = -1;
}

void set_nonblocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

piped::piped(bool nonblocking_in, const options &o)
{
    if (nonblocking_in)
        set_nonblocking(in.r);
    pid = spawn(in.r, out.w, err.w, o);
    in.close_r();
    out.close_w();
    err.close_w();
}

result run_fd(int in, const options &o)
{
    int out = -1;
    switch (o.where) {
    case sink::file: out = memory_file("stackgen-out"); break;
    case sink::dev_full: out = open("/dev/full", O_WRONLY | O_CLOEXEC); break;
    case sink::closed: break;
    case sink::input_file:
        out = open(("/proc/self/fd/" + std::to_string(in)).c_str(), O_RDWR | O_CLOEXEC);
        break;
    }
    int err = memory_file("stackgen-err");
    if (out < 0 && o.where != sink::closed)
        throw std::runtime_error("cannot open the test's standard output");

    result r;
    pid_t pid = spawn(in, out, err, o);
    wait_for(pid, o.seconds, r);
    if (o.where == sink::file || o.where == sink::input_file)
        r.out = contents(out);
    r.err = contents(err);
    if (out >= 0)
        close(out);
    close(err);
    return r;
}

result run_path(const char *in_path, const options &o)
{
    int in = open(in_path, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw std::runtime_error(std::string("cannot open ") + in_path);
    result r = run_fd(in, o);
    close(in);
    return r;
}

int input_file(const std::string &input)
{
    int fd = memory_file("stackgen-in");
    if (!put_all(fd, input) || lseek(fd, 0, SEEK_SET) != 0)
        throw std::runtime_error("cannot write the test input");
    return fd;
}

result run(const std::string &input, const options &o)
{
    int in = input_file(input);
    result r = run_fd(in, o);
    close(in);
    return r;
}

testing::AssertionResult same_bytes(const std::string &got, const std::string &want)
{
    if (got == want)
        return testing::AssertionSuccess();
    auto first = static_cast<std::size_t>(
        std::mismatch(got.begin(),
                      got.begin() + static_cast<std::ptrdiff_t>(std::min(got.size(), want.size())),
                      want.begin())
            .first -
        got.begin());
    std::size_t from = first > 40 ? first - 40 : 0;
    return testing::AssertionFailure()
           << "output of " << got.size() << " bytes, expected " << want.size()
           << "; first difference at offset " << first << "\n  got:      \"" << escaped(got, from, 80)
           << "\"\n  expected: \"" << escaped(want, from, 80) << "\"";
}

}  // namespace stackgen_test
