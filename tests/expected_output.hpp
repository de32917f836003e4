// Expected program text, built from one literal fixture: the program for the
// single pair (5, 7), written out line by line.  Other programs reuse its
// blocks with the NUM operand swapped, so the literal text lives only here.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace stackgen_test {

inline const std::string program_5_7 = "DUP\nNUM 5\nSUB\nDUP\nMUL\n"
                                       "NUM 1\nADD\nNUM 2\nDIV\n"
                                       "NUM 1\nADD\nNUM 2\nDIV\n"
                                       "NUM 1\nADD\nNUM 2\nDIV\n"
                                       "NUM 1\nADD\nNUM 2\nDIV\n"
                                       "NUM 1\nADD\nNUM 2\nDIV\n"
                                       "NUM 1\nADD\nNUM 2\nDIV\n"
                                       "NUM 1\nADD\nNUM 2\nDIV\n"
                                       "NUM 1\nADD\nNUM 2\nDIV\n"
                                       "NUM 1\nADD\nNUM 2\nDIV\n"
                                       "NUM 1\nADD\nNUM 2\nDIV\n"
                                       "NUM 1\nADD\nNUM 2\nDIV\n"
                                       "NUM 1\nADD\nNUM 2\nDIV\n"
                                       "NUM 1\nSWP\nSUB\nSWP\n"
                                       "POP\nNUM 0\n"
                                       "SWP\nNUM 7\nMUL\nADD\n"
                                       "END\n\n";

using pairs = std::vector<std::pair<long long, long long>>;

// The program for a table of pairs: match blocks in table order, then the
// accumulate blocks in reverse order.
inline std::string program(const pairs &table)
{
    const std::string &f = program_5_7;
    std::size_t match_end = f.find("POP\n");
    std::size_t add_at = f.find("SWP\nNUM 7");
    std::string match_head = f.substr(0, f.find("NUM 5") + 4);
    std::string match_tail = f.substr(f.find("NUM 5") + 5, match_end - f.find("NUM 5") - 5);
    std::string add_head = f.substr(add_at, 8);
    std::string add_tail = f.substr(add_at + 9, f.find("END") - add_at - 9);

    std::string s;
    for (const auto &p : table)
        s += match_head + std::to_string(p.first) + match_tail;
    s += "POP\nNUM 0\n";
    for (auto it = table.rbegin(); it != table.rend(); ++it)
        s += add_head + std::to_string(it->second) + add_tail;
    s += "END\n\n";
    return s;
}

inline const std::string empty_program = "POP\nNUM 0\nEND\n\n";

// What most table rows are written with: the program for (5, 7), the one
// for (3, 30) and (4, 40), and the start of every diagnostic at a position
// ("stackgen: <stdin>:LINE:COLUMN: ...").
inline const std::string &p57 = program_5_7;
inline const std::string two = program({{3, 30}, {4, 40}});
inline const std::string at_stdin = "stackgen: <stdin>:";

inline std::string repeat(const std::string &s, int n)
{
    std::string r;
    for (int i = 0; i < n; i++)
        r += s;
    return r;
}

// A stream of `cases` cases of 11 pairs each, (1, 1) to (11, 11), and the
// closing 0: about 3.4 KB of output a case.
inline std::string full_cases(int cases)
{
    return repeat("11 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 10 10 11 11\n", cases) + "0\n";
}

// What full_cases(cases) must give.
inline std::string full_programs(int cases)
{
    pairs t;
    for (int k = 1; k <= 11; k++)
        t.push_back({k, k});
    return repeat(program(t), cases);
}

}  // namespace stackgen_test
