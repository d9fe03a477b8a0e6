#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/RecordingHost.h"
#include "run/SolveSession.h"

namespace {

struct ParseCase {
    const char* text;
    bool result;
    std::vector<std::int64_t> values;
    std::vector<std::string> messages;
};

std::vector<std::int64_t> Range(std::int64_t from, std::int64_t to) {
    std::vector<std::int64_t> v;
    for (std::int64_t i = from; i <= to; ++i) v.push_back(i);
    return v;
}

const std::string kLimit = "No more than 50 trial digits can be defined";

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

TEST(ParseDigits, ValuesAndMessagesInOrder) {
    for (const auto& c : kParseCases) {
        SCOPED_TRACE(c.text);
        RecordingHost host;
        auto session = std::make_unique<SolveSession>(host);
        session->Digits[0] = 99;
        session->DigitCount = 7;
        EXPECT_EQ(session->ParseDigits(c.text), c.result);
        std::vector<std::int64_t> values(session->Digits.begin() + 1, session->Digits.begin() + 1 + session->DigitCount);
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(host.Messages(), c.messages);
        EXPECT_EQ(session->Digits[0], 99);  // slot 0 belongs to the incremental search
        EXPECT_EQ(session->LastError, c.messages.empty() ? "" : c.messages.back());
    }
}

TEST(ParseDigits, ReplacesEarlierValues) {
    RecordingHost host;
    auto session = std::make_unique<SolveSession>(host);
    ASSERT_TRUE(session->ParseDigits("0-9"));
    ASSERT_TRUE(session->ParseDigits("7"));
    EXPECT_EQ(session->DigitCount, 1);
    EXPECT_EQ(session->Digits[1], 7);
    EXPECT_FALSE(session->ParseDigits(" "));
    EXPECT_EQ(session->DigitCount, 0);
}

}  // namespace
