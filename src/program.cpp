// stackgen: reads cases of integer pairs on standard input and writes, for
// each case, a stack-machine program that maps every input of the case to its
// paired output (docs/stackgen.1 is the reference for its behaviour).
//
// Each pair gives 296 bytes of program plus the characters of its two values,
// 13 to 71 bytes per input byte, so the write path is the hot path: every
// case is assembled in one buffer from precomputed block text and
// branch-free decimal digits, and the buffer goes out in large writes.  Input
// is read in blocks and parsed by hand so that every bad token can be
// reported with its line and column and no value ever wraps.
//
// The file has four sections, in reading order: output, diagnostics, input
// and the driver.  tests/exhaustive.cpp compiles this file into itself (with
// `main` renamed) and drives put_int through `op`, and quick_token and
// number through `ibuf`, start_block and `ipos`: a change to those names or
// signatures is a change to that test too.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

// Sanitizer builds end each I/O buffer with a guard that AddressSanitizer is
// told to treat as unaddressable (see obuf); other builds have none.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STACKGEN_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(STACKGEN_ASAN)
#include <sanitizer/asan_interface.h>
constexpr size_t guard = 64;
#else
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
constexpr size_t guard = 0;
#endif

namespace {

// The pair tables of the current case.  Every case fills them from index 0;
// entries past its count are left from earlier cases and never read.
constexpr int capacity = 11;
int in[capacity];
int out[capacity];

// The signed 32-bit range as magnitudes: a token's digits are read as an
// unsigned magnitude and checked against the limit of its sign.
constexpr unsigned long long max_positive = 2147483647;  // INT32_MAX
constexpr unsigned long long max_negative = 2147483648;  // -INT32_MIN

inline unsigned long long max_magnitude(bool neg)
{
    return max_positive + neg;
}

// Words of text are moved 8 bytes at a time in little-endian order: the
// first byte of text is the lowest byte of the word.  A big-endian machine
// swaps on load and store (one instruction, lrvg and strvg on s390x); on a
// little-endian one the swap compiles away.  memcpy keeps any alignment.
constexpr bool big_endian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

inline unsigned long long load_le64(const unsigned char *p)
{
    unsigned long long w;
    std::memcpy(&w, p, 8);
    if constexpr (big_endian)
        w = __builtin_bswap64(w);
    return w;
}

inline void store_le64(char *p, unsigned long long w)
{
    if constexpr (big_endian)
        w = __builtin_bswap64(w);
    std::memcpy(p, &w, 8);
}

inline void store_le16(char *p, unsigned short w)
{
    if constexpr (big_endian)
        w = __builtin_bswap16(w);
    std::memcpy(p, &w, 2);
}

// ---------------------------------------------------------------------------
// Output: the program text, assembled in obuf and written in whole blocks.
// Between cases `op` lies below obuf + out_flush; the slack above it holds
// the largest case, so nothing inside a case checks for room.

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
constexpr size_t match_max = sizeof match_head - 1 + int_chars + sizeof match_tail - 1;
constexpr size_t add_max = sizeof add_head - 1 + int_chars + sizeof add_tail - 1;
constexpr size_t case_max = size_t{capacity} * (match_max + add_max) + sizeof middle - 1 + sizeof ending - 1;

// Output goes out in writes of out_flush bytes, checked after each whole
// case.  As of 2026-12-15, on the random-200k workload of `bash
// bench/run.sh` with the constant changed (median ms): into /dev/null 32 KiB
// to 1 MiB were all within noise (58-66); through a pipe into cat, 128 KiB
// gave 161 and 256 KiB 167 against 195 for 32 KiB and 1 MiB.  128 KiB also
// keeps peak memory small.
//
// Both I/O buffers start on a 4096-byte boundary and every read and every
// full write is a multiple of 4096 bytes long, as a descriptor opened with
// O_DIRECT requires (the logical block size of any disk is at most 4096);
// without it such a read failed with EINVAL.
//
// Alignment past 64 bytes keeps a global out of AddressSanitizer's own
// checks (GCC's; clang's past 32), so the sanitizer builds end each I/O
// buffer with a guard that poison_guards() marks unaddressable: an overrun
// of the slack fails the tests there.
constexpr int out_flush = 128 * 1024;
alignas(4096) char obuf[out_flush + case_max + guard];
char *op = obuf;

// A pipe of at least 1 MiB (the default /proc/sys/fs/pipe-max-size, so an
// ordinary user may ask for it) instead of the default 64 KiB, so that the
// writer and the reader of a pipe wake each other less often.  As of
// 2026-12-15, the pipe run of the random-200k workload of `bash
// bench/run.sh` took 606 ms with the default pipe, 195 with 256 KiB and 161
// with 1 MiB.  A pipe its parent made larger is left as it is.
constexpr int pipe_size = 1024 * 1024;

// Grows the pipe on standard output to pipe_size, never shrinks it.  Any
// failure (not a pipe, a size not allowed) is harmless: the bytes written are
// the same either way.
void grow_pipe()
{
    int size = fcntl(STDOUT_FILENO, F_GETPIPE_SZ);
    if (size >= 0 && size < pipe_size)
        (void)fcntl(STDOUT_FILENO, F_SETPIPE_SZ, pipe_size);
}

// Copies fixed text in 16-byte pieces.  A plain memcpy of the 271-byte match
// tail compiles to "rep movsq", whose start-up cost made it the hottest
// instruction of a profile (23% of samples); unrolled 16-byte moves are
// plain SSE2 loads and stores.  The last piece may overlap the one before.
// The builtin skips _FORTIFY_SOURCE's checked wrapper, which made GCC keep
// this loop rolled: 18% more instructions on the benchmark (callgrind).  No
// check is lost: obuf's slack holds a whole case, by construction.
template <size_t N>
inline void put(const char (&text)[N])
{
    constexpr size_t len = N - 1;
    if constexpr (len >= 16) {
        for (size_t i = 0; i + 16 <= len; i += 16)
            __builtin_memcpy(op + i, text + i, 16);
        if constexpr (len % 16 != 0)
            __builtin_memcpy(op + len - 16, text + len - 16, 16);
    } else {
        __builtin_memcpy(op, text, len);
    }
    op += len;
}

// Writes v in signed decimal, as "%d" would.  std::to_chars was 30% of the
// run time in a profile: its branches on the digit count mispredict on values
// spread over the 32-bit range, where 9 and 10 digits are equally common.
// Here the eight low digits are spelled at once in one 64-bit register and
// the only branch is on whether there are more than eight, which is steady
// both for small values and for values spread over the range.  The store
// may run up to 7 bytes past the digits, into the text that follows them.
// tests/exhaustive.cpp compares the result with a reference spelling of
// every signed 32-bit value.
inline void put_int(int v)
{
    constexpr unsigned long long ones = 0x0101010101010101ull;
    static constexpr unsigned pow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
    *op = '-';
    op += v < 0;

    // Eight low digits, most significant in the lowest byte: split into
    // 4-digit halves in 32-bit lanes, then 2-digit quarters in 16-bit lanes,
    // then single digits in bytes; each quotient comes from a multiply and a
    // shift that is exact for the lane's range.
    unsigned low = u % 100000000;
    unsigned high = u / 100000000;  // 0 to 21
    unsigned long long x = low / 10000 | static_cast<unsigned long long>(low % 10000) << 32;
    unsigned long long q = (x * 10486) >> 20 & 0x0000007f0000007full;  // lane / 100, lane < 10^4
    x = q | (x - q * 100) << 16;
    q = (x * 103) >> 10 & 0x000f000f000f000full;  // lane / 10, lane < 100
    x = (q | (x - q * 10) << 8) + '0' * ones;

    if (high == 0) {
        unsigned nonzero = low | 1;  // 0 has one digit, as 1 has
        int bits = 32 - __builtin_clz(nonzero);
        int t = bits * 1233 >> 12;  // floor(bits * log10(2))
        int len = t + (nonzero >= pow10[t]);
        x >>= 8 * (8 - len);  // drop the leading zeros
        store_le64(op, x);
        op += len;
    } else {
        // One or two leading digits, chosen by a shift: GCC compiles the
        // conditional form to a branch on a coin toss.  With one digit, the
        // second byte stored is overwritten by the low digits.
        int wide = 1 + (high >= 10);
        unsigned two = ('0' + high / 10) | ('0' + high % 10) << 8;
        store_le16(op, static_cast<unsigned short>(two >> (16 - 8 * wide)));
        store_le64(op + wide, x);
        op += wide + 8;
    }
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

// One write(2).  A descriptor opened with O_DIRECT refuses (EINVAL) a length
// or an offset that is not a whole number of blocks, as the last write of a
// run usually is: that write goes out with O_DIRECT cleared, as GNU dd
// finishes such a copy, and the flags are put back at once, since the open
// file description may be shared with whoever opened it.
ssize_t write_once(int fd, const char *buf, size_t len)
{
    ssize_t n = write(fd, buf, len);
    if (n < 0 && errno == EINVAL) {
        int flags = fcntl(fd, F_GETFL);
        if (flags >= 0 && (flags & O_DIRECT) != 0 && fcntl(fd, F_SETFL, flags & ~O_DIRECT) == 0) {
            n = write(fd, buf, len);
            int err = errno;
            (void)fcntl(fd, F_SETFL, flags);
            errno = err;
        }
    }
    return n;
}

// Writes all of buf to fd, retrying short writes, EINTR and a non-blocking
// descriptor that is full.  Returns false with errno set on any other failure.
bool write_all(int fd, const char *buf, size_t len)
{
    while (len > 0) {
        ssize_t n = write_once(fd, buf, len);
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

[[noreturn]] void fail_write();  // with the diagnostics, below

// Sends the buffered output.  A write failure ends the run at once: the
// output is already incomplete, so nothing later could make it right.
void flush()
{
    if (!write_all(STDOUT_FILENO, obuf, static_cast<size_t>(op - obuf)))
        fail_write();
    op = obuf;
}

// Sends the first out_flush bytes and keeps the rest (less than one case),
// so that every write is a whole number of pages.
void flush_block()
{
    if (!write_all(STDOUT_FILENO, obuf, out_flush))
        fail_write();
    size_t rest = static_cast<size_t>(op - (obuf + out_flush));
    std::memmove(obuf, obuf + out_flush, rest);
    op = obuf + rest;
}

// Closes standard output after the last write, as coreutils does: NFS and
// FUSE file systems may report a failed write only there.  EBADF says it was
// never open, and since every write would have failed first, nothing was
// written (`echo 0 | stackgen >&-`).
void close_output()
{
    if (close(STDOUT_FILENO) != 0 && errno != EBADF)
        fail_write();
}

// ---------------------------------------------------------------------------
// Diagnostics: the one line on standard error that ends a failed run, built
// in ebuf by the eput functions and written by exit_with_message(), the
// only way out with status 1.

// The longest line is about 300 bytes (two 20-digit positions, the longest
// role and a long token's two fully escaped halves).  Every byte goes in
// through eput_bytes, which keeps elen <= ecap, so the line cannot overrun
// ebuf whatever comes from outside; text past ecap, which only a strerror
// string could reach, is cut.
constexpr size_t ecap = 512;
char ebuf[ecap + 1];  // and the line feed
size_t elen;

void eput_bytes(const char *s, size_t n)
{
    size_t room = ecap - elen;
    if (n > room)
        n = room;
    std::memcpy(ebuf + elen, s, n);
    elen += n;
}

void eput(const char *s)
{
    eput_bytes(s, std::strlen(s));
}

void eput_num(unsigned long long v)
{
    char digits[20];
    eput_bytes(digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, v).ptr - digits));
}

// Ends the line in ebuf, writes it to standard error and exits with status 1.
[[noreturn]] void exit_with_message()
{
    ebuf[elen++] = '\n';
    write_all(STDERR_FILENO, ebuf, elen);
    std::exit(1);
}

// Exits with "stackgen: WHAT: REASON" for the error number err.
[[noreturn]] void fail_errno(const char *what, int err)
{
    elen = 0;
    eput("stackgen: ");
    eput(what);
    eput(": ");
    eput(std::strerror(err));
    exit_with_message();
}

// Exits with the write error in errno.
[[noreturn]] void fail_write()
{
    fail_errno("write error", errno);
}

// ---------------------------------------------------------------------------
// Input: the case stream, read in blocks of in_block bytes into ibuf and
// parsed in place.  Six globals hold the reader's state: ibuf[ipos] is the
// next byte of the ilen bytes read; ieof says the end was seen; `consumed`
// counts the bytes before ibuf[0], line_feeds_before the line feeds before
// it and line_start the offset just past the last of them.  Every block is
// followed by a NUL at ibuf[ilen], which ends every scan, and 16 spare bytes
// after it, which let the digit reader load 8 bytes at a time from anywhere
// in the block without a bounds check.

// 64 KiB reads: a default pipe delivers at most that per read, and the
// input is a thirtieth of the output.  As of 2026-12-15, reading the 27 MB
// bench/out/random-200k.txt of `bash bench/run.sh` in 16 KiB, 64 KiB or
// 1 MiB blocks took the same 8 ms.  The block is read into ibuf[0], aligned
// as obuf is, for O_DIRECT.
constexpr int in_block = 64 * 1024;
alignas(4096) unsigned char ibuf[in_block + 1 + 16 + guard];
size_t ipos;
size_t ilen;
bool ieof;
unsigned long long consumed;
unsigned long long line_feeds_before;
unsigned long long line_start;

// The six C white-space bytes separate integers; nothing else does.
bool is_space(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Makes the first n bytes of ibuf the block to parse, from its start.
void start_block(size_t n)
{
    ipos = 0;
    ilen = n;
    ibuf[n] = 0;
}

// Adds the line feeds in ibuf[0, n) to `lines` and moves `start` just past
// the last of them.  Lines are counted a block at a time when a block is let
// go, not byte by byte while parsing: only a diagnostic needs them.  Counted
// apart from finding the last one so that the count vectorizes, in
// byte-wide counters over runs of 255: with one wide counter GCC spent more
// instructions widening lanes than comparing bytes.
void count_lines(size_t n, unsigned long long &lines, unsigned long long &start)
{
    size_t feeds = 0;
    for (size_t i = 0; i < n;) {
        size_t end = n - i > 255 ? i + 255 : n;
        unsigned char run = 0;
        for (; i < end; i++)
            run = static_cast<unsigned char>(run + (ibuf[i] == '\n'));
        feeds += run;
    }
    if (feeds > 0) {
        lines += feeds;
        const auto *last = static_cast<const unsigned char *>(memrchr(ibuf, '\n', n));
        start = consumed + static_cast<size_t>(last - ibuf) + 1;
    }
}

// Whole programs go out before stackgen waits for input.  Without this rule
// a user at a terminal, or a co-process that writes one case and waits for
// its program, would wait for output held in the buffer while stackgen
// waits for them.  A file, or a pipe that already holds data, costs one poll
// per block and no write.
void flush_before_waiting()
{
    pollfd p = {STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) == 0)
        flush();
}

// Makes ibuf[ipos] the next input byte, reading the next block once this one
// is used up; false at end of input, after which standard input is never
// read again (a terminal's end of input is final).  A non-blocking
// descriptor is waited on with poll, as on output.
bool refill()
{
    if (ipos < ilen)
        return true;
    if (ieof)
        return false;
    count_lines(ilen, line_feeds_before, line_start);
    consumed += ilen;
    start_block(0);  // the sentinel, also when the read below finds the end
    flush_before_waiting();
    for (;;) {
        ssize_t n = read(STDIN_FILENO, ibuf, in_block);
        if (n > 0) {
            start_block(static_cast<size_t>(n));
            return true;
        }
        if (n == 0) {
            ieof = true;
            return false;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            flush();
            pollfd p = {STDIN_FILENO, POLLIN, 0};
            poll(&p, 1, -1);
        } else if (errno != EINTR) {
            int err = errno;
            flush();
            fail_errno("read error", err);
        }
    }
}

// Gives back the input read past the closing 0: a seekable standard input is
// left just past the 0's last byte, for the next reader of a shared file, as
// head(1) and the shell's read leave it.  A pipe or terminal answers ESPIPE,
// which is ignored: what was read from it cannot be given back.
void give_back()
{
    if (ipos < ilen)
        (void)lseek(STDIN_FILENO, -static_cast<off_t>(ilen - ipos), SEEK_CUR);
}

// Which integer of the stream is being read, for messages: the count of a
// case, or the input or the output of one of its pairs.
enum class role { count, input, output };

// Writes the programs before a fault, then starts its diagnostic at input
// offset `at` with the position and "expected ".  `at` lies in the current
// block, or before it only inside the token being read, which holds no line
// feed.
void start_message_at(unsigned long long at)
{
    unsigned long long at_line = line_feeds_before + 1;
    unsigned long long at_start = line_start;
    count_lines(at > consumed ? static_cast<size_t>(at - consumed) : 0, at_line, at_start);
    flush();
    elen = 0;
    eput("stackgen: <stdin>:");
    eput_num(at_line);
    eput(":");
    eput_num(at - at_start + 1);
    eput(": expected ");
}

// Starts the diagnostic for a bad token or the end of input at offset `at`:
// what was expected (an integer, with the signed 32-bit range when `ranged`),
// for which integer of the stream (pairs and cases counted from 1), and
// ", found ".
void start_found_message(unsigned long long at, bool ranged, role r, unsigned pair_no,
                         unsigned long long case_no)
{
    start_message_at(at);
    eput("an integer");
    if (ranged) {
        eput(" from -");
        eput_num(max_negative);
        eput(" to ");
        eput_num(max_positive);
    }
    if (r == role::count) {
        eput(" for the count of case ");
    } else {
        eput(r == role::input ? " for the input of pair " : " for the output of pair ");
        eput_num(pair_no);
        eput(" of case ");
    }
    eput_num(case_no);
    eput(", found ");
}

// A bad token is quoted, escaped so that any byte prints safely.  One of at
// most `shown` bytes is quoted whole.  A longer one is quoted as its first
// and its last `half` bytes read, joined by "...": the last bytes read hold
// what settled the verdict (the stray byte, or the digits that leave the
// range), which a plain cut hid.  "..." after the quotes says that reading
// stopped at the settling byte: whether the token goes on past it is not
// known, since finding out could mean waiting on a writer.
constexpr int shown = 32;
constexpr int half = shown / 2;
unsigned char tok[shown];   // the first bytes, all of a short token
unsigned char tail[half];   // the last bytes read, byte i at tail[i % half]
unsigned long long tok_at;  // input offset of the last token read

// Keeps byte `at` of a token that may be quoted, where eput_token finds it.
inline void keep_byte(unsigned long long at, unsigned char c)
{
    if (at < shown)
        tok[at] = c;
    tail[at % half] = c;
}

void eput_byte(unsigned char c)
{
    static const char hex[] = "0123456789abcdef";
    if (c == '"' || c == '\\') {
        const char pair[2] = {'\\', static_cast<char>(c)};
        eput_bytes(pair, 2);
    } else if (c >= 0x20 && c < 0x7f) {
        const char plain = static_cast<char>(c);
        eput_bytes(&plain, 1);
    } else {
        const char code[4] = {'\\', 'x', hex[c >> 4], hex[c & 15]};
        eput_bytes(code, 4);
    }
}

void eput_token(unsigned long long len, bool cut)
{
    eput("\"");
    if (len <= shown) {
        for (unsigned long long i = 0; i < len; i++)
            eput_byte(tok[i]);
    } else {
        for (int i = 0; i < half; i++)
            eput_byte(tok[i]);
        eput("\"...\"");
        for (unsigned long long i = len - half; i < len; i++)
            eput_byte(tail[i % half]);
    }
    eput("\"");
    if (cut)
        eput("...");
}

// Reads the token that starts at ibuf[ipos] a byte at a time, across reads,
// and stops the run when it is not an integer in the signed 32-bit range.
// The fast path in number() hands over every token it cannot settle alone.
int slow_token(role r, unsigned pair_no, unsigned long long case_no)
{
    unsigned long long len = 0;
    unsigned long long mag = 0;  // stops growing once past max_negative
    bool neg = false;
    bool digits = false;
    bool bad = false;
    bool cut = false;
    do {
        unsigned char c = ibuf[ipos];
        if (is_space(c))
            break;
        keep_byte(len, c);
        if (static_cast<unsigned>(c - '0') < 10u) {
            digits = true;
            if (mag <= max_negative)
                mag = mag * 10 + (c - '0');
        } else if (len == 0 && (c == '-' || c == '+')) {
            neg = c == '-';
        } else {
            bad = true;
        }
        len++;
        ipos++;
        // A non-digit, or digits past the range of the token's sign (a
        // digit more only adds to them), settle the verdict: read on only
        // until the message's `shown` bytes are there, so an endless token
        // fails as soon as it is certain.  Stopping at `shown` rather than
        // past it keeps the settling byte inside what the message quotes,
        // and no byte past the settling one is looked at, not even one
        // already read: the message is the same however the bytes arrive.
        // Leading zeros settle nothing and are read on.
        if ((bad || mag > max_magnitude(neg)) && len >= shown) {
            cut = true;
            break;
        }
    } while (refill());

    bool integer = digits && !bad;
    if (!integer || mag > max_magnitude(neg)) {
        start_found_message(tok_at, integer, r, pair_no, case_no);
        eput_token(len, cut);
        exit_with_message();
    }
    return neg ? static_cast<int>(-static_cast<long long>(mag)) : static_cast<int>(mag);
}

// Returns the length (0 to 8) of the run of decimal digits at p and stores
// its value, reading 8 bytes at once: a digit-at-a-time loop spent 5 cycles
// a byte on its multiply chain, and full 32-bit values have ten digits.
inline int digit_run(const unsigned char *p, unsigned long long &value)
{
    constexpr unsigned long long ones = 0x0101010101010101ull;
    unsigned long long w = load_le64(p);
    // A byte is a digit when its high nibble is 3, before and after adding 6.
    // A carry from a byte above 0xf9 only reaches bytes after it.
    unsigned long long odd =
        ((w & 0xf0 * ones) ^ 0x30 * ones) | (((w + 6 * ones) & 0xf0 * ones) ^ 0x30 * ones);
    int len = odd ? __builtin_ctzll(odd) / 8 : 8;
    if (len == 0) {
        value = 0;
        return 0;
    }
    // Digit values, the first in the top byte used, leading bytes zero.
    unsigned long long d = (w & 0x0f * ones) << (64 - 8 * len);
    d = (d * 2561) >> 8 & 0x00ff00ff00ff00ffull;            // pairs: 10 * hi + lo
    d = (d * 6553601) >> 16 & 0x0000ffff0000ffffull;        // quads: 100 * hi + lo
    value = (d * 42949672960001ull) >> 32 & 0xffffffffull;  // 10000 * hi + lo
    return len;
}

// Reads the common token at p, an optional sign and one to ten digits
// followed by white space, with a value in the signed 32-bit range, without a
// bounds check per byte: the NUL after the data stops every scan.  Returns
// the byte after the token and sets `value`, or returns nullptr for any
// other token, which slow_token() settles.  Parsing was two thirds of the
// run time in a profile of a byte-at-a-time loop.
inline const unsigned char *quick_token(const unsigned char *p, int &value)
{
    bool neg = *p == '-';
    if (neg || *p == '+')
        p++;
    unsigned long long mag;
    int len = digit_run(p, mag);
    if (len == 8) {
        // The ninth and tenth digits, as arithmetic because GCC turns the
        // conditional form into branches, and 9 and 10 digits are a coin
        // toss for values spread over the 32-bit range.  An eleventh digit
        // fails the white-space test below and goes the slow way.
        static constexpr unsigned scale[] = {1, 10, 100};
        unsigned d8 = p[8] - '0';
        unsigned d9 = p[9] - '0';
        unsigned has8 = d8 < 10;
        unsigned has9 = has8 & (d9 < 10);
        mag = mag * scale[has8 + has9] + static_cast<unsigned long long>(d8 & (0u - has8)) * scale[has9] +
              (d9 & (0u - has9));
        len += static_cast<int>(has8 + has9);
    }
    p += len;
    if (len == 0 || !is_space(*p) || mag > max_magnitude(neg))
        return nullptr;
    long long sign = -static_cast<long long>(neg);  // 0 or all ones: negates without a branch
    value = static_cast<int>((static_cast<long long>(mag) ^ sign) - sign);
    return p;
}

// Reads the next integer of the stream, the one in role `r` of pair
// `pair_no` of case `case_no`.  Stops the run with a diagnostic at end of
// input, on a token that is not an optional sign and decimal digits, and on
// a value outside the signed 32-bit range.
int number(role r, unsigned pair_no, unsigned long long case_no)
{
    const unsigned char *p = ibuf + ipos;
    for (;;) {
        while (is_space(*p))
            p++;
        if (p != ibuf + ilen)
            break;
        ipos = ilen;
        if (!refill()) {
            start_found_message(consumed + ipos, false, r, pair_no, case_no);
            eput("end of input");
            exit_with_message();
        }
        p = ibuf + ipos;
    }
    ipos = static_cast<size_t>(p - ibuf);
    tok_at = consumed + ipos;
    int value;
    const unsigned char *end = quick_token(p, value);
    if (end == nullptr)
        return slow_token(r, pair_no, case_no);
    ipos = static_cast<size_t>(end - ibuf);
    return value;
}

// ---------------------------------------------------------------------------
// Driver: the command line, the checks before the first read, the loop over
// the cases, and what follows the closing 0.

// What --help and --version write.  The build defines STACKGEN_VERSION, the
// CMake project's version, and STACKGEN_COPYRIGHT, the copyright line of
// LICENSE.
constexpr char usage[] = "Usage: stackgen < CASES > PROGRAMS\n"
                         "Read cases of integer pairs on standard input and write, for each case, a\n"
                         "program for a small stack machine on standard output.  stackgen reads no\n"
                         "files: give it the cases on standard input.\n"
                         "\n"
                         "  stackgen < cases.txt > programs.txt\n"
                         "\n"
                         "  --help     print this help and exit\n"
                         "  --version  print the version and exit\n"
                         "\n"
                         "Exit status: 0 when the closing 0 was read and all output written, 1 on any\n"
                         "error.  The manual page, man stackgen, is the reference.\n";
constexpr char version[] = "stackgen " STACKGEN_VERSION "\n" STACKGEN_COPYRIGHT "\n"
                           "Licence: MIT.  This is free software, and comes with no warranty.\n";

// Writes text as the whole of the output and exits 0, or 1 when it cannot be
// written.
template <size_t N>
[[noreturn]] void answer(const char (&text)[N])
{
    put(text);
    flush();
    close_output();
    std::exit(0);
}

// Refuses argument i, quoted as a bad token is: escaped, and cut to its
// first and last `half` bytes when longer than `shown`.  One after "--" is
// an operand whatever it looks like, and the line says so.
[[noreturn]] void fail_argument(int i, const char *arg, bool after_dashes)
{
    size_t len = std::strlen(arg);
    for (size_t k = 0; k < len; k++)
        keep_byte(k, static_cast<unsigned char>(arg[k]));
    elen = 0;
    eput("stackgen: argument ");
    eput_num(static_cast<unsigned long long>(i));
    eput(after_dashes ? ": expected no operand after \"--\"" : ": expected --help, --version or no argument");
    eput(" (the cases are read from standard input: see stackgen --help), found ");
    eput_token(len, false);
    exit_with_message();
}

// Before any "--", the first option decides: --help and --version, spelled
// whole (no abbreviation, no "=VALUE"), answer, and any other is refused.
// Without one, the first operand (an argument that is not an option, "-"
// too, or any after "--") is refused.  Returns when there is no argument, or
// one "--" alone.
void check_arguments(int argc, char **argv)
{
    int end = argc;  // where the first "--" is
    for (int i = 1; i < argc && end == argc; i++) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            end = i;
        else if (std::strcmp(arg, "--help") == 0)
            answer(usage);
        else if (std::strcmp(arg, "--version") == 0)
            answer(version);
        else if (arg[0] == '-' && arg[1] != 0)
            fail_argument(i, arg, false);
    }
    for (int i = 1; i < argc; i++)
        if (i != end)
            fail_argument(i, argv[i], i > end);
}

// Marks the guards at the end of obuf and ibuf unaddressable, in the
// sanitizer builds only.
void poison_guards()
{
    ASAN_POISON_MEMORY_REGION(obuf + sizeof obuf - guard, guard);
    ASAN_POISON_MEMORY_REGION(ibuf + sizeof ibuf - guard, guard);
}

// Refuses a regular file that is both standard input and standard output
// (the same device and inode), before anything is read or written: every
// block written would land on input not yet read.  Appending output is safe
// only while input keeps an offset of its own, and a description both ends
// share would move it with every append; flags that differ in O_APPEND are
// the one sign, without kcmp(2), that the descriptions differ.
void refuse_same_file()
{
    struct stat in_st {};
    struct stat out_st {};
    if (fstat(STDIN_FILENO, &in_st) != 0 || fstat(STDOUT_FILENO, &out_st) != 0)
        return;
    if (!S_ISREG(in_st.st_mode) || in_st.st_dev != out_st.st_dev || in_st.st_ino != out_st.st_ino)
        return;
    if ((fcntl(STDOUT_FILENO, F_GETFL) & O_APPEND) != 0 && (fcntl(STDIN_FILENO, F_GETFL) & O_APPEND) == 0)
        return;
    elen = 0;
    eput("stackgen: standard input and standard output are the same file");
    exit_with_message();
}

// Reports a count beyond the tables, at the count's own token.
[[noreturn]] void fail_count(int n, unsigned long long case_no)
{
    start_message_at(tok_at);
    eput("at most ");
    eput_num(capacity);
    eput(" pairs in case ");
    eput_num(case_no);
    eput(", found a count of ");
    eput_num(static_cast<unsigned long long>(n));
    exit_with_message();
}

}  // namespace

// Reads cases until the count 0 and writes one program per case: the match
// blocks in table order, "POP" and "NUM 0", the accumulate blocks in reverse
// order, "END" and an empty line.  All pairs of a case are read before any of
// its text is written, so a bad case leaves only whole programs behind it.
int main(int argc, char **argv)
{
    check_arguments(argc, argv);
    poison_guards();
    refuse_same_file();
    grow_pipe();

    for (unsigned long long case_no = 1;; case_no++) {
        int n = number(role::count, 0, case_no);
        if (n == 0)
            break;
        if (n > capacity)
            fail_count(n, case_no);
        // A negative count is a case without pairs, followed directly by
        // the next count.
        unsigned pairs = n > 0 ? static_cast<unsigned>(n) : 0;
        for (unsigned k = 0; k < pairs; k++) {
            in[k] = number(role::input, k + 1, case_no);
            out[k] = number(role::output, k + 1, case_no);
        }

        for (unsigned k = 0; k < pairs; k++)
            subtract(in[k]);
        put(middle);
        for (unsigned k = pairs; k > 0; k--)
            add(out[k - 1]);
        put(ending);

        if (op - obuf >= out_flush)
            flush_block();
    }
    give_back();
    flush();
    close_output();
    return 0;
}
