#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/EquationBounds.h"
#include "tests/support/CompiledLines.h"
#include "fixtures/RandomProblems.h"

namespace {

constexpr std::int64_t kMin = INT64_MIN;
constexpr std::int64_t kMax = INT64_MAX;
constexpr std::int64_t kQuarter = std::int64_t{1} << 62;

using Ranges = std::vector<std::pair<std::int64_t, std::int64_t>>;  // A, B, C, ...

BoundsBox BoxOf(const Ranges& ranges) {
    BoundsBox box;
    for (std::size_t v = 0; v < ranges.size(); ++v) {
        box.Low[v + 1] = ranges[v].first;
        box.High[v + 1] = ranges[v].second;
    }
    return box;
}

struct BoundsCase {
    const char* equation;
    Ranges ranges;
    bool refuted;
};

const BoundsCase kBoundsCases[] = {
    {"A+B=100", {{1, 9}, {1, 9}}, true},
    {"A+B=10", {{1, 9}, {1, 9}}, false},
    // 2^62 * A is a multiple of 2^64 only from A = 4 on: wrap-around is seen through.
    {"A*0x4000000000000000=0", {{1, 3}}, true},
    {"A*0x4000000000000000=0", {{1, 4}}, false},
    // The side leaves the signed range, where it wraps: nothing is known.
    {"A+0x7FFFFFFFFFFFFFFF>0", {{1, 2}}, false},
    {"A+0x7FFFFFFFFFFFFFFF>0", {{-2, 0}}, false},
    {"A+B<B", {{0, 5}, {1, 9}}, true},  // the sides' difference, not the sides apart
    {"A<>B", {{3, 3}, {3, 3}}, true},
    {"A<>B", {{3, 3}, {3, 4}}, false},
    {"A<=B", {{4, 6}, {1, 3}}, true},
    {"A>=B", {{4, 6}, {1, 3}}, false},
    // Over intervals: a divisor's 0 makes the equation false, so it needs no covering.
    {"A/B=5", {{1, 3}, {0, 2}}, true},
    {"A/B+3=0", {{1, 3}, {-1, 2}}, false},
    {"A/0=A", {{1, 9}}, true},
    {"A*B=20", {{1, 3}, {1, 5}}, true},
    {"A*B=15", {{1, 3}, {1, 5}}, false},
    // 2^62 * 4 wraps to 0: a product that may leave the signed range tells nothing.
    {"A*B=0", {{kQuarter, kQuarter + 1}, {4, 5}}, false},
    {"ABS(A)*B=5", {{kMin, kMin + 1}, {1, 1}}, false},
    {"ABS(A)*B=5", {{-9, -6}, {1, 1}}, true},
    {"A**B=8", {{2, 2}, {2, 2}}, true},
    {"A**B=8", {{2, 3}, {2, 2}}, false},
    {"A**B=1", {{0, 0}, {-1, -1}}, true},  // 0 to a negative power fails like a division by 0
    {"A%B=7", {{0, 100}, {2, 5}}, true},
    {"A%10*B=7", {{3, 5}, {1, 1}}, true},
    {"A%B*C=0x8000000000000000", {{kMin, kMin}, {-1, -1}, {1, 2}}, true},  // INT64_MIN % -1 is 0
    {"(A/B)*C=0", {{kMin, kMin}, {-1, -1}, {2, 3}}, false},              // INT64_MIN / -1 wraps
    {"7/2*A=3*A", {{1, 2}}, false},  // true unless division must be exact: ignored
};

TEST(EquationBounds, DecidesOnlyWhatHoldsForTheWholeBox) {
    std::vector<std::string> lines;
    for (const auto& c : kBoundsCases) lines.push_back(c.equation);
    CompiledLines compiled;
    ASSERT_TRUE(compiled.Compile(lines));
    for (std::size_t i = 0; i < std::size(kBoundsCases); ++i) {
        const BoundsCase& c = kBoundsCases[i];
        SCOPED_TRACE(c.equation);
        EquationBounds bounds;
        bounds.Prepare(compiled.List(static_cast<int>(i)));
        EXPECT_EQ(bounds.Refutes(BoxOf(c.ranges)), c.refuted);
    }
}

std::pair<std::int64_t, std::int64_t> RandomRange(std::mt19937_64& random) {
    static const std::int64_t kAnchors[] = {0, 1, -1, 5, -7, 100, kMin, kMax - 3, kQuarter - 2, -kQuarter};
    const std::int64_t low = random() % 3 == 0 ? kAnchors[random() % std::size(kAnchors)]
                                              : static_cast<std::int64_t>(random() % 13) - 6;
    const auto width = static_cast<std::int64_t>(random() % 3 == 0 ? 0 : random() % 4);
    return {low, low > kMax - width ? kMax : low + width};
}

// Calls visit for every assignment of the box (variables A, B, C).
template <class Visit>
void ForEachAssignment(const BoundsBox& box, Visit visit) {
    ValueArray a{};
    for (a[1] = box.Low[1];; ++a[1]) {
        for (a[2] = box.Low[2];; ++a[2]) {
            for (a[3] = box.Low[3];; ++a[3]) {
                visit(a);
                if (a[3] == box.High[3]) break;
            }
            if (a[2] == box.High[2]) break;
        }
        if (a[1] == box.High[1]) break;
    }
}

// Whenever the interval form says "false for the whole box", trying every
// assignment of the box finds none that holds, with either division option;
// and a linear form, where there is one, is what the evaluator gives.
TEST(EquationBounds, NeverRefutesASatisfiableBox) {
    std::mt19937_64 random(23);
    int refuted = 0;
    for (int batch = 0; batch < 12; ++batch) {
        std::vector<std::string> lines;
        for (int i = 0; i < 40; ++i) lines.push_back(RandomEquation(random, 3, 3));
        CompiledLines compiled;
        ASSERT_TRUE(compiled.Compile(lines));
        for (int i = 0; i < 40; ++i) {
            SCOPED_TRACE(lines[static_cast<std::size_t>(i)]);
            const PostfixList& list = compiled.List(i);
            EquationBounds bounds;
            bounds.Prepare(list);
            for (int trial = 0; trial < 30; ++trial) {
                const BoundsBox box = BoxOf({RandomRange(random), RandomRange(random), RandomRange(random)});
                const bool refutes = bounds.Refutes(box);
                refuted += refutes ? 1 : 0;
                ForEachAssignment(box, [&](const ValueArray& a) {
                    for (bool exact : {false, true}) {
                        const bool holds = EvaluateEquation(list, a, exact, compiled.Stack());
                        ASSERT_FALSE(refutes && holds) << "A=" << a[1] << " B=" << a[2] << " C=" << a[3];
                        if (bounds.Linear()) {
                            ASSERT_EQ(bounds.Form().Holds(a), holds);
                        }
                    }
                });
            }
        }
    }
    EXPECT_GT(refuted, 0);  // the property was put to the test
}

}  // namespace
