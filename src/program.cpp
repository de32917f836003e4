// stackgen: reads cases of integer pairs on standard input and writes, for
// each case, a stack-machine program that maps every input of the case to its
// paired output (see docs/stackgen.1 and README.md).
//
// The output is about 30 bytes per input byte, so the write path is the hot
// path: every case is assembled in one buffer from precomputed block text and
// std::to_chars, and the buffer goes out in large writes.  Input is read in
// blocks and parsed by hand so that every bad token can be reported with its
// line and column and no value ever wraps.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

// The pair tables of the current case.  Every case fills them from index 0;
// entries past its count are left from earlier cases and never read.
constexpr int capacity = 11;
int in[capacity];
int out[capacity];

// ---------------------------------------------------------------------------
// Output

#define PASS "NUM 1\nADD\nNUM 2\nDIV\n"
#define PASS4 PASS PASS PASS PASS

// Fixed text around the one value of each block.  A match block is
// match_head, the NUM operand, match_tail (57 lines); an accumulate block is
// add_head, the NUM operand, add_tail (4 lines).
constexpr char match_head[] = "DUP\nNUM ";
constexpr char match_tail[] = "\nSUB\nDUP\nMUL\n" PASS4 PASS4 PASS4 "NUM 1\nSWP\nSUB\nSWP\n";
constexpr char add_head[] = "SWP\nNUM ";
constexpr char add_tail[] = "\nMUL\nADD\n";
constexpr char middle[] = "POP\nNUM 0\n";
constexpr char ending[] = "END\n\n";

#undef PASS4
#undef PASS

constexpr int int_chars = 11;  // "-2147483648"
constexpr int match_max = sizeof match_head - 1 + int_chars + sizeof match_tail - 1;
constexpr int add_max = sizeof add_head - 1 + int_chars + sizeof add_tail - 1;
constexpr int case_max = capacity * (match_max + add_max) + sizeof middle - 1 + sizeof ending - 1;

// Output is flushed once a whole case has taken the buffer past out_flush.
// With 128 KiB writes the pipe benchmark is within noise of larger ones, and
// the buffer stays a small part of peak resident memory.
constexpr int out_flush = 128 * 1024;
char obuf[out_flush + case_max];
char *op = obuf;

// A pipe of 1 MiB (the default /proc/sys/fs/pipe-max-size, so an ordinary
// user may ask for it) lets the reader drain eight of our writes per wake-up
// instead of one 64 KiB slice.
constexpr int pipe_size = 1024 * 1024;

template <int N>
inline void put(const char (&text)[N])
{
    std::memcpy(op, text, N - 1);
    op += N - 1;
}

inline void put_int(int v)
{
    op = std::to_chars(op, op + int_chars, v).ptr;
}

// Writes the match block for table input m: it leaves 1 beneath x when x
// equals m, 0 when they differ by 1 to 64.
inline void subtract(int m)
{
    put(match_head);
    put_int(m);
    put(match_tail);
}

// Writes the accumulate block for table output o: it adds indicator * o to
// the running sum.
inline void add(int o)
{
    put(add_head);
    put_int(o);
    put(add_tail);
}

// Writes all of buf to fd, retrying short writes, EINTR and a non-blocking
// descriptor that is full.  Returns false with errno set on any other failure.
bool write_all(int fd, const char *buf, size_t len)
{
    while (len > 0) {
        ssize_t n = write(fd, buf, len);
        if (n > 0) {
            buf += n;
            len -= static_cast<size_t>(n);
        } else if (n == 0) {
            errno = ENOSPC;  // as coreutils' full_write: no progress is a full device
            return false;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd p = {fd, POLLOUT, 0};
            poll(&p, 1, -1);
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Builds one diagnostic line; only the failure paths use it.
char ebuf[512];
char *ep;

void eput(const char *s)
{
    size_t n = std::strlen(s);
    if (n > static_cast<size_t>(ebuf + sizeof ebuf - 64 - ep))
        n = static_cast<size_t>(ebuf + sizeof ebuf - 64 - ep);
    std::memcpy(ep, s, n);
    ep += n;
}

void eput_num(unsigned long long v)
{
    ep = std::to_chars(ep, ep + 20, v).ptr;
}

[[noreturn]] void fail_line()
{
    *ep++ = '\n';
    write_all(STDERR_FILENO, ebuf, static_cast<size_t>(ep - ebuf));
    std::exit(1);
}

[[noreturn]] void fail_errno(const char *what, int err)
{
    ep = ebuf;
    eput("stackgen: ");
    eput(what);
    eput(": ");
    eput(std::strerror(err));
    fail_line();
}

// Sends the buffered output.  A write failure ends the run at once: the
// output is already incomplete, so nothing later could make it right.
void flush()
{
    if (!write_all(STDOUT_FILENO, obuf, static_cast<size_t>(op - obuf)))
        fail_errno("write error", errno);
    op = obuf;
}

// Sends the first out_flush bytes and keeps the rest (less than one case),
// so that every write is a whole number of pages.
void flush_block()
{
    if (!write_all(STDOUT_FILENO, obuf, out_flush))
        fail_errno("write error", errno);
    size_t rest = static_cast<size_t>(op - (obuf + out_flush));
    std::memmove(obuf, obuf + out_flush, rest);
    op = obuf + rest;
}

// ---------------------------------------------------------------------------
// Input

// 64 KiB reads: a pipe delivers at most its size per read, and the input is
// a thirtieth of the output, so larger blocks bought nothing measurable.
constexpr int in_block = 64 * 1024;
unsigned char ibuf[in_block];
size_t ipos;
size_t ilen;
bool ieof;
unsigned long long consumed;   // bytes of input before ibuf[0]
unsigned long long line = 1;   // line of ibuf[ipos]
unsigned long long line_at;    // offset of the first byte of that line

// The six C white-space bytes separate integers; nothing else does.
bool space(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Makes ibuf[ipos] the next input byte; false at end of input.
bool more()
{
    if (ipos < ilen)
        return true;
    if (ieof)
        return false;
    consumed += ilen;
    ipos = ilen = 0;
    for (;;) {
        ssize_t n = read(STDIN_FILENO, ibuf, sizeof ibuf);
        if (n > 0) {
            ilen = static_cast<size_t>(n);
            return true;
        }
        if (n == 0) {
            ieof = true;
            return false;
        }
        if (errno != EINTR) {
            int err = errno;
            flush();
            fail_errno("read error", err);
        }
    }
}

// What the driver is reading, for messages: the count of case `case_no`, or
// the input or output of pair `pair_no` of it (both counted from 1).
enum role { count, pair_in, pair_out };
unsigned long long case_no = 1;

// Starts a diagnostic at the given position, with what was expected.  The
// cases before the fault are complete in the buffer and go out first.
void fail_at(unsigned long long at_line, unsigned long long at_col)
{
    flush();
    ep = ebuf;
    eput("stackgen: <stdin>:");
    eput_num(at_line);
    *ep++ = ':';
    eput_num(at_col);
    eput(": expected ");
}

void eput_role(role r, int pair_no)
{
    if (r == count) {
        eput("the count of case ");
    } else {
        eput(r == pair_in ? "the input of pair " : "the output of pair ");
        eput_num(static_cast<unsigned long long>(pair_no));
        eput(" of case ");
    }
    eput_num(case_no);
}

// A bad token is shown quoted, escaped so that any byte prints safely, and
// cut to its first `shown` bytes, marked by "..." after the quote.  A token
// that is plainly not an integer is read no further than that, so a binary
// file on stdin fails at once instead of being scanned to its end.
constexpr int shown = 32;
unsigned char tok[shown];
unsigned long long tok_line;  // where the last token read starts
unsigned long long tok_col;

void eput_token(unsigned long long len)
{
    static const char hex[] = "0123456789abcdef";
    *ep++ = '"';
    for (unsigned long long i = 0; i < len && i < shown; i++) {
        unsigned char c = tok[i];
        if (c == '"' || c == '\\') {
            *ep++ = '\\';
            *ep++ = static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            *ep++ = static_cast<char>(c);
        } else {
            *ep++ = '\\';
            *ep++ = 'x';
            *ep++ = hex[c >> 4];
            *ep++ = hex[c & 15];
        }
    }
    *ep++ = '"';
    if (len > shown)
        eput("...");
}

// Reads the next integer of the stream.  Stops the run with a diagnostic at
// end of input, on a token that is not an optional sign and decimal digits,
// and on a value outside the signed 32-bit range.
int number(role r, int pair_no)
{
    for (;;) {
        if (!more()) {
            fail_at(line, consumed + ipos - line_at + 1);
            eput("an integer for ");
            eput_role(r, pair_no);
            eput(", found end of input");
            fail_line();
        }
        unsigned char c = ibuf[ipos];
        if (!space(c))
            break;
        ipos++;
        if (c == '\n') {
            line++;
            line_at = consumed + ipos;
        }
    }

    tok_line = line;
    tok_col = consumed + ipos - line_at + 1;
    unsigned long long len = 0;
    unsigned long long mag = 0;  // stops growing once past 2^31
    bool neg = false;
    bool digits = false;
    bool bad = false;
    do {
        unsigned char c = ibuf[ipos];
        if (space(c))
            break;
        if (len < shown)
            tok[len] = c;
        if (static_cast<unsigned>(c - '0') < 10u) {
            digits = true;
            if (mag <= 2147483648ull)
                mag = mag * 10 + (c - '0');
        } else if (len == 0 && (c == '-' || c == '+')) {
            neg = c == '-';
        } else {
            bad = true;
        }
        len++;
        ipos++;
        // A non-digit settles the verdict; read only what the message shows.
        if (bad && len > shown)
            break;
    } while (more());

    if (bad || !digits) {
        fail_at(tok_line, tok_col);
        eput("an integer for ");
        eput_role(r, pair_no);
        eput(", found ");
        eput_token(len);
        fail_line();
    }
    if (mag > (neg ? 2147483648ull : 2147483647ull)) {
        fail_at(tok_line, tok_col);
        eput("an integer from -2147483648 to 2147483647 for ");
        eput_role(r, pair_no);
        eput(", found ");
        eput_token(len);
        fail_line();
    }
    return neg ? static_cast<int>(-static_cast<long long>(mag)) : static_cast<int>(mag);
}

// Reports a count beyond the tables, at the count's own token.
void fail_count(int n)
{
    fail_at(tok_line, tok_col);
    eput("at most 11 pairs in case ");
    eput_num(case_no);
    eput(", found a count of ");
    eput_num(static_cast<unsigned long long>(n));
    fail_line();
}

}  // namespace

// Reads cases until the count 0 and writes one program per case: the match
// blocks in table order, "POP" and "NUM 0", the accumulate blocks in reverse
// order, "END" and an empty line.  All pairs of a case are read before any of
// its text is written, so a bad case leaves only whole programs behind it.
int main()
{
    // Fails harmlessly when stdout is not a pipe or the size is not allowed;
    // the bytes written are the same either way.
    (void)fcntl(STDOUT_FILENO, F_SETPIPE_SZ, pipe_size);

    for (;; case_no++) {
        int n = number(count, 0);
        if (n == 0)
            break;
        if (n > capacity)
            fail_count(n);
        for (int k = 0; k < n; k++) {
            in[k] = number(pair_in, k + 1);
            out[k] = number(pair_out, k + 1);
        }

        for (int k = 0; k < n; k++)
            subtract(in[k]);
        put(middle);
        for (int k = n - 1; k >= 0; k--)
            add(out[k]);
        put(ending);

        if (op - obuf >= out_flush)
            flush_block();
    }
    flush();
    return 0;
}
