// Whole-program tables: each row is a standard input, the exact standard
// output and standard error it must give, and the exit status.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "expected_output.hpp"
#include "run.hpp"

namespace stackgen_test {

// A whole run: standard input, then the exact standard output, exit status
// and standard error it must give.  A row that succeeds names no status and
// no message.
struct row {
    const char *name;
    text in;
    text out;
    int status = 0;
    std::string err = "";
};

// A run with command-line arguments, its standard input the file "1 5 7 0"
// (or the directory `in_path`), and what it must give.  `reads` says that it
// reads its input: every other row must leave the file's offset at 0.  It is
// started with `argv0` as its argv[0], when given, and under the shim set by
// `shim`, when given.
struct arguments_row {
    const char *name;
    std::vector<std::string> args;
    std::string out;
    int status = 0;
    std::string err = "";
    sink where = sink::file;
    const char *in_path = nullptr;
    bool reads = false;
    std::string argv0 = "";
    std::vector<std::string> shim = {};
};

}  // namespace stackgen_test

using namespace stackgen_test;

namespace {

const std::string three = program({{101, 1001}, {102, 1002}, {103, 1003}});
const std::string five_thousand(5000, '7');

// Both tables, the well-formed streams and the faults, are run alike.
class streams : public testing::TestWithParam<row> {};

TEST_P(streams, give_the_exact_output_message_and_status)
{
    const row &r = GetParam();
    result got = run(r.in.get());
    EXPECT_TRUE(same_bytes(got.out, r.out.get()));
    EXPECT_EQ(got.err, r.err);
    EXPECT_EQ(got.status, r.status);
}

// ---------------------------------------------------------------------------
// Streams that are well formed: layout and spelling.

pairs eleven()
{
    pairs t;
    for (int k = 0; k < 11; k++)
        t.push_back({k * 3 - 15, 100 - k});
    return t;
}

std::string eleven_in()
{
    std::string s = "11";
    for (auto &p : eleven())
        s += " " + std::to_string(p.first) + " " + std::to_string(p.second);
    return s + " 0";
}

// Tables keep one row a line; clang-format would pack short rows together.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    layout, streams,
    testing::Values(
        row{"only_zero", "0", ""},
        row{"one_pair_5_7", "1 5 7 0", p57},
        row{"two_pairs", "2 3 30 4 40 0", two},
        row{"two_cases", "1 5 7 2 3 30 4 40 0\n", p57 + two},
        row{"negative_count_is_empty_case", "-1 0", empty_program},
        row{"most_negative_count", "-2147483648 0", empty_program},
        row{"negative_count_consumes_nothing", "-3 1 5 7 0", empty_program + p57},
        row{"eleven_pairs", eleven_in(), program(eleven())},
        row{"shorter_case_after_longer_has_no_stale_pairs", "3 101 1001 102 1002 103 1003 2 3 30 4 40 0",
            three + two},
        row{"negative_values", "1 -5 -7 0", program({{-5, -7}})},
        row{"extreme_values", "2 -2147483648 2147483647 2147483647 -2147483648 0",
            program({{-2147483648LL, 2147483647}, {2147483647, -2147483648LL}})},
        row{"duplicates_kept", "2 5 7 5 8 0", program({{5, 7}, {5, 8}})},
        row{"zero_values", "1 0 0 0", program({{0, 0}})},
        // Spellings of the same stream.
        row{"one_integer_per_line", "2\n3\n30\n4\n40\n0\n", two},
        row{"crlf_line_ends", "2\r\n3 30\r\n4 40\r\n0\r\n", two},
        row{"tabs_vertical_tabs_form_feeds", "\t2\v3\f30\r4\t\t40 \n0", two},
        row{"signs_and_leading_zeros", "+2 +003 0030 4 +40 -0", two},
        row{"leading_zeros_at_the_limits", "1 -0002147483648 +0002147483647 00",
            program({{-2147483648LL, 2147483647}})},
        // Nothing after the terminating count is read.
        row{"garbage_after_zero_is_not_read", "1 5 7 0 x 99999999999 12abc", p57},
        row{"no_line_feed_after_zero", "0", ""},
        // Input is read in 64 KiB blocks; tokens that straddle one.
        row{"count_across_a_block_boundary", std::string(65532, ' ') + "-1234567 0", empty_program},
        row{"pairs_across_block_boundaries", std::string(65530, '\n') + "1 -1234567890 1234567890\n0",
            program({{-1234567890, 1234567890}})},
        // Ten digits with leading zeros take the fast path's ninth and tenth
        // digit steps; longer runs of zeros go the slow way and are read on.
        row{"ten_digits_with_leading_zeros", "1 0000000123 -0000000005 0000000000",
            program({{123, -5}})},
        row{"nine_digits_with_leading_zeros", "1 000000012 +000000001 0", program({{12, 1}})},
        row{"long_run_of_leading_zeros", "1 " + std::string(40, '0') + "5 -" + std::string(5000, '0') + "7 0",
            program({{5, -7}})},
        // One byte longer than a diagnostic would quote whole.
        row{"in_range_token_one_byte_over_the_cut", "1 " + std::string(23, '0') + "2147483647 5 0",
            program({{2147483647, 5}})}),
    row_name);
// clang-format on

TEST(layout_sizes, line_counts_and_bytes)
{
    result one = run("1 5 7 0");
    EXPECT_EQ(one.out.size(), 313u);
    EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 65);

    result big = run(eleven_in());
    // 674 instruction lines and the empty line.
    EXPECT_EQ(std::count(big.out.begin(), big.out.end(), '\n'), 675);
}

// Every digit count, both signs, and the powers of two and ten on either
// side, spelled as std::to_string spells them.
TEST(layout_numbers, values_at_every_digit_boundary)
{
    std::vector<long long> values = {0, 2147483647, -2147483648LL};
    for (long long p = 1; p <= 1000000000; p *= 10)
        for (long long v : {p - 1, p, p + 1})
            values.insert(values.end(), {v, -v});
    for (int b = 0; b < 31; b++)
        for (long long v : {(1LL << b) - 1, 1LL << b, (1LL << b) + 1})
            values.insert(values.end(), {v, -v});
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; i++)
        values.push_back(static_cast<int>(rng()));

    std::string in;
    std::string want;
    for (std::size_t at = 0; at + 1 < values.size(); at += 2) {
        pairs t = {{values[at], values[at + 1]}};
        in += "1 " + std::to_string(values[at]) + " " + std::to_string(values[at + 1]) + "\n";
        want += program(t);
    }
    result r = run(in + "0\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(same_bytes(r.out, want));
}

TEST(layout_order, match_blocks_in_table_order_accumulate_in_reverse)
{
    result r = run("3 101 1001 102 1002 103 1003 0");
    std::vector<std::string> operands;
    std::size_t at = 0;
    while ((at = r.out.find("NUM ", at)) != std::string::npos) {
        std::size_t end = r.out.find('\n', at);
        std::string v = r.out.substr(at + 4, end - at - 4);
        if (v.size() > 1)
            operands.push_back(v);
        at = end;
    }
    std::vector<std::string> want = {"101", "102", "103", "1003", "1002", "1001"};
    EXPECT_EQ(operands, want);
}

// ---------------------------------------------------------------------------
// Streams that are not: one diagnostic, exit 1, only earlier cases written.

// Tables keep one row a line; clang-format would pack short rows together.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    faults, streams,
    testing::Values(
        // End of input before the terminating 0.
        row{"empty_input", "", "", 1,
            at_stdin + "1:1: expected an integer for the count of case 1, found end of input\n"},
        row{"only_white_space", " \n\t", "", 1,
            at_stdin + "2:2: expected an integer for the count of case 1, found end of input\n"},
        row{"ends_between_cases", "1 5 7\n", p57, 1,
            at_stdin + "2:1: expected an integer for the count of case 2, found end of input\n"},
        row{"ends_after_a_count", "1 5 7 2", p57, 1,
            at_stdin + "1:8: expected an integer for the input of pair 1 of case 2, found end of input\n"},
        row{"ends_inside_a_pair", "1 5 7 2 3 30 4", p57, 1,
            at_stdin + "1:15: expected an integer for the output of pair 2 of case 2, found end of input\n"},
        // Counts beyond the tables.
        row{"count_12", "1 5 7\n12 1 2", p57, 1,
            at_stdin + "2:1: expected at most 11 pairs in case 2, found a count of 12\n"},
        row{"count_int_max", "2147483647", "", 1,
            at_stdin + "1:1: expected at most 11 pairs in case 1, found a count of 2147483647\n"},
        // Tokens that are not integers.
        row{"letter", "x", "", 1, at_stdin + "1:1: expected an integer for the count of case 1, found \"x\"\n"},
        row{"digits_then_letters", "1 5 7 1 12abc 3", p57, 1,
            at_stdin + "1:9: expected an integer for the input of pair 1 of case 2, found \"12abc\"\n"},
        row{"hex", "0x10", "", 1, at_stdin + "1:1: expected an integer for the count of case 1, found \"0x10\"\n"},
        row{"lone_minus", "1 5 -", "", 1,
            at_stdin + "1:5: expected an integer for the output of pair 1 of case 1, found \"-\"\n"},
        row{"lone_plus", "+", "", 1, at_stdin + "1:1: expected an integer for the count of case 1, found \"+\"\n"},
        row{"sign_glued_to_number", "2 1-2 3 4", "", 1,
            at_stdin + "1:3: expected an integer for the input of pair 1 of case 1, found \"1-2\"\n"},
        row{"two_signs", "--1", "", 1,
            at_stdin + "1:1: expected an integer for the count of case 1, found \"--1\"\n"},
        row{"decimal_point", "1 1.5 2", "", 1,
            at_stdin + "1:3: expected an integer for the input of pair 1 of case 1, found \"1.5\"\n"},
        row{"arabic_indic_digit", "1 \xd9\xa1 2", "", 1,
            at_stdin + "1:3: expected an integer for the input of pair 1 of case 1, found \"\\xd9\\xa1\"\n"},
        row{"fullwidth_digit", "\xef\xbc\x91", "", 1,
            at_stdin + "1:1: expected an integer for the count of case 1, found \"\\xef\\xbc\\x91\"\n"},
        row{"nul_byte", std::string("1 5 7\n1 2\0 3", 12), p57, 1,
            at_stdin + "2:3: expected an integer for the input of pair 1 of case 2, found \"2\\x00\"\n"},
        row{"quote_and_backslash", "1 \"\\", "", 1,
            at_stdin + "1:3: expected an integer for the input of pair 1 of case 1, found \"\\\"\\\\\"\n"},
        row{"long_bad_token_cut", repeat("ab", 50), "", 1,
            at_stdin + "1:1: expected an integer for the count of case 1, found "
                "\"abababababababababababababababab\"...\n"},
        // Integers outside the signed 32-bit range.
        row{"int_max_plus_one", "1 2147483648 0", "", 1,
            at_stdin + "1:3: expected an integer from -2147483648 to 2147483647 for the input of pair 1 of case 1, "
                "found \"2147483648\"\n"},
        row{"int_min_minus_one", "1 5 -2147483649", "", 1,
            at_stdin + "1:5: expected an integer from -2147483648 to 2147483647 for the output of pair 1 of case 1, "
                "found \"-2147483649\"\n"},
        row{"wraps_64_bits", "18446744073709551617", "", 1,
            at_stdin + "1:1: expected an integer from -2147483648 to 2147483647 for the count of case 1, "
                "found \"18446744073709551617\"\n"},
        row{"five_thousand_digits", "1 5 7\r\n\t" + five_thousand + " 1", p57, 1,
            at_stdin + "2:2: expected an integer from -2147483648 to 2147483647 for the count of case 2, found "
                "\"77777777777777777777777777777777\"...\n"},
        // Positions stay right past the first 64 KiB block.
        row{"fault_after_many_blocks", [] { return repeat("1 5 7\n", 20000) + "\t x"; }, [] { return repeat(p57, 20000); }, 1,
            at_stdin + "20001:3: expected an integer for the count of case 20001, found \"x\"\n"},
        row{"bad_token_across_a_block_boundary", std::string(65530, '\n') + "  1 123456789x", "", 1,
            at_stdin + "65531:5: expected an integer for the input of pair 1 of case 1, found \"123456789x\"\n"},
        row{"end_of_input_after_many_blocks", std::string(70000, '\n') + "  1 5", "", 1,
            at_stdin + "70001:6: expected an integer for the output of pair 1 of case 1, found end of input\n"},
        row{"digits_then_letter_then_endless_digits", "1 " + std::string(20, '7') + "x" + five_thousand, "", 1,
            at_stdin + "1:3: expected an integer for the input of pair 1 of case 1, found "
                "\"77777777777777777777x77777777777\"...\n"},
        // Once the digits are past the range and past what the message
        // shows, nothing after them can make the token valid.
        row{"digits_past_the_range_then_letter", "1 " + five_thousand + "x", "", 1,
            at_stdin + "1:3: expected an integer from -2147483648 to 2147483647 for the input of pair 1 of case 1, "
                "found \"77777777777777777777777777777777\"...\n"},
        // Past what the message shows, a magnitude that reaches the limit
        // of its sign exactly is still read on: one more digit takes it out
        // of range, and the digit must not be left for the next integer.
        // A token longer than the cut shows its first and last 16 bytes,
        // so the digits that leave the range are in the message.
        row{"long_token_reaching_int_min_then_a_digit", "1 5 -" + std::string(30, '0') + "21474836480 0", "", 1,
            at_stdin + "1:5: expected an integer from -2147483648 to 2147483647 for the output of pair 1 of case 1, "
                "found \"-000000000000000\"...\"0000021474836480\"...\n"},
        row{"long_token_reaching_int_max_then_a_digit", "1 +" + std::string(30, '0') + "21474836470 5 0", "", 1,
            at_stdin + "1:3: expected an integer from -2147483648 to 2147483647 for the input of pair 1 of case 1, "
                "found \"+000000000000000\"...\"0000021474836470\"...\n"},
        row{"long_negative_token_reaching_int_max_then_a_digit", "1 5 -" + std::string(30, '0') + "21474836470 0", "", 1,
            at_stdin + "1:5: expected an integer from -2147483648 to 2147483647 for the output of pair 1 of case 1, "
                "found \"-000000000000000\"...\"0000021474836470\"...\n"},
        // A positive magnitude of 2^31 is past its own sign's limit: the
        // token stops there, and the digit after it is not read.
        row{"long_positive_token_stops_at_two_to_the_31", std::string(31, '0') + "21474836480 0", "", 1,
            at_stdin + "1:1: expected an integer from -2147483648 to 2147483647 for the count of case 1, "
                "found \"0000000000000000\"...\"0000002147483648\"...\n"},
        row{"positive_two_to_the_31_as_the_32nd_byte_then_a_letter", std::string(22, '0') + "2147483648x\n0\n", "", 1,
            at_stdin + "1:1: expected an integer from -2147483648 to 2147483647 for the count of case 1, "
                "found \"" + std::string(22, '0') + "2147483648\"...\n"},
        row{"negative_two_to_the_31_as_the_32nd_byte_then_a_letter", "-" + std::string(21, '0') + "2147483648x\n0\n", "", 1,
            at_stdin + "1:1: expected an integer for the count of case 1, "
                "found \"-000000000000000\"...\"000002147483648x\"...\n"},
        row{"leading_zeros_then_too_many_digits", "1 " + std::string(40, '0') + "2147483648", "", 1,
            at_stdin + "1:3: expected an integer from -2147483648 to 2147483647 for the input of pair 1 of case 1, "
                "found \"0000000000000000\"...\"0000002147483648\"...\n"},
        // A cut token must still show its fault: a sign and zeros before a
        // value just out of range, a letter after a hundred zeros.
        row{"sign_and_zeros_before_two_to_the_31", "1 5 +" + std::string(40, '0') + "2147483648 0", "", 1,
            at_stdin + "1:5: expected an integer from -2147483648 to 2147483647 for the output of pair 1 of case 1, "
                "found \"+000000000000000\"...\"0000002147483648\"...\n"},
        row{"letter_after_a_hundred_zeros", "1 5 " + std::string(100, '0') + "x 0", "", 1,
            at_stdin + "1:5: expected an integer for the output of pair 1 of case 1, "
                "found \"0000000000000000\"...\"000000000000000x\"...\n"},
        // The letter as the 17th byte, the first one past the first half,
        // of a token that goes on: reading stops with it in view.
        row{"letter_as_the_seventeenth_byte_of_an_endless_token", std::string(16, '0') + "x" + five_thousand, "", 1,
            at_stdin + "1:1: expected an integer for the count of case 1, "
                "found \"0000000000000000x777777777777777\"...\n"},
        row{"letter_after_forty_zeros_then_endless_digits", std::string(40, '0') + "x" + five_thousand, "", 1,
            at_stdin + "1:1: expected an integer for the count of case 1, "
                "found \"0000000000000000\"...\"000000000000000x\"...\n"},
        // One byte over the cut, out of range: quoted as its two halves.
        row{"out_of_range_token_one_byte_over_the_cut", "1 " + std::string(23, '0') + "2147483648 5 0", "", 1,
            at_stdin + "1:3: expected an integer from -2147483648 to 2147483647 for the input of pair 1 of case 1, "
                "found \"0000000000000000\"...\"0000002147483648\"...\n"},
        // Bytes right next to the accepted ranges: ':' follows '9', '/'
        // precedes '0', 0x0e follows carriage return and 0x08 precedes tab.
        // Inside and at the end of tokens whose digits end at each step of
        // the fast path (up to 8 at once, then the 9th and 10th).
        row{"colon_after_one_digit", "1:", "", 1, at_stdin + "1:1: expected an integer for the count of case 1, found \"1:\"\n"},
        row{"colon_after_eight_digits", "1 5 7 12345678: 0", p57, 1,
            at_stdin + "1:7: expected an integer for the count of case 2, found \"12345678:\"\n"},
        row{"colon_after_nine_digits", "123456789:", "", 1,
            at_stdin + "1:1: expected an integer for the count of case 1, found \"123456789:\"\n"},
        row{"colon_after_ten_digits", "1 1234567890: 0", "", 1,
            at_stdin + "1:3: expected an integer for the input of pair 1 of case 1, found \"1234567890:\"\n"},
        row{"colon_inside_eight_digits", "1 5 1234:678", "", 1,
            at_stdin + "1:5: expected an integer for the output of pair 1 of case 1, found \"1234:678\"\n"},
        row{"colon_as_ninth_byte_of_ten", "1 12345678:0", "", 1,
            at_stdin + "1:3: expected an integer for the input of pair 1 of case 1, found \"12345678:0\"\n"},
        row{"colon_as_tenth_byte_of_eleven", "1 123456789:0", "", 1,
            at_stdin + "1:3: expected an integer for the input of pair 1 of case 1, found \"123456789:0\"\n"},
        // The same bytes followed by a blank, so that only the fast path's
        // own digit test can catch them: each of ':' to '?' (the bytes that
        // share the digits' high nibble) inside the first eight bytes, and
        // ':' and '/' as the ninth and tenth.
        row{"colon_inside_eight_digits_then_blank", "1 5 12:4 0", "", 1,
            at_stdin + "1:5: expected an integer for the output of pair 1 of case 1, found \"12:4\"\n"},
        row{"semicolon_first_then_blank", "1 ;5 7 0", "", 1,
            at_stdin + "1:3: expected an integer for the input of pair 1 of case 1, found \";5\"\n"},
        row{"less_than_fifth_then_blank", "1 1234<67 7 0", "", 1,
            at_stdin + "1:3: expected an integer for the input of pair 1 of case 1, found \"1234<67\"\n"},
        row{"equals_eighth_then_blank", "1 5 -1234567= 0", "", 1,
            at_stdin + "1:5: expected an integer for the output of pair 1 of case 1, found \"-1234567=\"\n"},
        row{"greater_than_second_then_blank", "1>\n5 7 0", "", 1,
            at_stdin + "1:1: expected an integer for the count of case 1, found \"1>\"\n"},
        row{"question_mark_seventh_then_blank", "1 5 7 123456? 0", p57, 1,
            at_stdin + "1:7: expected an integer for the count of case 2, found \"123456?\"\n"},
        row{"colon_as_tenth_byte_then_blank", "1 5 123456789: 0", "", 1,
            at_stdin + "1:5: expected an integer for the output of pair 1 of case 1, found \"123456789:\"\n"},
        row{"slash_as_ninth_byte_then_blank", "1 12345678/ 7 0", "", 1,
            at_stdin + "1:3: expected an integer for the input of pair 1 of case 1, found \"12345678/\"\n"},
        row{"slash_as_tenth_byte_then_blank", "1 5 -123456789/\t0", "", 1,
            at_stdin + "1:5: expected an integer for the output of pair 1 of case 1, found \"-123456789/\"\n"},
        row{"slash_before_digits", "/1", "", 1, at_stdin + "1:1: expected an integer for the count of case 1, found \"/1\"\n"},
        row{"slash_after_nine_digits", "123456789/", "", 1,
            at_stdin + "1:1: expected an integer for the count of case 1, found \"123456789/\"\n"},
        row{"shift_out_after_eight_digits", "12345678\x0e 0", "", 1,
            at_stdin + "1:1: expected an integer for the count of case 1, found \"12345678\\x0e\"\n"},
        row{"shift_out_after_ten_digits", "1 -1234567890\x0e", "", 1,
            at_stdin + "1:3: expected an integer for the input of pair 1 of case 1, found \"-1234567890\\x0e\"\n"},
        row{"shift_out_between_integers", "1\x0e" "5 7 0", "", 1,
            at_stdin + "1:1: expected an integer for the count of case 1, found \"1\\x0e" "5\"\n"},
        row{"backspace_after_nine_digits", "1 5 7 123456789\x08", p57, 1,
            at_stdin + "1:7: expected an integer for the count of case 2, found \"123456789\\x08\"\n"},
        row{"shift_out_alone", "1 5\x0e", "", 1,
            at_stdin + "1:3: expected an integer for the input of pair 1 of case 1, found \"5\\x0e\"\n"},
        row{"del_in_a_shown_token", "1 5 7\x7f", "", 1,
            at_stdin + "1:5: expected an integer for the output of pair 1 of case 1, found \"7\\x7f\"\n"},
        // The same bytes where a token is split across two 64 KiB reads.
        row{"colon_first_in_the_next_block", std::string(65532, ' ') + "1234:", "", 1,
            at_stdin + "1:65533: expected an integer for the count of case 1, found \"1234:\"\n"},
        row{"shift_out_first_in_the_next_block", std::string(65531, '\n') + "12345\x0e", "", 1,
            at_stdin + "65532:1: expected an integer for the count of case 1, found \"12345\\x0e\"\n"},
        row{"colon_after_eight_digits_across_blocks", std::string(65530, ' ') + "12345678:", "", 1,
            at_stdin + "1:65531: expected an integer for the count of case 1, found \"12345678:\"\n"},
        // The cut is at 32 bytes: a token of exactly 32 is shown whole, and
        // reading stops there, so "..." follows even at the end of input.
        row{"bad_token_of_31_bytes", std::string(30, 'y') + "z", "", 1,
            at_stdin + "1:1: expected an integer for the count of case 1, found \"" + std::string(30, 'y') + "z\"\n"},
        row{"bad_token_of_32_bytes", std::string(31, 'y') + "z", "", 1,
            at_stdin + "1:1: expected an integer for the count of case 1, found \"" + std::string(31, 'y') + "z\"...\n"},
        row{"bad_token_of_33_bytes", std::string(32, 'y') + "z", "", 1,
            at_stdin + "1:1: expected an integer for the count of case 1, found \"" + std::string(32, 'y') + "\"...\n"},
        row{"escaped_bytes_do_not_shorten_the_cut", std::string(32, '\x7f') + "x", "", 1,
            at_stdin + "1:1: expected an integer for the count of case 1, found \"" + repeat("\\x7f", 32) + "\"...\n"}),
    row_name);
// clang-format on

// ---------------------------------------------------------------------------
// Arguments: --help and --version answer without reading; anything else is
// refused, naming it, as coreutils' tools that take no operand do.

const std::string usage = "Usage: stackgen < CASES > PROGRAMS\n"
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
const std::string version = "stackgen " STACKGEN_VERSION "\n" STACKGEN_COPYRIGHT "\n"
                            "Licence: MIT.  This is free software, and comes with no warranty.\n";
const std::string full = "stackgen: write error: No space left on device\n";

// The line that refuses argument i, which it quotes as `quoted`; one after
// "--" is refused as an operand.
std::string refused(int i, const std::string &quoted, bool after_dashes = false)
{
    return "stackgen: argument " + std::to_string(i) + ": expected " +
           (after_dashes ? "no operand after \"--\"" : "--help, --version or no argument") +
           " (the cases are read from standard input: see stackgen --help), found \"" + quoted + "\"\n";
}

class arguments : public testing::TestWithParam<arguments_row> {};

TEST_P(arguments, give_the_exact_output_message_and_status)
{
    const arguments_row &r = GetParam();
    if (!r.shim.empty() && !have_shim())
        GTEST_SKIP() << "no shim was built for the emulated architecture";
    int in = r.in_path != nullptr ? open(r.in_path, O_RDONLY | O_CLOEXEC) : input_file("1 5 7 0");
    ASSERT_GE(in, 0);
    options o = r.shim.empty() ? options{} : shimmed(r.shim);
    o.args = r.args;
    o.argv0 = r.argv0;
    o.where = r.where;
    result got = run_fd(in, o);
    EXPECT_EQ(got.out, r.out);
    EXPECT_EQ(got.err, r.err);
    EXPECT_EQ(got.status, r.status);
    if (r.in_path == nullptr) {
        EXPECT_EQ(lseek(in, 0, SEEK_CUR), r.reads ? 7 : 0) << "the offset stackgen left its input at";
    }
    close(in);
}

// Tables keep one row a line; clang-format would pack short rows together.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    command_line, arguments,
    testing::Values(
        arguments_row{"help", {"--help"}, usage},
        arguments_row{"version", {"--version"}, version},
        // Options come before operands, and the first option decides.
        arguments_row{"help_after_an_operand", {"cases.txt", "--help"}, usage},
        arguments_row{"help_then_version", {"--help", "--version"}, usage},
        arguments_row{"version_then_an_unknown_option", {"--version", "--bogus"}, version},
        arguments_row{"unknown_option", {"--bogus"}, "", 1, refused(1, "--bogus")},
        arguments_row{"unknown_option_before_help", {"--bogus", "--help"}, "", 1, refused(1, "--bogus")},
        arguments_row{"unknown_option_after_an_operand", {"cases.txt", "-v"}, "", 1, refused(2, "-v")},
        arguments_row{"short_h", {"-h"}, "", 1, refused(1, "-h")},
        arguments_row{"help_with_a_value", {"--help=all"}, "", 1, refused(1, "--help=all")},
        arguments_row{"version_with_a_value", {"--version=x"}, "", 1, refused(1, "--version=x")},
        arguments_row{"help_abbreviated", {"--hel"}, "", 1, refused(1, "--hel")},
        arguments_row{"version_abbreviated", {"--vers"}, "", 1, refused(1, "--vers")},
        arguments_row{"operand", {"cases.txt"}, "", 1, refused(1, "cases.txt")},
        arguments_row{"second_operand", {"a", "b"}, "", 1, refused(1, "a")},
        arguments_row{"dash", {"-"}, "", 1, refused(1, "-")},
        arguments_row{"dash_is_an_operand", {"-", "--help"}, usage},
        arguments_row{"empty_argument", {""}, "", 1, refused(1, "")},
        // "--" ends the options: alone it changes nothing, and what follows
        // it is an operand.
        arguments_row{"double_dash_alone_reads_standard_input", {"--"}, p57, 0, "", sink::file, nullptr, true},
        arguments_row{"help_after_double_dash", {"--", "--help"}, "", 1, refused(2, "--help", true)},
        arguments_row{"second_double_dash", {"--", "--"}, "", 1, refused(2, "--", true)},
        arguments_row{"operand_after_double_dash", {"--", "cases.txt"}, "", 1, refused(2, "cases.txt", true)},
        arguments_row{"operand_before_double_dash", {"cases.txt", "--"}, "", 1, refused(1, "cases.txt")},
        // argv[0] is the program's name, never an argument.
        arguments_row{"argv0_that_reads_as_help", {}, p57, 0, "", sink::file, nullptr, true, "--help"},
        arguments_row{"argv0_that_reads_as_an_option", {}, p57, 0, "", sink::file, nullptr, true, "-x"},
        // Quoted as a bad token is: escaped, and cut to its first and last
        // 16 bytes past 32.
        arguments_row{"non_printable_bytes", {"a\x01\xff\"\\\tb"}, "", 1, refused(1, "a\\x01\\xff\\\"\\\\\\x09b")},
        arguments_row{"argument_of_32_bytes_whole", {std::string(31, 'y') + "z"}, "", 1, refused(1, std::string(31, 'y') + "z")},
        arguments_row{"argument_of_33_bytes_cut", {std::string(32, 'y') + "z"}, "", 1,
            refused(1, std::string(16, 'y') + "\"...\"" + std::string(15, 'y') + "z")},
        arguments_row{"argument_of_300_bytes", {std::string(150, 'a') + std::string(149, 'b') + "c"}, "", 1,
            refused(1, std::string(16, 'a') + "\"...\"" + std::string(15, 'b') + "c")},
        // The answer is checked as every output is.
        arguments_row{"help_into_a_full_device", {"--help"}, "", 1, full, sink::dev_full},
        arguments_row{"version_into_a_full_device", {"--version"}, "", 1, full, sink::dev_full},
        arguments_row{"help_whose_close_fails", {"--help"}, usage, 1, "stackgen: write error: Input/output error\n",
            sink::file, nullptr, false, "", {"SHIM_CLOSE_EIO=1"}},
        // The arguments are looked at before anything is read.
        arguments_row{"help_with_a_directory_on_stdin", {"--help"}, usage, 0, "", sink::file, "/"},
        arguments_row{"help_when_input_and_output_are_one_file", {"--help"}, usage, 0, "", sink::input_file},
        arguments_row{"operand_with_a_directory_on_stdin", {"cases.txt"}, "", 1, refused(1, "cases.txt"), sink::file, "/"}),
    row_name);
// clang-format on

// ---------------------------------------------------------------------------
// Failures outside the input.

TEST(write_failure, full_device_ends_with_status_1_without_hanging)
{
    // Enough output for several full buffers, then a small stream too.
    for (const std::string &in : {full_cases(4000), std::string("1 5 7 0")}) {
        result r = run(in, {sink::dev_full, 10});
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "stackgen: write error: No space left on device\n");
    }
}

// A closed standard output fails the first write; a run that writes nothing
// into it (`echo 0 | stackgen >&-`) loses nothing and succeeds.
TEST(write_failure, closed_stdout)
{
    struct closed_case {
        std::string in;
        int status;
        std::string err;
    };
    for (const closed_case &c :
         {closed_case{"1 5 7 0", 1, "stackgen: write error: Bad file descriptor\n"},
          closed_case{"-1 0", 1, "stackgen: write error: Bad file descriptor\n"}, closed_case{"0", 0, ""}}) {
        result r = run(c.in, {sink::closed, 10});
        EXPECT_EQ(r.status, c.status) << c.in;
        EXPECT_EQ(r.err, c.err) << c.in;
    }
}

TEST(write_failure, input_fault_after_write_failure_reports_the_write)
{
    result r = run("1 5 7 x", {sink::dev_full, 10});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "stackgen: write error: No space left on device\n");
}

TEST(read_failure, directory_on_stdin)
{
    result r = run_path("/", {sink::file, 10});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "stackgen: read error: Is a directory\n");
}

TEST(closed_pipe, reader_that_stops_early_ends_it_by_sigpipe)
{
    piped sg;
    // The input comes from a helper process so that neither side can block
    // the other; the test reads a little of the output and closes it.
    pid_t feeder = feed(sg.in.w, full_cases(20000));
    sg.in.close_w();
    char buf[100];
    ASSERT_GT(read(sg.out.r, buf, sizeof buf), 0);
    sg.out.close_r();
    result r;
    wait_for(sg.pid, 20, r);
    waitpid(feeder, nullptr, 0);
    EXPECT_EQ(r.signal, SIGPIPE);
}

}  // namespace
