#include <gtest/gtest.h>

#include <set>

#include "problem/TextEncoding.h"

namespace {

TEST(TextEncoding, RecognisesWellFormedUtf8Only) {
    struct Case {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        {"plain ASCII", true},
        {"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},  // 2, 3 and 4-byte forms
        {"Caf\xE9", false},                                    // Windows-1252 e-acute
        {"\xC0\x80", false},                                   // overlong NUL
        {"\xE0\x80\xAF", false},                               // overlong "/"
        {"\xED\xA0\x80", false},                               // a surrogate
        {"\xF4\x90\x80\x80", false},                           // above U+10FFFF
        {"\xE2\x82", false},                                   // cut short at the end
        {"\x80", false},                                       // stray continuation byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
    }
}

TEST(TextEncoding, Windows1252MapsEveryByteAndLosesNone) {
    EXPECT_EQ(Windows1252ToUtf8("Caf\xE9 \x80 \x9F \xA0"), "Caf\xC3\xA9 \xE2\x82\xAC \xC5\xB8 \xC2\xA0");
    // The bytes the code page leaves undefined keep their number.
    EXPECT_EQ(Windows1252ToUtf8("\x81\x8D\x8F\x90\x9D"), "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
    std::set<std::string> seen;
    for (int b = 0; b < 256; ++b) {
        const std::string utf8 = Windows1252ToUtf8(std::string(1, static_cast<char>(b)));
        EXPECT_TRUE(IsValidUtf8(utf8)) << b;
        seen.insert(utf8);
    }
    EXPECT_EQ(seen.size(), 256u);
}

TEST(TextEncoding, FileTextKeepsUtf8AndConvertsTheRest) {
    EXPECT_EQ(DecodeFileText("Caf\xC3\xA9"), "Caf\xC3\xA9");
    EXPECT_EQ(DecodeFileText("Caf\xE9"), "Caf\xC3\xA9");
    // One stray byte makes the whole file Windows-1252.
    EXPECT_EQ(DecodeFileText("\xC3\xA9 \xE9"), "\xC3\x83\xC2\xA9 \xC3\xA9");
    EXPECT_EQ(RepairUtf8("\xC3\xA9 \xE9"), "\xC3\xA9 \xC3\xA9");
}

}  // namespace
