#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/Compiler.h"
#include "search/CopyOrder.h"
#include "search/WalkPlan.h"

namespace {

ValueArray ArrayOf(const std::vector<std::int64_t>& values) {
    ValueArray array{};
    array[0] = static_cast<std::int64_t>(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) array[i + 1] = values[i];
    return array;
}

struct CopyCase {
    const char* name;
    std::vector<std::string> lines;  // variables A, B, C in order of first use
    bool incremental;
    std::vector<std::int64_t> digits;
    bool repeat;
    std::vector<std::int64_t> first;  // the values of A, B, ...
    std::vector<std::int64_t> copy;
    bool after;
};

// Over the values 1,1,2 (items 1..3), A and B: the first path of A=1, B=2
// takes items 1, 3. The incremental walk's second level chooses B from what
// the first left: after A=1, the values 1,2; after A=2, the values 1,1.
const CopyCase kCases[] = {
    {"a later path of the same values", {"A+B>0"}, false, {1, 1, 2}, false, {1, 2}, {1, 2}, true},
    {"the same values on one path only", {"A+B>0"}, false, {1, 2, 3}, false, {1, 2}, {1, 2}, false},
    {"other values, their last path later", {"A+B>0"}, false, {1, 1, 2}, false, {1, 2}, {1, 1}, true},
    {"other values, every path earlier", {"A+B>0"}, false, {1, 1, 2}, false, {2, 1}, {1, 2}, false},
    {"a later entry at the second position", {"A+B>0"}, false, {1, 1, 2}, false, {2, 1}, {2, 1}, true},
    {"with repeats, any entry of the value", {"A+B>0"}, false, {1, 1, 2}, true, {2, 1}, {2, 1}, true},
    {"with repeats, every path earlier", {"A+B>0"}, false, {1, 1, 2}, true, {2, 2}, {2, 1}, false},
    {"with repeats, one entry a value", {"A+B>0"}, false, {1, 2}, true, {2, 2}, {2, 1}, false},
    {"incremental, the first level decides", {"A>0", "B>0"}, true, {1, 1, 2}, false, {1, 2}, {1, 1}, true},
    {"incremental, every path earlier", {"A>0", "B>0"}, true, {1, 1, 2}, false, {2, 1}, {1, 2}, false},
    // After A=2 the second level chooses from 1,1: B=1 has a later entry.
    {"incremental, over what the level was handed", {"A>0", "B>0"}, true, {1, 1, 2}, false, {2, 1}, {2, 1}, true},
    {"incremental, one level of two variables", {"A+B>0", "C>0"}, true, {1, 2, 2, 3}, false, {1, 2, 3}, {1, 2, 3}, true},
    {"incremental, two equal values on one level", {"A+B>0", "C>0"}, true, {1, 2, 2, 3}, false, {2, 2, 3}, {2, 2, 3}, true},
    {"incremental, an earlier first level", {"A+B>0", "C>0"}, true, {1, 1, 2, 3}, false, {3, 2, 1}, {2, 3, 1}, false},
};

// Whether a walk meets a solution's values again after its first path:
// decided entry by entry from the values alone, as the walk orders paths.
TEST(CopyOrder, FindsWhetherAPathOfTheValuesLiesAfterTheFirstPath) {
    for (const CopyCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CompileOptions options;
        options.SingleLetterVariables = false;
        options.RepeatsAllowed = true;
        const Compilation compiled = Compile(c.lines, options, "1");
        ASSERT_EQ(compiled.Outcome, CompileOutcome::Compiled);
        const int variables = compiled.Equations.Variables.Count();
        ASSERT_EQ(variables, static_cast<int>(c.first.size()));
        WalkPlan plan;
        if (c.incremental) plan.SetIncremental(compiled.Equations.Equations, variables, SearchMode::Pruned);
        else plan.SetExhaustive(compiled.Equations.Equations, variables, c.repeat, SearchMode::Pruned);
        plan.SetDigits(ArrayOf(c.digits));
        ValueArray first = ArrayOf(c.first);
        ValueArray copy = ArrayOf(c.copy);
        EXPECT_EQ(CopyAfterFirstPath(plan, c.repeat, first, copy), c.after);
    }
}

TEST(CopyOrder, TellsValuesListedMoreThanOnce) {
    EXPECT_FALSE(HasEqualEntries(ArrayOf({})));
    EXPECT_FALSE(HasEqualEntries(ArrayOf({3, -1, 0})));
    EXPECT_TRUE(HasEqualEntries(ArrayOf({3, -1, 0, -1})));
}

}  // namespace
