#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "combo/ComboSet.h"

namespace {

using Selection = std::vector<std::int64_t>;

// The set is large (two 602-slot tables); keep it off the stack.
std::unique_ptr<ComboSet> MakeSet() { return std::make_unique<ComboSet>(); }

Selection Current(const ComboSet& set) {
    return Selection(set.Choice.begin() + 1, set.Choice.begin() + 1 + set.ChoiceCount());
}

// Steps the set to its end; stops early (and fails) if it runs past `limit`.
std::vector<Selection> StepAll(ComboSet& set, std::size_t limit = 1000000) {
    std::vector<Selection> out;
    while (set.NextSelection()) {
        out.push_back(Current(set));
        if (out.size() > limit) {
            ADD_FAILURE() << "more selections than " << limit;
            break;
        }
    }
    return out;
}

// ---- An independent generator: every tuple of 1..n of length r, filtered by
// the kind's rule and put in the kind's order with the standard library.

enum class Rule { Distinct, Increasing, Any, NonDecreasing };
enum class Order { Lex, LexDown, Colex, ColexDown };

struct KindInfo {
    std::uint8_t kind;
    const char* name;
    Rule rule;
    Order order;
};

const KindInfo kKinds[] = {
    {kindUnorderedDistinct, "UnorderedDistinct", Rule::Increasing, Order::Lex},
    {kindOrderedDistinct, "OrderedDistinct", Rule::Distinct, Order::Lex},
    {kindUnorderedDistinctDown, "UnorderedDistinctDown", Rule::Increasing, Order::LexDown},
    {kindOrderedDistinctDown, "OrderedDistinctDown", Rule::Distinct, Order::LexDown},
    {kindUnorderedDistinctColex, "UnorderedDistinctColex", Rule::Increasing, Order::Colex},
    {kindUnorderedDistinctColexDown, "UnorderedDistinctColexDown", Rule::Increasing,
     Order::ColexDown},
    {kindOrderedRepeatAlt, "OrderedRepeatAlt", Rule::Any, Order::Lex},
    {kindOrderedRepeat, "OrderedRepeat", Rule::Any, Order::Lex},
    {kindOrderedRepeatDown, "OrderedRepeatDown", Rule::Any, Order::LexDown},
    {kindUnorderedRepeat, "UnorderedRepeat", Rule::NonDecreasing, Order::Lex},
    {kindUnorderedRepeatAlt, "UnorderedRepeatAlt", Rule::NonDecreasing, Order::Lex},
    {kindUnorderedRepeatDown, "UnorderedRepeatDown", Rule::NonDecreasing, Order::LexDown},
};

bool Fits(const Selection& s, Rule rule) {
    switch (rule) {
        case Rule::Any:
            return true;
        case Rule::Increasing:
            return std::adjacent_find(s.begin(), s.end(), std::greater_equal<>()) == s.end();
        case Rule::NonDecreasing:
            return std::is_sorted(s.begin(), s.end());
        case Rule::Distinct: {
            Selection sorted = s;
            std::sort(sorted.begin(), sorted.end());
            return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
        }
    }
    return false;
}

std::vector<Selection> Expected(const KindInfo& info, int n, int r) {
    std::vector<Selection> all;
    Selection t(static_cast<std::size_t>(r), 1);
    for (;;) {
        if (Fits(t, info.rule)) all.push_back(t);
        int p = r - 1;
        while (p >= 0 && t[p] == n) t[p--] = 1;
        if (p < 0) break;
        ++t[p];
    }
    auto colexLess = [](const Selection& a, const Selection& b) {
        return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
    };
    std::sort(all.begin(), all.end());
    if (info.order == Order::Colex || info.order == Order::ColexDown) {
        std::sort(all.begin(), all.end(), colexLess);
    }
    if (info.order == Order::LexDown || info.order == Order::ColexDown) {
        std::reverse(all.begin(), all.end());
    }
    return all;
}

// Every kind over a grid of small N and R (R = 1, R = N, N = 1, R above N):
// the exact sequence of the independent generator, with the count, the
// sentinel slots and the in-use flags right after every step, and a final
// false that leaves the last selection in place.
TEST(ComboSet, EveryKindYieldsItsSelectionsInOrder) {
    auto set = MakeSet();
    for (const KindInfo& info : kKinds) {
        for (int n = 1; n <= 5; ++n) {
            for (int r = 1; r <= 6; ++r) {
                SCOPED_TRACE(std::string(info.name) + " N=" + std::to_string(n) +
                             " R=" + std::to_string(r));
                const bool repeats = info.rule == Rule::Any || info.rule == Rule::NonDecreasing;
                const int effectiveR = repeats ? r : std::min(r, n);
                const std::vector<Selection> expected = Expected(info, n, effectiveR);

                set->Configure(static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(n),
                               info.kind);
                ASSERT_EQ(set->N, n);
                ASSERT_EQ(set->ChoiceCount(), effectiveR);
                EXPECT_EQ(set->SelectionCount, static_cast<std::int64_t>(expected.size()));

                std::size_t step = 0;
                while (set->NextSelection()) {
                    ASSERT_LT(step, expected.size());
                    ASSERT_EQ(Current(*set), expected[step]);
                    ASSERT_EQ(set->Choice[0], 0);
                    ASSERT_EQ(set->Choice[effectiveR + 1], 0);
                    if (info.rule == Rule::Distinct) {
                        for (int k = 0; k <= n + 1; ++k) {
                            const bool held = std::count(expected[step].begin(),
                                                         expected[step].end(), k) != 0;
                            ASSERT_EQ(set->ItemInUse[k], held ? 1 : 0) << "item " << k;
                        }
                    }
                    ++step;
                }
                ASSERT_EQ(step, expected.size());
                EXPECT_EQ(Current(*set), expected.back());
                if (info.rule == Rule::Distinct) {  // only the flag of C[1] is left
                    for (int k = 0; k <= n + 1; ++k) {
                        EXPECT_EQ(set->ItemInUse[k], k == set->Choice[1] ? 1 : 0) << "item " << k;
                    }
                }
                EXPECT_FALSE(set->NextSelection()) << "a further call after the end";
                EXPECT_EQ(Current(*set), expected.back());
            }
        }
    }
}

// Kind 1 on both sides of 64 items (where its search for a free item changes
// form) and kinds 1 and 3 with every item held: each selection valid,
// strictly after the one before in the kind's order, the flags matching, and
// the count right; so the sequence is the sorted list of all selections.
TEST(ComboSet, OrderedDistinctAroundSixtyFourItems) {
    struct Case {
        std::uint8_t kind;
        int n, r;
        std::int64_t steps;  // all of them, unless `whole` is false
        bool whole = true;
    };
    const Case cases[] = {
        {kindOrderedDistinct, 63, 2, 63 * 62},
        {kindOrderedDistinct, 64, 2, 64 * 63},
        {kindOrderedDistinct, 65, 2, 65 * 64},
        {kindOrderedDistinct, 64, 1, 64},
        {kindOrderedDistinct, 64, 3, 8000, false},  // past the first carry into position 1
        {kindOrderedDistinct, 8, 8, 40320},
        {kindOrderedDistinct, 70, 70, 5000, false},
        {kindOrderedDistinctDown, 8, 8, 40320},
    };
    auto set = MakeSet();
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " N=" + std::to_string(c.n) +
                     " R=" + std::to_string(c.r));
        set->Configure(static_cast<std::uint16_t>(c.r), static_cast<std::uint16_t>(c.n), c.kind);
        const bool rising = c.kind == kindOrderedDistinct;
        Selection previous;
        std::size_t steps = 0;
        std::vector<int> holders(static_cast<std::size_t>(c.n) + 2);
        while (static_cast<std::int64_t>(steps) < c.steps && set->NextSelection()) {
            Selection current = Current(*set);
            std::fill(holders.begin(), holders.end(), 0);
            for (const std::int64_t item : current) {
                ASSERT_TRUE(item >= 1 && item <= c.n) << "item " << item;
                ++holders[item];
            }
            for (int k = 0; k <= c.n + 1; ++k) {
                ASSERT_LE(holders[k], 1) << "item " << k << " twice";
                ASSERT_EQ(set->ItemInUse[k], holders[k]) << "flag of item " << k;
            }
            if (steps > 0) {
                ASSERT_TRUE(rising ? previous < current : previous > current);
            }
            previous = std::move(current);
            ++steps;
        }
        EXPECT_EQ(static_cast<std::int64_t>(steps), c.steps);
        if (!c.whole) continue;
        EXPECT_EQ(set->SelectionCount, c.steps);
        EXPECT_FALSE(set->NextSelection());
        EXPECT_EQ(Current(*set), previous);
    }
}

// The sequences written out by hand, which also pin down the generator above.
TEST(ComboSet, ListedSequences) {
    struct Case {
        std::uint8_t kind;
        std::uint16_t n, r;
        std::vector<Selection> sequence;
    };
    const std::vector<Selection> pairs3 = {{1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}};
    const std::vector<Selection> triples2 = {{1, 1, 1}, {1, 1, 2}, {1, 2, 1}, {1, 2, 2},
                                              {2, 1, 1}, {2, 1, 2}, {2, 2, 1}, {2, 2, 2}};
    const std::vector<Selection> combos4 = {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
    auto reversed = [](std::vector<Selection> v) {
        std::reverse(v.begin(), v.end());
        return v;
    };
    const Case cases[] = {
        {kindOrderedDistinct, 3, 2, pairs3},
        {kindOrderedDistinctDown, 3, 2, reversed(pairs3)},
        {kindOrderedRepeat, 2, 3, triples2},
        {kindOrderedRepeatDown, 2, 3, reversed(triples2)},
        {kindUnorderedDistinct, 4, 2, combos4},
        {kindUnorderedDistinctDown, 4, 2, reversed(combos4)},
        {kindUnorderedDistinctColex, 4, 2, {{1, 2}, {1, 3}, {2, 3}, {1, 4}, {2, 4}, {3, 4}}},
        {kindUnorderedDistinctColexDown, 4, 2, {{3, 4}, {2, 4}, {1, 4}, {2, 3}, {1, 3}, {1, 2}}},
        {kindUnorderedRepeat, 3, 2, {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 3}}},
        {kindUnorderedRepeatDown, 3, 2, {{3, 3}, {2, 3}, {2, 2}, {1, 3}, {1, 2}, {1, 1}}},
        {kindOrderedRepeat, 1, 3, {{1, 1, 1}}},
        {kindUnorderedDistinctColexDown, 3, 3, {{1, 2, 3}}},
    };
    auto set = MakeSet();
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " N=" + std::to_string(c.n) +
                     " R=" + std::to_string(c.r));
        set->Configure(c.r, c.n, c.kind);
        EXPECT_EQ(StepAll(*set), c.sequence);
    }
}

// Configure's adjustments of N and R and the counts users are shown,
// including the rounding and the factorial table's 1 above 20.
TEST(ComboSet, ConfigureAdjustsAndCounts) {
    struct Case {
        std::uint16_t r, n;
        std::uint8_t kind;
        std::uint16_t wantN, wantR;
        std::int64_t count;
    };
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const Case cases[] = {
        {0, 0, kindOrderedDistinct, 1, 1, 1},
        {7, 5, kindOrderedDistinct, 5, 5, 120},
        {7, 5, kindOrderedRepeat, 5, 7, 78125},
        {7, 5, kindOrderedRepeatAlt, 5, 7, 78125},
        {3, 700, kindUnorderedDistinct, 700, 3, 56921900},
        {3, 700, kindOrderedDistinct, 600, 3, 214921200},
        {3, 700, kindOrderedRepeat, 600, 3, 216000000},
        {8, 10, kindOrderedDistinct, 10, 8, 1814400},
        {20, 20, kindOrderedDistinct, 20, 20, 2432902008176640000},
        {21, 21, kindOrderedDistinct, 21, 21, 1},
        {22, 40, kindOrderedDistinctDown, 40, 22, 113380261800},  // C(40, 22) alone
        {5, 52, kindUnorderedDistinct, 52, 5, 2598960},
        {30, 65, kindUnorderedDistinct, 65, 30, 3009106305270645215},  // exact: ...216
        {6, 10, kindOrderedRepeat, 10, 6, 1000000},
        {19, 10, kindOrderedRepeat, 10, 19, 1},  // 10^19 does not fit
        {28, 10, kindOrderedRepeat, 10, 28, 1},  // logarithm above the bound
        {2, 4, kindUnorderedRepeat, 4, 2, 10},
        {2, 4, kindUnorderedRepeatAlt, 4, 2, 10},
        {15, 50, kindOrderedDistinct, 50, 15, kMax},  // 50!/35! is beyond 64 bits
        // Above 600 positions R is held at 600, so slot R+1 stays in the table.
        {700, 601, kindUnorderedDistinct, 601, 600, 601},
        {700, 2, kindUnorderedRepeat, 2, 600, 601},
        {700, 3, kindOrderedRepeatDown, 3, 600, 1},
        {65535, 65535, kindUnorderedDistinctColex, 65535, 600, 0},  // limit error: N = R = 0
        // No selections for codes 12 and up; N and R adjusted as for code 1.
        {3, 4, 12, 4, 3, 0},
        {900, 700, 100, 600, 600, 0},
        {5, 3, 255, 3, 3, 0},
    };
    auto set = MakeSet();
    for (const Case& c : cases) {
        SCOPED_TRACE("Configure(" + std::to_string(c.r) + ", " + std::to_string(c.n) + ", " +
                     std::to_string(c.kind) + ")");
        set->Configure(c.r, c.n, c.kind);
        const bool limitError = c.count == 0 && c.kind <= kindUnorderedRepeatDown;
        EXPECT_EQ(set->N, limitError ? 0 : c.wantN);
        EXPECT_EQ(set->ChoiceCount(), limitError ? 0 : c.wantR);
        EXPECT_EQ(set->SelectionCount, c.count);
    }
}

TEST(ComboSet, CountFunctions) {
    EXPECT_EQ(CombinationCount(30, 65), 3009106305270645215);
    EXPECT_EQ(CombinationCount(5, 3), 1);  // n <= r
    EXPECT_EQ(CombinationCount(33, 67), std::nullopt);
    EXPECT_EQ(CombinationCount(32767, 65535), std::nullopt);
    EXPECT_EQ(MultisetCount(3, 4), 20);
    EXPECT_EQ(MultisetCount(33, 35), std::nullopt);  // C(67, 33)
    EXPECT_EQ(FactorialOf(0), 1);
    EXPECT_EQ(FactorialOf(20), 2432902008176640000);
    EXPECT_EQ(FactorialOf(21), 1);
    EXPECT_EQ(OrderedCount(33, 67), std::nullopt);
    EXPECT_EQ(PowerCount(0, 7), 1);
    EXPECT_EQ(PowerCount(40, 1), 1);
}

// Configure answers false when the count cannot be represented; afterwards
// nothing is yielded, and the next Configure starts afresh.
TEST(ComboSet, LimitErrorIsAnsweredAndYieldsNothing) {
    const std::uint8_t kinds[] = {kindUnorderedDistinct, kindOrderedDistinct,
                                  kindOrderedDistinctDown, kindUnorderedRepeatDown};
    auto set = MakeSet();
    for (const std::uint8_t kind : kinds) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        ASSERT_FALSE(set->Configure(33, 67, kind));
        EXPECT_EQ(set->N, 0);
        EXPECT_EQ(set->ChoiceCount(), 0);
        EXPECT_EQ(set->SelectionCount, 0);
        EXPECT_FALSE(set->NextSelection());
        EXPECT_FALSE(set->NextSelection());
    }

    EXPECT_TRUE(set->Configure(2, 3, kindOrderedDistinct));
    EXPECT_EQ(StepAll(*set).size(), 6u);

    EXPECT_FALSE(set->Configure(33, 67, kindOrderedDistinct));
    EXPECT_EQ(set->SelectionCount, 0);
    EXPECT_FALSE(set->NextSelection());
}

TEST(ComboSet, CodesFromTwelveAndUnconfiguredSetsYieldNothing) {
    auto set = MakeSet();
    EXPECT_FALSE(set->NextSelection());
    for (const int kind : {12, 13, 200, 255}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        set->Configure(3, 5, static_cast<std::uint8_t>(kind));
        const auto before = set->Choice;
        EXPECT_FALSE(set->NextSelection());
        EXPECT_EQ(set->Choice, before);
    }
}

// The widest tables: the flag scans of kinds 1 and 3 end on the slot of N+1 =
// 601, R = 600 keeps slot 601 as its sentinel, and a plain combination kind
// runs with N far above 600.
TEST(ComboSet, LargestTables) {
    struct Case {
        std::uint8_t kind;
        std::uint16_t r, n;
        Selection first, last;
        std::size_t count;
    };
    const Case cases[] = {
        {kindOrderedDistinct, 2, 600, {1, 2}, {600, 599}, 359400},
        {kindOrderedDistinctDown, 2, 600, {600, 599}, {1, 2}, 359400},
        {kindOrderedRepeatDown, 1, 700, {600}, {1}, 600},
        {kindUnorderedRepeatDown, 1, 600, {600}, {1}, 600},
        {kindUnorderedDistinctDown, 1, 65535, {65535}, {1}, 65535},
        {kindUnorderedDistinctColexDown, 1, 65535, {65535}, {1}, 65535},
    };
    auto set = MakeSet();
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " N=" + std::to_string(c.n));
        set->Configure(c.r, c.n, c.kind);
        const std::vector<Selection> all = StepAll(*set);
        ASSERT_EQ(all.size(), c.count);
        EXPECT_EQ(static_cast<std::size_t>(set->SelectionCount), c.count);
        EXPECT_EQ(all.front(), c.first);
        EXPECT_EQ(all.back(), c.last);
    }

    // 601 items, 600 positions: every selection leaves one item out.
    set->Configure(700, 601, kindUnorderedDistinctColex);
    const std::vector<Selection> all = StepAll(*set);
    ASSERT_EQ(all.size(), 601u);
    EXPECT_EQ(set->Choice[601], 0);
    EXPECT_EQ(all.back().front(), 2);
    EXPECT_EQ(all.back().back(), 601);
}

}  // namespace
