// Runs generated programs on a small exact-integer stack machine written
// here from the instruction table alone, so the check does not trust the
// emitter: for random tables, every x within 64 of all inputs must give the
// sum of the outputs paired with x (0 when none), with 61n+3 instructions
// and a stack that peaks at n+2.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "run.hpp"

using namespace stackgen_test;

namespace {

// Feeds one stream of random tables to the program under test through run, then cuts the output
// into programs at each END and blank line. For each program, parse turns the text into instr
// records, and execute runs those records once for each x in a window around the table's inputs.
// Both report trouble as text, parse in its return value and execute in outcome.fault, so an empty
// string means success and a failing test prints the reason.
enum class op { num, pop, dup, swp, add, sub, mul, div, end };

// The value matters only for num; parse stores 0 for the other words.
struct instr {
    op code;
    long long value;
};

// Parses one program's lines strictly: known words only, NUM operands in
// canonical signed decimal within 32 bits.  Returns an empty string or why not.
std::string parse(const std::string &text, std::vector<instr> &prog)
{
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t nl = text.find('\n', at);
        if (nl == std::string::npos)
            return "line without line feed";
        std::string l = text.substr(at, nl - at);
        at = nl + 1;
        static const std::pair<const char *, op> words[] = {
            {"POP", op::pop}, {"DUP", op::dup}, {"SWP", op::swp}, {"ADD", op::add},
            {"SUB", op::sub}, {"MUL", op::mul}, {"DIV", op::div}, {"END", op::end}};
        bool found = false;
        for (auto &w : words)
            if (l == w.first) {
                prog.push_back({w.second, 0});
                found = true;
            }
        if (found)
            continue;
        if (l.rfind("NUM ", 0) != 0)
            return "unknown line '" + l + "'";
        std::string v = l.substr(4);
        // For a bare "NUM " v is empty, v[0] reads as the terminating null, and the size test
        // below rejects the line.
        std::size_t d = v[0] == '-' ? 1 : 0;
        // Ten digits at most keep stoll from overflowing. "0" passes, while "-0" and "007" fail
        // the leading zero test.
        if (v.size() == d || v.size() - d > 10 || (v[d] == '0' && v.size() != 1) ||
            v.find_first_not_of("0123456789", d) != std::string::npos)
            return "bad operand '" + l + "'";
        long long n = std::stoll(v);
        // Ten digits can still exceed 32 bits: 2147483648 gets this far and is refused,
        // -2147483648 is accepted.
        if (n < INT_MIN || n > INT_MAX)
            return "operand out of range '" + l + "'";
        prog.push_back({op::num, n});
    }
    return "";
}

struct outcome {
    std::string fault;  // empty when the run was clean
    long long value = 0;
    std::size_t peak = 0;
};

// The stack starts with x alone, and the first fault ends the run with value still 0.
outcome execute(const std::vector<instr> &prog, long long x)
{
    outcome r;
    std::vector<long long> s{x};
    r.peak = 1;
    for (std::size_t pc = 0; pc < prog.size(); pc++) {
        const instr &i = prog[pc];
        if (i.code == op::end) {
            if (pc + 1 != prog.size())
                r.fault = "END before the last line";
            else if (s.size() != 1)
                r.fault = "END with " + std::to_string(s.size()) + " values on the stack";
            else
                r.value = s.back();
            return r;
        }
        // Checking the depth first keeps back and pop_back off an empty vector.
        std::size_t need = i.code == op::num ? 0 : (i.code == op::pop || i.code == op::dup) ? 1 : 2;
        if (s.size() < need) {
            r.fault = "stack underflow at line " + std::to_string(pc + 1);
            return r;
        }
        long long a = 0;
        long long b = 0;
        bool overflow = false;
        switch (i.code) {
        case op::num: s.push_back(i.value); break;
        case op::pop: s.pop_back(); break;
        case op::dup: s.push_back(s.back()); break;
        case op::swp: std::swap(s[s.size() - 1], s[s.size() - 2]); break;
        default:
            // The top is the right operand: NUM 7, NUM 2, DIV gives a = 7, b = 2 and pushes 3.
            b = s.back();
            s.pop_back();
            a = s.back();
            s.pop_back();
            long long c = 0;
            if (i.code == op::add)
                overflow = __builtin_add_overflow(a, b, &c);
            else if (i.code == op::sub)
                overflow = __builtin_sub_overflow(a, b, &c);
            else if (i.code == op::mul)
                overflow = __builtin_mul_overflow(a, b, &c);
            else if (b != 2 || a <= 0) {
                // Only halving a positive number is accepted, where truncating and rounding down
                // agree.
                r.fault = "DIV of " + std::to_string(a) + " by " + std::to_string(b);
                return r;
            } else {
                c = a / b;
            }
            s.push_back(c);
        }
        if (overflow) {
            r.fault = "64-bit overflow at line " + std::to_string(pc + 1);
            return r;
        }
        // Sampling after the instruction is enough, since a binary operation pops two values
        // before it pushes one.
        r.peak = std::max(r.peak, s.size());
    }
    r.fault = "no END";
    return r;
}

TEST(semantics, programs_compute_their_tables)
{
    // The fixed seed repeats the same tables on each run with the same standard library.
    std::mt19937_64 rng(20261215);
    auto pick = [&](long long lo, long long hi) {
        return std::uniform_int_distribution<long long>(lo, hi)(rng);
    };

    struct table {
        std::vector<long long> in, out;
    };
    std::vector<table> tables;
    std::string stream;
    for (int t = 0; t < 300; t++) {
        int n = static_cast<int>(pick(0, 11));
        // Centres anywhere in 32 bits, and a share right at the limits.
        long long c = t % 10 == 0 ? INT_MIN : t % 10 == 1 ? INT_MAX : pick(INT_MIN, INT_MAX);
        table tb;
        for (int k = 0; k < n; k++) {
            // Staying within 8 of the centre makes repeated inputs likely, and clamping at a limit
            // adds more, so sums of several outputs get tested.
            tb.in.push_back(std::clamp<long long>(c + pick(-8, 8), INT_MIN, INT_MAX));
            // Rows 0, 4 and 8 can share an input and sum to -6442450944, beyond 32 bits.
            tb.out.push_back(k % 4 == 0 ? INT_MIN : pick(INT_MIN, INT_MAX));
        }
        // An empty table is written as a negative count, because a plain 0 closes the stream.
        stream += n == 0 ? "-" + std::to_string(pick(1, 5)) : std::to_string(n);
        for (int k = 0; k < n; k++)
            stream += " " + std::to_string(tb.in[k]) + " " + std::to_string(tb.out[k]);
        stream += "\n";
        tables.push_back(tb);
    }
    stream += "0\n";

    result r = run(stream);
    ASSERT_EQ(r.status, 0) << r.err;

    std::size_t at = 0;
    for (std::size_t t = 0; t < tables.size(); t++) {
        const table &tb = tables[t];
        std::size_t n = tb.in.size();
        std::size_t end = r.out.find("END\n\n", at);
        ASSERT_NE(end, std::string::npos) << "program " << t << " missing";
        std::vector<instr> prog;
        // The slice keeps "END\n" for parse; the blank line after it is skipped by the next at.
        std::string why = parse(r.out.substr(at, end + 4 - at), prog);
        at = end + 5;
        ASSERT_EQ(why, "") << "program " << t;
        ASSERT_EQ(prog.size(), 61 * n + 3) << "program " << t;

        long long lo = INT_MIN;
        long long hi = INT_MAX;
        // Intersects the windows of all inputs: 100 and 116 leave 52 to 164. Inputs lie at most 16
        // apart, so the range is never empty.
        for (long long m : tb.in) {
            lo = std::max(lo, m - 64);
            hi = std::min(hi, m + 64);
        }
        // Without inputs the range would still span all 32-bit values, so one random x stands for
        // it.
        if (n == 0)
            lo = hi = pick(INT_MIN, INT_MAX);
        // A 64-bit x can step past INT_MAX and end the loop.
        for (long long x = lo; x <= hi; x++) {
            long long want = 0;
            for (std::size_t k = 0; k < n; k++)
                if (tb.in[k] == x)
                    want += tb.out[k];
            outcome o = execute(prog, x);
            // The fault is checked before the value, as a failed run leaves 0, which can also be a
            // correct answer.
            ASSERT_EQ(o.fault, "") << "program " << t << " x " << x;
            ASSERT_EQ(o.value, want) << "program " << t << " x " << x;
            // An empty table needs no extra room: POP, NUM 0, END never holds more than one value.
            ASSERT_EQ(o.peak, n == 0 ? 1 : n + 2) << "program " << t << " x " << x;
        }
    }
    EXPECT_EQ(at, r.out.size()) << "text after the last program";
}

}  // namespace
