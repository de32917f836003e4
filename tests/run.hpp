// Runs the stackgen executable under test as a child process with a given
// standard input and collects what it wrote and how it ended.  When the
// build names an emulator (a cross-built stackgen run under qemu-user), every
// start goes through it.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace stackgen_test {

// Text in a table row.  ctest starts a process per test, and every process
// registers every table, so a text of megabytes is given as a function that
// builds it only in the process whose test uses it.
struct text {
    std::string literal;
    std::function<std::string()> make;
    // Implicit, so that a row gives a string or a function alike.
    text(std::string s) : literal(std::move(s)) {}
    text(const char *s) : literal(s) {}
    template <typename F, typename = std::enable_if_t<std::is_invocable_r_v<std::string, F>>>
    text(F f) : make(std::move(f))
    {
    }
    std::string get() const { return make ? make() : literal; }
};

// Where standard output goes: a file of its own, /dev/full, nowhere, or
// standard input's file, opened again (another description, at offset 0).
enum class sink { file, dev_full, closed, input_file };

struct result {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or -1 when killed by a signal
    int signal = 0;   // the signal that ended it, if any
    bool timed_out = false;
    double cpu_seconds = 0;  // user and system time it used
};

struct options {
    sink where = sink::file;
    int seconds = 20;
    std::vector<std::string> env{};   // NAME=VALUE entries added to the environment
    long long fsize_limit = -1;       // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored
    bool native = false;              // run the executable built for this machine
    std::vector<std::string> args{};  // its command-line arguments
    std::string argv0{};              // its argv[0], when not its path
};

// Feeds `input` to stackgen on standard input (from an in-memory file, so no
// pipe can fill up), collects its output in another unless `o.where` says
// otherwise, and waits at most `o.seconds` before killing it.
result run(const std::string &input, const options &o = {});

// Same, with standard input opened from `path` instead.
result run_path(const char *path, const options &o = {});

// Same, with standard input on `in`, which is left open (and, for a file, at
// the offset where stackgen left it).
result run_fd(int in, const options &o = {});

// True when the executable under test runs under an emulator; tests that
// depend on the host's own libraries (the LD_PRELOAD shim) are skipped then.
bool emulated();

// True when a shim was built for the executable under test.
bool have_shim();

// Options that run stackgen with the shim preloaded and set by `env`.
options shimmed(const std::vector<std::string> &env);

// Starts the executable under test with the given descriptors as its
// standard streams (-1 leaves one closed) and the default disposition of
// every signal; returns its pid.
pid_t spawn(int in, int out, int err, const options &o = {});

// A descriptor open for reading at offset 0 on a fresh in-memory file that
// holds `input`.
int input_file(const std::string &input);

// Waits for `pid` at most `seconds`, then kills it; sets status, signal,
// timed_out and cpu_seconds in `r`.
void wait_for(pid_t pid, int seconds, result &r);

// Reads `fd` to its end into a string.
std::string drain(int fd);

// Writes all of `s` to `fd`; false when a write fails.
bool put_all(int fd, const std::string &s);

// Starts a process that writes `once` to `fd`, then `forever` again and
// again until a write fails, and exits.  It holds no other descriptor of the
// test's, so closing a pipe's read end is seen by its writer.
pid_t feed(int fd, const std::string &once, const std::string &forever = "");

// Both ends of a pipe, closed on exec and when it goes out of scope.
struct pipe_ends {
    int r = -1;
    int w = -1;
    pipe_ends();
    pipe_ends(const pipe_ends &) = delete;
    pipe_ends &operator=(const pipe_ends &) = delete;
    ~pipe_ends();
    void close_r();
    void close_w();
};

// stackgen with a pipe on each standard stream: the test holds in.w, out.r
// and err.r.  With `nonblocking_in`, stackgen's stdin is non-blocking from
// its first read.
struct piped {
    pipe_ends in;
    pipe_ends out;
    pipe_ends err;
    pid_t pid;
    explicit piped(bool nonblocking_in = false, const options &o = {});
};

void set_nonblocking(int fd);

// Every table row has a `name`.  gtest prints a row by it rather than by
// its bytes (rows hold texts of megabytes), and row_name names each
// instance after it.  Row types are declared in namespace stackgen_test, so
// that gtest finds this operator by argument-dependent lookup; each test
// file gives its own row types names of their own.
template <typename Row, typename = decltype(std::declval<const Row &>().name)>
std::ostream &operator<<(std::ostream &os, const Row &r)
{
    return os << r.name;
}

inline const auto row_name = [](const auto &info) { return std::string(info.param.name); };

// Compares two outputs by size and first differing offset with a short
// escaped excerpt of each.  gtest's own string diff takes memory quadratic in
// the length: on two multi-megabyte outputs it once took about 20 GB.
testing::AssertionResult same_bytes(const std::string &got, const std::string &want);

}  // namespace stackgen_test
