/*
 * Checks how a text of single values and ranges becomes the list of candidate values, and which
 * messages it leaves. A table pairs each text with its outcome and one test runs every row; a
 * second test parses several texts into the same object, since a parse must replace what was
 * there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/CandidateValues.h"

namespace {

// A bad entry leaves a message but the result stays true; in the table only a blank text gives
// false.
struct ParseCase {
    const char* text;
    bool result;
    std::vector<std::int64_t> values;
    std::vector<std::string> messages;
};

// Both ends are included, so 0 to 49 gives 50 values; a start above the end gives none.
std::vector<std::int64_t> Range(std::int64_t from, std::int64_t to) {
    std::vector<std::int64_t> v;
    for (std::int64_t i = from; i <= to; ++i) v.push_back(i);
    return v;
}

// Repeated for later entries once the table is full: "0-60,70" expects it twice, with the first 50
// values kept.
const std::string kLimit = "No more than 50 trial digits can be defined";

// Blanks after a comma are skipped but blanks before one spoil the entry, so "1 ,2" keeps only 2.
// Hexadecimal is read as 32 signed bits, which makes $FFFFFFFF -1. A range that runs downwards,
// such as 5-1 or 2--3, is empty without a message.
const ParseCase kParseCases[] = {
    {"0-9", true, Range(0, 9), {}},
    {" \t0-9  \r\n", true, Range(0, 9), {}},
    {"1,3-5,2", true, {1, 3, 4, 5, 2}, {}},
    {"1,1,2", true, {1, 1, 2}, {}},
    {"5-1", true, {}, {}},
    {"2--3", true, {}, {}},
    {"-5", true, {}, {"Invalid range specified -5"}},
    {"1, 2", true, {1, 2}, {}},
    {"1 ,2", true, {2}, {"Invalid digit 1 "}},
    {"1 - 5", true, {}, {"Invalid range specified 1 - 5"}},
    {"1,,2", true, {1, 2}, {}},
    {",1,2,", true, {1, 2}, {}},
    {",,,", true, {}, {}},
    {"$A,0x0A,x0a,X0A,0XA,+7", true, {10, 10, 10, 10, 10, 7}, {}},
    {"$FFFFFFFF,$80000000,$0000000000000001", true, {-1, -2147483648LL, 1}, {}},
    {"$FFFFFFFB-$FFFFFFFF", true, {-5, -4, -3, -2, -1}, {}},
    {"2147483647,0-$0", true, {2147483647, 0}, {}},
    {"4--$80000000", true, {}, {}},  // -$80000000 wraps to the most negative value: empty range
    {"abc,2147483648,$100000000,$,0x,+,$1G,7 ,8", true, {8},
     {"Invalid digit abc", "Invalid digit 2147483648", "Invalid digit $100000000", "Invalid digit $",
      "Invalid digit 0x", "Invalid digit +", "Invalid digit $1G", "Invalid digit 7 "}},
    {"1-x,a-3,3", true, {3}, {"Invalid range specified 1-x", "Invalid range specified a-3"}},
    {"0-60", true, Range(0, 49), {kLimit}},
    {"0-60,70", true, Range(0, 49), {kLimit, kLimit}},
    {"0-60,100-120,5,abc", true, Range(0, 49), {kLimit, kLimit, kLimit}},
    {"$80000000-$7FFFFFFF", true, Range(-2147483648LL, -2147483648LL + 49), {kLimit}},
    {"2147483600-2147483647", true, Range(2147483600, 2147483647), {}},
    {"", false, {}, {"Fill valid digits first"}},
    {" \t ", false, {}, {"Fill valid digits first"}},
};

TEST(ParseValues, ValuesAndMessagesInOrder) {
    for (const auto& c : kParseCases) {
        SCOPED_TRACE(c.text);
        CandidateValues parsed;
        // Leftovers on purpose: the parse must replace the count of 7 and leave the 99 in slot 0
        // alone.
        parsed.Values[0] = 99;
        parsed.Count = 7;
        Diagnostics messages;
        EXPECT_EQ(ParseValues(c.text, parsed, messages), c.result);
        std::vector<std::int64_t> values(parsed.Values.begin() + 1, parsed.Values.begin() + 1 + parsed.Count);
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(messages.Messages(), c.messages);
        EXPECT_EQ(parsed.Values[0], 99);  // slot 0 is no value
    }
}

TEST(ParseValues, ReplacesEarlierValues) {
    CandidateValues parsed;
    Diagnostics messages;
    ASSERT_TRUE(ParseValues("0-9", parsed, messages));
    ASSERT_TRUE(ParseValues("7", parsed, messages));
    EXPECT_EQ(parsed.Count, 1);
    EXPECT_EQ(parsed.Values[1], 7);
    // A blank text is refused, yet it still clears the earlier value.
    EXPECT_FALSE(ParseValues(" ", parsed, messages));
    EXPECT_EQ(parsed.Count, 0);
}

}  // namespace
