#include "run.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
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
// end the whole test program by SIGPIPE.  Children get the default back.
const bool sigpipe_ignored = signal(SIGPIPE, SIG_IGN) != SIG_ERR;

std::string temp_name(const char *tag)
{
    std::string dir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    std::string path = dir + "/stackgen-test-" + tag + "-XXXXXX";
    int fd = mkstemp(path.data());
    if (fd < 0)
        throw std::runtime_error("mkstemp failed");
    close(fd);
    return path;
}

std::string slurp(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return "";
    std::string s = drain(fd);
    close(fd);
    return s;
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

}  // namespace

bool emulated()
{
    return !std::vector<std::string>(STACKGEN_EMULATOR).empty();
}

pid_t spawn(int in, int out, int err, const options &o)
{
    bool native = o.native;
    std::vector<std::string> args;
    if (!native)
        args = STACKGEN_EMULATOR;
    args.emplace_back(native ? STACKGEN_NATIVE_PATH : STACKGEN_PATH);
    std::vector<std::string> env = environment(o.env);
    std::vector<char *> argv = pointers(args);
    std::vector<char *> envp = pointers(env);

    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid > 0)
        return pid;
    // The child: only async-signal-safe calls from here on.
    for (int sig = 1; sig < NSIG; sig++)
        signal(sig, SIG_DFL);
    if (o.fsize_limit >= 0) {
        rlimit lim = {static_cast<rlim_t>(o.fsize_limit), static_cast<rlim_t>(o.fsize_limit)};
        setrlimit(RLIMIT_FSIZE, &lim);
        signal(SIGXFSZ, SIG_IGN);
    }
    int fds[3] = {in, out, err};
    // Move the descriptors above 2 first, so that no dup2 clobbers another.
    for (int &fd : fds)
        if (fd >= 0)
            fd = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    for (int target = 0; target < 3; target++) {
        if (fds[target] >= 0)
            dup2(fds[target], target);
        else
            close(target);
    }
    for (int fd = 3; fd < 1024; fd++)  // the test's other pipe ends
        close(fd);
    execvpe(argv[0], argv.data(), envp.data());  // an emulator may be named without a path
    _exit(127);
}

void wait_for(pid_t pid, int seconds, result &r)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int ws = 0;
    for (;;) {
        pid_t w = waitpid(pid, &ws, WNOHANG);
        if (w == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &ws, 0);
            r.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (WIFEXITED(ws))
        r.status = WEXITSTATUS(ws);
    else if (WIFSIGNALED(ws))
        r.signal = WTERMSIG(ws);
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
    for (int other = 3; other < 1024; other++)
        if (other != fd)
            close(other);
    bool ok = put_all(fd, once);
    while (ok && !forever.empty())
        ok = put_all(fd, forever);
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

piped::piped(bool nonblocking_in)
{
    if (nonblocking_in)
        set_nonblocking(in.r);
    pid = spawn(in.r, out.w, err.w);
    in.close_r();
    out.close_w();
    err.close_w();
}

result run_path(const char *in_path, const options &o)
{
    std::string out_path = temp_name("out");
    std::string err_path = temp_name("err");
    int in = open(in_path, O_RDONLY | O_CLOEXEC);
    int out = -1;
    switch (o.where) {
    case sink::file: out = open(out_path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC); break;
    case sink::dev_full: out = open("/dev/full", O_WRONLY | O_CLOEXEC); break;
    case sink::closed: break;
    }
    int err = open(err_path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (in < 0 || err < 0 || (out < 0 && o.where != sink::closed))
        throw std::runtime_error("cannot open the test's streams");

    result r;
    pid_t pid = spawn(in, out, err, o);
    close(in);
    close(err);
    if (out >= 0)
        close(out);
    wait_for(pid, o.seconds, r);
    r.out = slurp(out_path);
    r.err = slurp(err_path);
    unlink(out_path.c_str());
    unlink(err_path.c_str());
    return r;
}

result run_path(const char *in_path, sink where, int seconds)
{
    options o;
    o.where = where;
    o.seconds = seconds;
    return run_path(in_path, o);
}

namespace {

void write_file(const std::string &path, const std::string &input)
{
    int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    bool written = put_all(fd, input);
    close(fd);
    if (!written)
        throw std::runtime_error("cannot write the test input");
}

}  // namespace

int input_file(const std::string &input)
{
    std::string path = temp_name("in");
    write_file(path, input);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    unlink(path.c_str());
    return fd;
}

result run(const std::string &input, const options &o)
{
    std::string in_path = temp_name("in");
    write_file(in_path, input);
    result r = run_path(in_path.c_str(), o);
    unlink(in_path.c_str());
    return r;
}

result run(const std::string &input, sink where, int seconds)
{
    options o;
    o.where = where;
    o.seconds = seconds;
    return run(input, o);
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
