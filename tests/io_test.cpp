// stackgen driven in the ways a filter is driven besides a batch file:
// interrupted, short and refused reads and writes, a non-blocking pipe on
// either side, a terminal, a co-process that waits for each answer, and an
// input that never ends.  Output must be byte-exact in every one.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "expected_output.hpp"
#include "run.hpp"
#include "under_test.hpp"

namespace stackgen_test {

// The rows of this file's tables (see operator<< in run.hpp for why here).

// A run with the shim preloaded and set by `env`.
struct shim_row {
    const char *name;
    std::vector<std::string> env;
    text in;
    text out;
    int status = 0;
    std::string err = "";
};

// A run on a file that holds a stream and more after it.
struct offset_row {
    const char *name;
    text in;  // ends with the closing 0
    text out;
    std::string rest;  // what follows it in the file
};

// A run with one file on both ends, and the file's bytes after it.
struct same_file_row {
    const char *name;
    int in_flags;   // status flags set on standard input (O_RDWR at offset 0)
    int out_flags;  // how standard output is opened; -1: stdin's own descriptor
    text in;
    text after;
    int status = 0;
    std::string err = "";
};

}  // namespace stackgen_test

using namespace stackgen_test;

namespace {

// Reads from `fd` until `want` bytes have come, the other end closes, or
// `seconds` pass.
std::string read_for(int fd, std::size_t want, int seconds)
{
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (got.size() < want) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buf[4096];
        ssize_t n = read(fd, buf, std::min(sizeof buf, want - got.size()));
        if (n <= 0)
            break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

// ---------------------------------------------------------------------------
// Reads and writes that an interposed C library makes interrupted, short or
// failing (tests/shim.cpp), so every retry path of the I/O loops runs.

class shim : public testing::TestWithParam<shim_row> {};

TEST_P(shim, output_stays_exact)
{
    if (!have_shim())
        GTEST_SKIP() << "no shim was built for the emulated architecture";
    const shim_row &r = GetParam();
    result got = run(r.in.get(), shimmed(r.env));
    EXPECT_TRUE(same_bytes(got.out, r.out.get()));
    EXPECT_EQ(got.err, r.err);
    EXPECT_EQ(got.status, r.status);
}

const std::string mixed_in = "2 3 30 4 40\n1 -2147483648 2147483647\n-4 1 5 7\n 1 0000000123 -0000000005 0";
const std::string mixed_out =
    two + program({{-2147483648LL, 2147483647}}) + empty_program + p57 + program({{123, -5}});

// Tables keep one row a line; clang-format would pack short rows together.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    io, shim,
    testing::Values(
        shim_row{"interrupted_reads_and_writes", {"SHIM_EINTR=1"}, [] { return full_cases(2000); }, [] { return full_programs(2000); }},
        shim_row{"short_writes", {"SHIM_WRITE_MAX=4097"}, [] { return full_cases(300); }, [] { return full_programs(300); }},
        shim_row{"interrupted_short_writes", {"SHIM_EINTR=1", "SHIM_WRITE_MAX=1000"}, [] { return full_cases(100); },
                 [] { return full_programs(100); }},
        // Every token split across reads at every position.
        shim_row{"one_byte_reads", {"SHIM_READ_MAX=1"}, mixed_in, mixed_out},
        shim_row{"three_byte_interrupted_reads", {"SHIM_READ_MAX=3", "SHIM_EINTR=1"}, mixed_in, mixed_out},
        shim_row{"seven_byte_reads", {"SHIM_READ_MAX=7"}, mixed_in, mixed_out},
        shim_row{"bad_byte_after_eight_digits_in_one_byte_reads", {"SHIM_READ_MAX=1"}, "1 5 7\n12345678:", p57, 1,
                 at_stdin + "2:1: expected an integer for the count of case 2, found \"12345678:\"\n"},
        shim_row{"shift_out_in_two_byte_reads", {"SHIM_READ_MAX=2"}, "1 5 7 123456789\x0e", p57, 1,
                 at_stdin + "1:7: expected an integer for the count of case 2, found \"123456789\\x0e\"\n"},
        shim_row{"end_of_input_in_one_byte_reads", {"SHIM_READ_MAX=1"}, "1 5 7\n2 3", p57, 1,
                 at_stdin + "2:4: expected an integer for the output of pair 1 of case 2, found end of input\n"},
        // A write stopped one byte short: the last byte must still go out.
        shim_row{"write_leaves_one_byte", {"SHIM_WRITE_MAX=312"}, "1 5 7 0", p57},
        // A write that makes no progress is a full device, not a retry.
        shim_row{"write_returns_zero", {"SHIM_WRITE_ZERO=1"}, "1 5 7 0", "", 1,
                 "stackgen: write error: No space left on device\n"},
        shim_row{"write_returns_zero_after_a_block", {"SHIM_WRITE_ZERO=2"}, [] { return full_cases(100); },
                 [] { return full_programs(100).substr(0, 131072); }, 1,
                 "stackgen: write error: No space left on device\n"},
        // A read that fails after two whole cases leaves their programs.
        shim_row{"read_error_after_two_cases", {"SHIM_READ_MAX=6", "SHIM_READ_EIO=3"}, "1 5 7\n1 5 7\n1 5 7\n0\n",
                 p57 + p57, 1, "stackgen: read error: Input/output error\n"},
        // The first 64 KiB hold 1285 cases of 51 bytes and the first byte of the next.
        shim_row{"read_error_after_a_block", {"SHIM_READ_EIO=2"}, [] { return full_cases(2000); }, [] { return full_programs(1285); }, 1,
                 "stackgen: read error: Input/output error\n"},
        // The read fails with a program pending, and the write that sends it
        // first is interrupted: the message must give the read's own error.
        shim_row{"read_error_after_an_interrupted_write", {"SHIM_EINTR=1", "SHIM_READ_MAX=6", "SHIM_READ_EIO=4"},
                 "1 5 7\n1 5 7\n0\n", p57, 1, "stackgen: read error: Input/output error\n"},
        // A failure that the file system reports only when the file is closed.
        shim_row{"close_fails", {"SHIM_CLOSE_EIO=1"}, "1 5 7 0", p57, 1, "stackgen: write error: Input/output error\n"},
        shim_row{"close_fails_with_nothing_written", {"SHIM_CLOSE_EIO=1"}, "0", "", 1,
                 "stackgen: write error: Input/output error\n"}),
    row_name);
// clang-format on

// ---------------------------------------------------------------------------
// Writes the kernel cuts short or refuses.

// Standard output is a non-blocking pipe whose reader starts late and then
// takes small pieces: writes come back short or with EAGAIN, and stackgen
// must wait and go on from where each one stopped.
TEST(write_path, non_blocking_pipe_with_a_slow_late_reader)
{
    pipe_ends out;
    pipe_ends err;
    set_nonblocking(out.w);
    int in = input_file(full_cases(1000));
    pid_t pid = spawn(in, out.w, err.w);
    close(in);
    out.close_w();
    err.close_w();

    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string got;
    char buf[65536];
    for (int reads = 0;; reads++) {
        std::size_t piece = reads < 300 ? 997 : sizeof buf;
        ssize_t n = read(out.r, buf, piece);
        if (n <= 0)
            break;
        got.append(buf, static_cast<std::size_t>(n));
        if (reads < 300 && reads % 30 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result r;
    wait_for(pid, 60, r);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(drain(err.r), "");
    EXPECT_TRUE(same_bytes(got, full_programs(1000)));
}

// A file size limit refuses the write past it: the run must fail with the
// reason, never end with status 0 and a cut output.
TEST(write_path, file_size_limit_is_a_write_error)
{
    struct limit_case {
        std::string in;
        std::string out;
        long long limit;
    };
    for (const limit_case &c :
         {limit_case{full_cases(100), full_programs(100), 100000}, limit_case{"1 5 7 0", p57, 100},
          limit_case{full_cases(100), full_programs(100), 131072}}) {
        options o;
        o.fsize_limit = c.limit;
        result r = run(c.in, o);
        EXPECT_EQ(r.status, 1) << c.limit;
        EXPECT_EQ(r.err, "stackgen: write error: File too large\n") << c.limit;
        EXPECT_TRUE(same_bytes(r.out, c.out.substr(0, static_cast<std::size_t>(c.limit)))) << c.limit;
    }
}

// Digits of the value with `chars` characters (1 to 11) used to size filler.
std::string value_of_width(int chars)
{
    return chars == 11 ? "-1000000000" : "1" + std::string(static_cast<std::size_t>(chars - 1), '0');
}

// A stream of cases whose programs take exactly `bytes` bytes, from one-pair
// cases, whose programs grow by a byte per character of their two values,
// and empty ones.
std::string filler(std::size_t bytes, std::string &programs)
{
    const std::size_t shortest = program({{1, 1}}).size();
    const std::size_t longest = program({{-1000000000, -1000000000}}).size();
    const std::size_t spare = (longest - shortest) / 2;  // characters a value may add
    for (std::size_t empties = 0; empties < 40; empties++) {
        std::size_t r = bytes - empty_program.size() * empties;
        std::size_t ones = (r + longest - 1) / longest;
        if (ones * shortest > r)
            continue;
        std::size_t extra = r - ones * shortest;
        std::string in;
        for (std::size_t k = 0; k < ones; k++) {
            int a = 1 + static_cast<int>(std::min(extra, spare));
            extra -= static_cast<std::size_t>(a - 1);
            int b = 1 + static_cast<int>(std::min(extra, spare));
            extra -= static_cast<std::size_t>(b - 1);
            in += "1 " + value_of_width(a) + " " + value_of_width(b) + "\n";
            programs += program({{std::stoll(value_of_width(a)), std::stoll(value_of_width(b))}});
        }
        for (std::size_t k = 0; k < empties; k++) {
            in += "-1\n";
            programs += empty_program;
        }
        return in;
    }
    return "";
}

// The largest case, 11 pairs of the longest value, starting when the 128 KiB
// output buffer lacks one byte of a flush: it must fit in the buffer's slack,
// which the sanitizer builds check to the byte.
TEST(write_path, largest_case_at_the_flush_boundary)
{
    pairs largest(11, {-2147483648LL, -2147483648LL});
    std::string big_in = "11" + repeat(" -2147483648 -2147483648", 11) + "\n";
    for (std::size_t before : {131071u, 131072u, 131072u + 131071u}) {
        std::string want;
        std::string in = filler(before, want);
        ASSERT_EQ(want.size(), before);
        result r = run(in + big_in + big_in + "0\n");
        EXPECT_EQ(r.status, 0) << before;
        EXPECT_EQ(r.err, "") << before;
        EXPECT_TRUE(same_bytes(r.out, want + program(largest) + program(largest))) << before;
    }
}

// Runs stackgen on `1 5 7 0` into `out` and returns the pipe's size after.
int pipe_size_after_a_run(pipe_ends &out)
{
    int in = input_file("1 5 7 0");
    pid_t pid = spawn(in, out.w, 2);
    close(in);
    out.close_w();
    EXPECT_EQ(read_for(out.r, 10000, 20), p57);
    result r;
    wait_for(pid, 20, r);
    EXPECT_EQ(r.status, 0);
    return fcntl(out.r, F_GETPIPE_SZ);
}

// The manual promises readers of stackgen's pipe a 1 MiB pipe, which the
// kernel grants an ordinary user up to /proc/sys/fs/pipe-max-size.
TEST(write_path, pipe_is_enlarged_for_its_reader)
{
    long max = 0;
    std::ifstream("/proc/sys/fs/pipe-max-size") >> max;
    if (max < 1024 * 1024)
        GTEST_SKIP() << "this kernel allows pipes of at most " << max << " bytes";
    pipe_ends out;
    EXPECT_EQ(pipe_size_after_a_run(out), 1024 * 1024);
}

// A pipe its parent made larger than stackgen's own choice is left as it is.
TEST(write_path, larger_pipe_is_not_shrunk)
{
    constexpr int larger = 4 * 1024 * 1024;
    pipe_ends out;
    if (fcntl(out.w, F_SETPIPE_SZ, larger) < larger)
        GTEST_SKIP() << "this process may not make a pipe of " << larger << " bytes "
                     << "(root may raise /proc/sys/fs/pipe-max-size, as CI does)";
    EXPECT_EQ(pipe_size_after_a_run(out), larger);
}

// ---------------------------------------------------------------------------
// Input that waits: each program must come out as soon as its case is read.

// A driver writes one case, keeps the pipe open and waits for its program,
// `seconds` at most, before it writes the next; then the closing 0.
void co_process_dialogue(piped &sg, int seconds)
{
    ASSERT_TRUE(put_all(sg.in.w, "1 5 7\n"));
    EXPECT_EQ(read_for(sg.out.r, p57.size(), seconds), p57);
    ASSERT_TRUE(put_all(sg.in.w, "2 3 30 4 40\n"));
    EXPECT_EQ(read_for(sg.out.r, two.size(), seconds), two);
    ASSERT_TRUE(put_all(sg.in.w, "0\n"));
    sg.in.close_w();
    EXPECT_EQ(read_for(sg.out.r, 1, 20), "");
    result r;
    wait_for(sg.pid, 20, r);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(drain(sg.err.r), "");
}

TEST(waiting_input, co_process_gets_each_program_before_the_next_case)
{
    piped sg;
    co_process_dialogue(sg, 20);
}

// Input reported ready by a poll that does not wait, then not there when
// read: the shim fails that read with EAGAIN, as on a non-blocking pipe, so
// this checks that the programs held go out before stackgen waits in poll,
// or the co-process waits forever.  (On a blocking pipe that another reader
// emptied, read() itself would wait, with the programs still held.)
TEST(waiting_input, co_process_gets_each_program_after_a_spurious_wake_up)
{
    if (!have_shim())
        GTEST_SKIP() << "no shim was built for the emulated architecture";
    piped sg(false, shimmed({"SHIM_POLL_SPURIOUS=1"}));
    co_process_dialogue(sg, 10);
}

// A non-blocking standard input that is empty for a while is waited for,
// not a read error; the programs before the wait come out first.
TEST(waiting_input, non_blocking_input_that_is_momentarily_empty)
{
    piped sg(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(put_all(sg.in.w, "1 5 "));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(put_all(sg.in.w, "7\n2 3 30"));
    EXPECT_EQ(read_for(sg.out.r, p57.size(), 20), p57);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(put_all(sg.in.w, " 4 40 0"));
    sg.in.close_w();
    EXPECT_EQ(read_for(sg.out.r, two.size() + 1, 20), two);
    result r;
    wait_for(sg.pid, 20, r);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(drain(sg.err.r), "");
}

// A pseudo-terminal in canonical mode, as a user types at it.  Echo and
// output processing are off so that the program text reads back unchanged.
// Where none can be opened (as in a chroot without /dev/pts), `slave` is -1
// and `unavailable` says why.
struct terminal {
    int master = -1;
    int slave = -1;
    std::string unavailable;
    terminal()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        const char *name =
            master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ? nullptr : ptsname(master);
        if (name != nullptr)
            slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave < 0) {
            unavailable = std::string("no pseudo-terminal can be opened here: ") + std::strerror(errno);
            return;
        }
        termios t{};
        tcgetattr(slave, &t);
        t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        tcsetattr(slave, TCSANOW, &t);
    }
    terminal(const terminal &) = delete;
    terminal &operator=(const terminal &) = delete;
    ~terminal()
    {
        if (slave >= 0)
            close(slave);
        if (master >= 0)
            close(master);
    }
};

TEST(waiting_input, terminal_shows_each_program_when_its_line_is_entered)
{
    terminal t;
    if (t.slave < 0)
        GTEST_SKIP() << t.unavailable;
    pipe_ends err;
    pid_t pid = spawn(t.slave, t.slave, err.w);
    err.close_w();

    ASSERT_TRUE(put_all(t.master, "1 5 7\n"));
    EXPECT_EQ(read_for(t.master, p57.size(), 20), p57);
    ASSERT_TRUE(put_all(t.master, "2 3 30\n4 40\n"));
    EXPECT_EQ(read_for(t.master, two.size(), 20), two);
    ASSERT_TRUE(put_all(t.master, "0\n"));
    result r;
    wait_for(pid, 20, r);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(drain(err.r), "");
}

// End of input typed on a terminal (Ctrl-D) is final: reported at once,
// without waiting for the terminal again.  Ctrl-D after a partial line only
// hands that line over; a second one is the end.
TEST(waiting_input, end_of_input_on_a_terminal_is_final)
{
    struct typing {
        std::string first;
        std::string err;
    };
    for (const typing &c :
         {typing{"1 5 7\n2 3 30\n\x04",
                 at_stdin +
                     "3:1: expected an integer for the input of pair 2 of case 2, found end of input\n"},
          typing{"1 5 7\n2 3 30\x04\x04",
                 at_stdin +
                     "2:7: expected an integer for the input of pair 2 of case 2, found end of input\n"}}) {
        terminal t;
        if (t.slave < 0)
            GTEST_SKIP() << t.unavailable;
        pipe_ends err;
        pid_t pid = spawn(t.slave, t.slave, err.w);
        err.close_w();
        ASSERT_TRUE(put_all(t.master, c.first));
        EXPECT_EQ(read_for(t.master, p57.size(), 20), p57);
        result r;
        wait_for(pid, 20, r);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(drain(err.r), c.err);
    }
}

// Waits for stackgen, which must end by itself while its writer still holds
// the pipe open: status 1, the program for (5, 7) written, and `err`.
void expect_failed_at_once(piped &sg, const std::string &err, const std::string &label)
{
    result r;
    wait_for(sg.pid, 20, r);
    EXPECT_FALSE(r.timed_out) << label;
    EXPECT_EQ(r.status, 1) << label;
    EXPECT_TRUE(same_bytes(drain(sg.out.r), p57)) << label;
    EXPECT_EQ(drain(sg.err.r), err) << label;
}

// An endless token (`yes 7 | tr -d '\n'`, or `yes x`) is reported once no
// byte after it could make it valid, with the programs before it written.
TEST(waiting_input, endless_tokens_fail_within_a_timeout)
{
    struct endless {
        std::string unit;
        std::string err;
    };
    for (const endless &c :
         {endless{"7", at_stdin +
                           "2:1: expected an integer from -2147483648 to 2147483647 for the count of case 2, "
                           "found \"" +
                           std::string(32, '7') + "\"...\n"},
          endless{"x", at_stdin + "2:1: expected an integer for the count of case 2, found \"" +
                           std::string(32, 'x') + "\"...\n"}}) {
        piped sg;
        pid_t feeder = feed(sg.in.w, "1 5 7\n", repeat(c.unit, 65536));
        sg.in.close_w();
        expect_failed_at_once(sg, c.err, c.unit);
        kill(feeder, SIGKILL);
        waitpid(feeder, nullptr, 0);
    }
}

// A token settled by its 32nd byte fails while its writer pauses right
// after that byte: stackgen does not wait for one byte more to see whether
// the token goes on, and says so with "..." however the bytes arrive.
TEST(waiting_input, settled_token_fails_while_its_writer_pauses)
{
    struct paused {
        std::string token;
        std::string err;
    };
    for (const paused &c :
         {paused{std::string(32, 'x'), at_stdin +
                                           "2:1: expected an integer for the count of case 2, found \"" +
                                           std::string(32, 'x') + "\"...\n"},
          paused{std::string(22, '0') + "2147483648",
                 at_stdin +
                     "2:1: expected an integer from -2147483648 to 2147483647 for the count of case 2, "
                     "found \"" +
                     std::string(22, '0') + "2147483648\"...\n"}}) {
        piped sg;
        ASSERT_TRUE(put_all(sg.in.w, "1 5 7\n" + c.token));
        expect_failed_at_once(sg, c.err, c.token);
    }
}

// ---------------------------------------------------------------------------
// Waiting costs no CPU: a stalled peer on a non-blocking pipe is waited for
// with poll, not by retrying the read or write in a loop.

constexpr auto stall = std::chrono::milliseconds(1000);
constexpr double busy = 0.5;  // CPU seconds: a spinning wait uses the whole stall

TEST(waiting_costs_nothing, stalled_reader_of_a_non_blocking_output)
{
    pipe_ends out;
    pipe_ends err;
    set_nonblocking(out.w);
    int in = input_file(full_cases(1000));  // 3.4 MB: fills any pipe
    pid_t pid = spawn(in, out.w, err.w);
    close(in);
    out.close_w();
    err.close_w();
    std::this_thread::sleep_for(stall);
    std::string got = drain(out.r);
    result r;
    wait_for(pid, 20, r);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(same_bytes(got, full_programs(1000)));
    EXPECT_LT(r.cpu_seconds, busy);
}

TEST(waiting_costs_nothing, stalled_writer_of_a_non_blocking_input)
{
    piped sg(true);
    ASSERT_TRUE(put_all(sg.in.w, "1 5 "));
    std::this_thread::sleep_for(stall);
    ASSERT_TRUE(put_all(sg.in.w, "7 0"));
    sg.in.close_w();
    EXPECT_EQ(read_for(sg.out.r, p57.size() + 1, 20), p57);
    result r;
    wait_for(sg.pid, 20, r);
    EXPECT_EQ(r.status, 0);
    EXPECT_LT(r.cpu_seconds, busy);
}

// ---------------------------------------------------------------------------
// What stackgen shares with the next reader of its standard input: a file
// is left just past the closing 0, whatever stackgen read ahead of it.

class shared_input : public testing::TestWithParam<offset_row> {};

TEST_P(shared_input, file_is_left_just_past_the_closing_zero)
{
    const offset_row &r = GetParam();
    std::string in = r.in.get();
    int fd = input_file(in + r.rest);
    result got = run_fd(fd);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.err, "");
    EXPECT_TRUE(same_bytes(got.out, r.out.get()));
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), static_cast<off_t>(in.size()));
    EXPECT_TRUE(same_bytes(drain(fd), r.rest));
    close(fd);
}

// `0` ending at offset `end`, after blanks.
std::string zero_ending_at(std::size_t end)
{
    return "1 5 7" + std::string(end - 6, ' ') + "0";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    io, shared_input,
    testing::Values(
        offset_row{"in_the_first_block", "1 5 7 0", p57, "\n1 6 8 0\nmore text\n"},
        offset_row{"at_the_end_without_a_line_feed", "1 5 7\n0", p57, ""},
        offset_row{"followed_by_a_line_feed_only", "2 3 30 4 40\n0", two, "\n"},
        offset_row{"followed_by_text_without_a_line_feed", "0", "", "\tx"},
        offset_row{"with_leading_zeros", "1 5 7 -000", p57, " 1 5"},
        // 64 KiB reads: the 0's last byte just before, on and after the edge.
        offset_row{"two_bytes_before_the_64k_edge", zero_ending_at(65534), p57, "\nrest\n"},
        offset_row{"one_byte_before_the_64k_edge", zero_ending_at(65535), p57, "\nrest\n"},
        offset_row{"last_byte_of_the_first_block", zero_ending_at(65536), p57, "\nrest\n"},
        offset_row{"first_byte_of_the_second_block", zero_ending_at(65537), p57, "\nrest\n"},
        offset_row{"second_byte_of_the_second_block", zero_ending_at(65538), p57, " rest"},
        offset_row{"end_of_the_file_at_the_64k_edge", zero_ending_at(65536), p57, ""},
        offset_row{"deep_in_a_file_of_megabytes", [] { return repeat("-1 ", 700000) + "1 5 7 0"; },
                   [] { return repeat(empty_program, 700000) + p57; }, "\n" + repeat("1 2 3\n", 20000)}),
    row_name);
// clang-format on

// Two streams in one file, read by two runs in turn, as in
// `{ stackgen > a; stackgen > b; } < two-streams`.
TEST(shared_input_runs, two_streams_in_one_file)
{
    int fd = input_file("1 5 7 0\n2 3 30 4 40\n0\ntrailer");
    result first = run_fd(fd);
    result second = run_fd(fd);
    EXPECT_EQ(first.status, 0);
    EXPECT_TRUE(same_bytes(first.out, p57));
    EXPECT_EQ(second.status, 0);
    EXPECT_TRUE(same_bytes(second.out, two));
    EXPECT_EQ(drain(fd), "\ntrailer");
    close(fd);
}

// ---------------------------------------------------------------------------
// The same file on both ends.  Unless standard output appends, the run is
// refused before anything is read or written, and the file keeps its bytes.

class same_file : public testing::TestWithParam<same_file_row> {};

TEST_P(same_file, is_never_overwritten)
{
    const same_file_row &r = GetParam();
    int fd = input_file(r.in.get());
    ASSERT_EQ(fcntl(fd, F_SETFL, r.in_flags), 0);
    int out = fd;
    if (r.out_flags >= 0) {
        out = open(("/proc/self/fd/" + std::to_string(fd)).c_str(), r.out_flags | O_CLOEXEC);
        ASSERT_GE(out, 0);
    }
    pipe_ends err;
    pid_t pid = spawn(fd, out, err.w);
    err.close_w();
    if (out != fd)
        close(out);
    result got;
    wait_for(pid, 20, got);
    EXPECT_EQ(got.status, r.status);
    EXPECT_EQ(drain(err.r), r.err);
    lseek(fd, 0, SEEK_SET);
    EXPECT_TRUE(same_bytes(drain(fd), r.after.get()));
    close(fd);
}

const std::string same = "stackgen: standard input and standard output are the same file\n";

// 1000 cases without the closing 0: their 3.4 MB of programs are appended in
// blocks while the 52 KB of input are still being parsed.
std::string cases_without_zero()
{
    std::string s = full_cases(1000);
    return s.substr(0, s.size() - 2);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    io, same_file,
    testing::Values(
        // stackgen <> f >&0
        same_file_row{"one_read_write_descriptor", 0, -1, [] { return full_cases(1000); },
                      [] { return full_cases(1000); }, 1, same},
        // stackgen < f 1<> f
        same_file_row{"output_opened_for_reading_and_writing", 0, O_RDWR, "1 5 7 0\n", "1 5 7 0\n", 1, same},
        // stackgen < f >> f: the programs go after the input.
        same_file_row{"appended_output", 0, O_WRONLY | O_APPEND, "1 5 7 0\n", "1 5 7 0\n" + p57},
        // Without its 0 the stream runs on into its own text.
        same_file_row{"appended_output_without_the_closing_zero", 0, O_WRONLY | O_APPEND, cases_without_zero,
                      [] { return cases_without_zero() + full_programs(1000); }, 1,
                      at_stdin + "1001:1: expected an integer for the count of case 1001, found \"DUP\"\n"},
        // One description opened O_RDWR | O_APPEND on both ends: each append
        // would move the offset input reads from to the end of the file.
        same_file_row{"one_appending_descriptor_on_both_ends", O_APPEND, -1, [] { return full_cases(1000); },
                      [] { return full_cases(1000); }, 1, same},
        // Input appending through a description of its own, as fopen's "a+"
        // opens one, is refused too: the check sees only input's O_APPEND.
        same_file_row{"appending_input_of_its_own", O_APPEND, O_WRONLY | O_APPEND, "1 5 7 0\n", "1 5 7 0\n", 1,
                      same}),
    row_name);
// clang-format on

// ---------------------------------------------------------------------------
// A file opened with O_DIRECT, as `dd iflag=direct` hands one over: reads
// must use an aligned buffer and length.  The file is made in the build tree,
// on a disk file system; tmpfs refuses O_DIRECT.

TEST(direct_input, reads_like_a_plain_file)
{
    char path[] = "stackgen-direct-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // 102,013 bytes: the last read is short, and the one after it starts at
    // an offset that is not a whole number of blocks.
    std::string in = cases_without_zero() + cases_without_zero() + "1 5 7\n0\nleft\n";
    bool written = put_all(fd, in);
    close(fd);
    int direct = open(path, O_RDONLY | O_DIRECT | O_CLOEXEC);
    int why = errno;
    unlink(path);
    ASSERT_TRUE(written);
    if (direct < 0 && why == EINVAL)
        GTEST_SKIP() << "the file system of " << std::filesystem::current_path() << " refuses O_DIRECT";
    ASSERT_GE(direct, 0) << std::strerror(why);
    result r = run_fd(direct);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(same_bytes(r.out, full_programs(2000) + p57));
    EXPECT_EQ(lseek(direct, 0, SEEK_CUR), static_cast<off_t>(in.size() - 6));
    close(direct);
}

// Standard output opened with O_DIRECT, as `dd oflag=direct` opens it: whole
// blocks go out direct, and the last, partial one must be written too.  The
// flags must be left as they were, for whoever shares the description.
TEST(direct_output, last_partial_block_is_written_and_the_flags_kept)
{
    char path[] = "stackgen-direct-out-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    int direct = open(path, O_WRONLY | O_DIRECT | O_CLOEXEC);
    int why = errno;
    if (direct < 0)
        unlink(path);
    if (direct < 0 && why == EINVAL)
        GTEST_SKIP() << "the file system of " << std::filesystem::current_path() << " refuses O_DIRECT";
    ASSERT_GE(direct, 0) << std::strerror(why);
    // 3.3 MB: whole 128 KiB writes, then a last one that is not a whole
    // number of 4096-byte blocks.
    std::string want = full_programs(1000) + p57;
    ASSERT_NE(want.size() % 4096, 0u);
    int in = input_file(cases_without_zero() + "1 5 7 0");
    pipe_ends err;
    pid_t pid = spawn(in, direct, err.w);
    close(in);
    err.close_w();
    result r;
    wait_for(pid, 20, r);
    EXPECT_EQ(drain(err.r), "");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(fcntl(direct, F_GETFL) & O_DIRECT, 0);
    close(direct);
    int back = open(path, O_RDONLY | O_CLOEXEC);
    unlink(path);
    ASSERT_GE(back, 0);
    EXPECT_TRUE(same_bytes(drain(back), want));
    close(back);
}

}  // namespace
