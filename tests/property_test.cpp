// Random streams, valid and then cut or corrupted at a random byte, against
// a plain model of the input rules: stackgen must either exit 0 with exactly
// the model's programs, or exit 1 with the model's programs for the cases
// before the fault and one diagnostic line that points where the model does.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "expected_output.hpp"
#include "run.hpp"

using namespace stackgen_test;

namespace {

struct expectation {
    std::string out;
    int status = 0;
    std::string where;  // "LINE:COLUMN" of the fault, when status is 1
};

bool white(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// What a stream must produce, read token by token as the manual describes.
expectation model(const std::string &s)
{
    expectation e;
    std::size_t at = 0;
    long long line = 1;
    std::size_t line_start = 0;
    std::string where;

    // Next token as a value; false with `where` set at end of input or on a
    // token that is not a decimal integer within 32 bits.
    auto next = [&](long long &v) {
        while (at < s.size() && white(s[at])) {
            if (s[at] == '\n') {
                line++;
                line_start = at + 1;
            }
            at++;
        }
        where = std::to_string(line) + ":" + std::to_string(at - line_start + 1);
        if (at == s.size())
            return false;
        std::size_t start = at;
        while (at < s.size() && !white(s[at]))
            at++;
        std::string t = s.substr(start, at - start);
        std::size_t d = (t[0] == '-' || t[0] == '+') ? 1 : 0;
        if (t.size() == d || t.find_first_not_of("0123456789", d) != std::string::npos)
            return false;
        std::size_t nz = t.find_first_not_of('0', d);
        std::string digits = nz == std::string::npos ? "0" : t.substr(nz);
        if (digits.size() > 10)
            return false;
        long long mag = std::stoll(digits);
        v = t[0] == '-' ? -mag : mag;
        return v >= INT_MIN && v <= INT_MAX;
    };

    for (;;) {
        long long n;
        if (!next(n))
            break;
        if (n == 0)
            return e;
        if (n > 11)
            break;
        pairs t;
        bool ok = true;
        for (long long k = 0; k < n && ok; k++) {
            long long a;
            long long b;
            ok = next(a) && next(b);
            t.push_back({a, b});
        }
        if (!ok)
            break;
        e.out += program(t);
    }
    e.status = 1;
    e.where = where;
    return e;
}

// `cases` random cases, without the closing 0.
std::string some_cases(std::mt19937_64 &rng, int cases)
{
    auto pick = [&](long long lo, long long hi) {
        return std::uniform_int_distribution<long long>(lo, hi)(rng);
    };
    const char *gaps[] = {" ", "\n", "\t", "\r\n", "  ", "\v", "\f"};
    auto gap = [&] { return std::string(gaps[pick(0, 6)]); };
    auto value = [&] {
        switch (pick(0, 3)) {
        case 0: return pick(INT_MIN, INT_MAX);
        case 1: return pick(-100, 100);
        case 2: return pick(0, 1) ? (long long)INT_MIN : (long long)INT_MAX;
        default: return pick(-99999, 99999);
        }
    };
    std::string s;
    for (int c = 0; c < cases; c++) {
        long long n = pick(-2, 11);
        if (n == 0)
            n = -1;
        s += std::to_string(n) + gap();
        for (long long k = 0; k < n; k++)
            s += std::to_string(value()) + gap() + std::to_string(value()) + gap();
    }
    return s;
}

std::string valid_stream(std::mt19937_64 &rng)
{
    std::string s = some_cases(rng, std::uniform_int_distribution<int>(0, 6)(rng));
    return s + "0" + (std::uniform_int_distribution<int>(0, 1)(rng) ? "\n" : "");
}

// Cuts the stream, or puts a byte over, before or instead of one of its own.
std::string corrupt(std::string s, std::mt19937_64 &rng)
{
    static const char bytes[] = {' ', '\n', '\t', '\r', '\v', '\f',   '0', '1',
                                 '9', '-',  '+',  'x',  '\0', '\xff', '.'};
    std::size_t at = std::uniform_int_distribution<std::size_t>(0, s.size())(rng);
    char b = bytes[std::uniform_int_distribution<int>(0, sizeof bytes - 1)(rng)];
    switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
    case 0: return s.substr(0, at);
    case 1: return s.insert(at, 1, b);
    case 2: return at < s.size() ? s.replace(at, 1, 1, b) : s + b;
    default: return s.erase(at, std::min<std::size_t>(s.size() - at, 3));
    }
}

void check(const std::string &in, const std::string &label)
{
    expectation want = model(in);
    result got = run(in);
    SCOPED_TRACE(label + " stream: " + testing::PrintToString(in));
    ASSERT_FALSE(got.timed_out);
    ASSERT_EQ(got.signal, 0);
    EXPECT_EQ(got.status, want.status);
    EXPECT_TRUE(same_bytes(got.out, want.out));
    if (want.status == 0) {
        EXPECT_EQ(got.err, "");
        return;
    }
    std::string prefix = "stackgen: <stdin>:" + want.where + ": expected ";
    EXPECT_EQ(got.err.rfind(prefix, 0), 0u) << got.err;
    EXPECT_EQ(std::count(got.err.begin(), got.err.end(), '\n'), 1) << got.err;
    EXPECT_EQ(got.err.back(), '\n');
}

TEST(properties, valid_streams_give_exactly_their_programs)
{
    std::mt19937_64 rng(1);
    for (int i = 0; i < 300; i++) {
        std::string s = valid_stream(rng);
        ASSERT_EQ(model(s).status, 0);
        ASSERT_NO_FATAL_FAILURE(check(s, "valid"));
    }
}

// The 1,500 streams come from one seed, and each of three shards runs every
// third of them, so that ctest spreads them over the cores: under qemu-user
// or the sanitizers a run costs 50 to 70 ms, and this test was the last to end.
// Every third stream is corrupted twice; that is part of what the seed's
// streams are, and stays so whatever the number of shards.
class corrupted : public testing::TestWithParam<int> {};
constexpr int shards = 3;
constexpr int twice_every = 3;

TEST_P(corrupted, streams_fail_cleanly_after_whole_programs)
{
    std::mt19937_64 rng(2);
    for (int i = 0; i < 1500; i++) {
        std::string s = corrupt(valid_stream(rng), rng);
        if (i % twice_every == 0)
            s = corrupt(s, rng);
        if (i % shards == GetParam()) {
            ASSERT_NO_FATAL_FAILURE(check(s, "corrupted"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(properties, corrupted, testing::Range(0, shards));

// A cross-built stackgen run under an emulator must give the native build's
// bytes, diagnostics and exit status: a few thousand random cases in one
// stream, and a few hundred cut or corrupted streams.
TEST(properties, emulated_build_matches_the_native_one)
{
    if (!emulated())
        GTEST_SKIP() << "the build under test is the native one";
    std::mt19937_64 rng(3);
    std::vector<std::string> streams = {some_cases(rng, 4000) + "0\n"};
    for (int i = 0; i < 200; i++)
        streams.push_back(corrupt(valid_stream(rng), rng));
    options native;
    native.native = true;
    for (const std::string &in : streams) {
        result want = run(in, native);
        result got = run(in);
        SCOPED_TRACE("stream of " + std::to_string(in.size()) + " bytes");
        if (&in == &streams.front()) {
            ASSERT_EQ(want.status, 0) << want.err;
        }
        EXPECT_TRUE(same_bytes(got.out, want.out));
        EXPECT_EQ(got.err, want.err);
        EXPECT_EQ(got.status, want.status);
    }
}

}  // namespace
