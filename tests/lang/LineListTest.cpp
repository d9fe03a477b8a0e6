/*
 * Checks that a LineList returns its lines unchanged however it was filled: appended one by one,
 * written in place through a callback, or built from a vector. A second test compares lists that
 * hold the same letters split at different places.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/LineList.h"

namespace {

using Lines = std::vector<std::string>;

// Lengths of one, two and three bytes, empty lines, and bytes a line break
// or a C string would trip over.
const Lines kLineSets[] = {
    {},
    {""},
    {"", "", ""},
    {"one", "", "three"},
    {std::string(127, 'a'), std::string(128, 'b'), std::string(16384, 'c'), ""},
    {std::string("nul\0inside", 10), "line\nbreak\r", "\xC3\xA9t\xE9"},
};

TEST(LineList, GivesBackEveryLineAsAppended) {
    for (const Lines& lines : kLineSets) {
        SCOPED_TRACE(::testing::PrintToString(lines));
        LineList appended;
        LineList written;
        for (const std::string& line : lines) {
            appended.Append(line);
            written.AppendWritten([&line](std::string& text) { text += line; });
        }
        EXPECT_EQ(Lines(appended.begin(), appended.end()), lines);
        EXPECT_EQ(appended.Count(), lines.size());
        EXPECT_EQ(appended.Empty(), lines.empty());
        EXPECT_EQ(appended, written);
        EXPECT_EQ(appended, LineList(lines));

        std::string joined;
        // The separator stands only between lines, so {} and {""} both join to an empty string;
        // Count and Empty tell them apart.
        for (std::size_t i = 0; i < lines.size(); ++i) joined += (i == 0 ? "" : "\n") + lines[i];
        EXPECT_EQ(appended.Joined('\n'), joined);
    }
}

TEST(LineList, LinesOfTheSameTextDifferByWhereTheyBreak) {
    const LineList lists[] = {{"ab"}, {"a", "b"}, {"a", "b", ""}, {"", "a", "b"}, {}};
    // Equality must hold exactly when both references name the same array element.
    for (const LineList& a : lists)
        for (const LineList& b : lists) EXPECT_EQ(a == b, &a == &b);
}

}  // namespace
