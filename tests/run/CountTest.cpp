#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "run/SolutionCounter.h"
#include "tests/support/SolveBench.h"

namespace {

struct CountCase {
    const char* name;
    const char* values;
    std::vector<std::string> lines;
    bool repeat;
    std::uint64_t distinct;
};

// Expected counts worked out apart, over value tuples: a tuple counts once
// when the candidate list holds each of its values often enough (always, with
// repeats).
const CountCase kCountCases[] = {
    {"496 pairs, one level", "1-32", {"A<B"}, false, 496},
    {"496 pairs, two levels", "1-32", {"A>0", "A<B"}, false, 496},
    {"unique", "0-9", {"SEND+MORE=MONEY", "S<>0", "M<>0"}, false, 1},
    {"leading zeros allowed", "0-9", {"SEND+MORE=MONEY"}, false, 25},
    {"none", "1-5", {"A+B=20"}, false, 0},
    {"no variables", "1-3", {"2+2=4"}, false, 1},
    {"values listed twice", "1,1,2,2,3", {"A+B=C"}, false, 3},
    {"values listed twice, repeats", "1,1,2,2,3", {"A+B=C"}, true, 3},
    {"values listed twice past the table", "1-16,1-16", {"A<=B"}, false, 136},
    {"values listed twice past the table, repeats", "1-16,1-16", {"A<=B"}, true, 136},
    {"values listed twice over levels", "0-9,0-9", {"A+B=C", "C<D"}, false, 156},
    {"values listed twice over levels, repeats", "0-9,0-9", {"A+B=C", "C<D"}, true, 165},
};

class CountCases : public testing::TestWithParam<Engine> {};

// The count run's table is the plain run's (the first 100 distinct solutions,
// same order), no limit message stops it, and it counts every distinct one:
// on one thread, and split over threads (pruned and plain).
TEST_P(CountCases, CountEveryDistinctSolutionBesideTheUsualTable) {
    SearchSettings split;
    split.Threads = 3;
    split.ForceSplit = true;
    SearchSettings splitPlain = split;
    splitPlain.Prune = false;
    for (const auto& c : kCountCases) {
        SCOPED_TRACE(c.name);
        SolveBench plain;
        plain.host.SetOption(SolveOption::RepeatsAllowed, c.repeat);
        plain.Solve(GetParam(), c.values, c.lines);

        for (const SearchSettings& settings : {SearchSettings{}, split, splitPlain}) {
            SCOPED_TRACE(settings.Threads > 1 ? (settings.Prune ? "split" : "split, plain") : "one thread");
            SolveBench counted;
            counted.search = settings;
            counted.host.SetOption(SolveOption::RepeatsAllowed, c.repeat);
            const CountResult result = counted.Count(GetParam(), c.values, c.lines);
            EXPECT_TRUE(result.Ran);
            EXPECT_FALSE(result.Stopped);
            EXPECT_EQ(result.Distinct, c.distinct);
            EXPECT_EQ(counted.Solutions(), plain.Solutions());
            EXPECT_EQ(counted.Solutions().size(), std::min<std::uint64_t>(c.distinct, 100));
            EXPECT_EQ(counted.host.Messages(), std::vector<std::string>{});
        }
    }
}

// Random small problems with values listed more than once, over one and
// several levels, repeats on and off: wherever the table has room for every
// solution, it is the duplicate rule itself, and the count must match it.
TEST_P(CountCases, CountMatchesTheTableOnRandomProblems) {
    const std::vector<std::vector<std::string>> equationSets = {
        {"A+B=C"}, {"A<B", "B<>C"}, {"A+B=C", "C<=D"}, {"A*B=C+D"}, {"A>0", "B=A", "C<>B"}};
    std::mt19937 random(13);
    for (int round = 0; round < 60; ++round) {
        std::string values;
        const int entries = 3 + static_cast<int>(random() % 5);
        for (int i = 0; i < entries; ++i) values += (i > 0 ? "," : "") + std::to_string(random() % 4);
        const auto& lines = equationSets[random() % equationSets.size()];
        const bool repeat = random() % 2 == 0;
        SCOPED_TRACE(values + " " + lines[0] + (repeat ? " repeats" : ""));
        SolveBench bench;
        bench.host.SetOption(SolveOption::RepeatsAllowed, repeat);
        const CountResult result = bench.Count(GetParam(), values, lines);
        if (!result.Ran) continue;  // more variables than values
        ASSERT_LE(result.Distinct, 100u);
        EXPECT_EQ(result.Distinct, bench.Solutions().size());
    }
}

TEST_P(CountCases, SummaryReportsTheTable) {
    SolveBench bench;
    const CountResult result = bench.Count(GetParam(), "1-32", {"A<B"});
    EXPECT_EQ(result.Distinct, 496u);
    EXPECT_EQ(bench.host.TextsOf("ShowSummary"),
              std::vector<std::string>{"100 solutions found\r Run time was   0.00 seconds"});
    // The next plain run stops at the limit again.
    bench.Solve(GetParam(), "1-32", {"A<B"});
    EXPECT_EQ(bench.host.Messages(), std::vector<std::string>{"Max of 100 solutons found"});
}

TEST_P(CountCases, StopWhileTheTableFillsGivesTheCountSoFar) {
    SolveBench bench;
    bench.host.OnPump = [&bench](int pump) {
        if (pump == 40) bench.signals.RequestStop();
    };
    const CountResult result = bench.Count(GetParam(), "1-32", {"A<B"});
    EXPECT_TRUE(result.Ran);
    EXPECT_TRUE(result.Stopped);
    EXPECT_EQ(result.Distinct, static_cast<std::uint64_t>(bench.Solutions().size()));
    EXPECT_EQ(CountLine(result), "Distinct solutions: at least " + std::to_string(result.Distinct) + " (stopped)");
    // However the stop came, the count line follows the run's summary.
    EXPECT_EQ(bench.host.CountOf("ShowSummary"), 1);
}

TEST_P(CountCases, StopPastTheFullTable) {
    SolveBench bench;
    double now = 0;
    bench.host.Clock = [&now] { return now += 1.0 / 86400; };  // a second per look: every due pump runs
    bench.host.OnPump = [&bench](int) {
        if (bench.host.Table.Solutions() >= 100) bench.signals.RequestStop();
    };
    const CountResult result = bench.Count(GetParam(), "1-32", {"A<B"});
    EXPECT_TRUE(result.Stopped);
    EXPECT_GE(result.Distinct, 100u);
    EXPECT_LT(result.Distinct, 496u);
    EXPECT_EQ(bench.Solutions().size(), 100u);
    EXPECT_FALSE(bench.signals.StopRequested());
    EXPECT_EQ(bench.host.TextsOf("ShowSummary").size(), 1u);
}

// Past the full table nothing is recorded, so the time from there to the end
// of the count is search time: all of it is in the run time.
TEST_P(CountCases, TimePastTheFullTableIsRunTime) {
    SolveBench bench;
    double now = 0;
    double fullAt = -1;
    bench.host.Clock = [&] {
        now += 1;  // a second per look
        if (fullAt < 0 && bench.host.Table.Solutions() >= 100) fullAt = now;
        return now / 86400;
    };
    const CountResult result = bench.Count(GetParam(), "1-32", {"A<B"});
    ASSERT_EQ(result.Distinct, 496u);
    ASSERT_GT(fullAt, 0);
    EXPECT_GE(bench.result.RunSeconds, now - fullAt);
}

// A count is split over the threads as a plain run of the same problem
// would be, with the same count and table: past the full table its
// solutions are only counted, however close together they come, and the
// tick that ends the trial may fall on one (here about every other selection
// is a solution, every one in the second problem).
TEST_P(CountCases, ALongCountIsSplitOverTheThreads) {
    struct Case {
        const char* values;
        const char* equation;
        std::uint64_t distinct;
    };
    const Case cases[] = {{"1-12", "A+B+C+D+E+F>30", 605520}, {"1-13", "A+B+C+D+E+F>0", 1235520}};  // P(13, 6)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.equation);
        SolveBench one({.single = false});
        one.search.Threads = 1;
        ASSERT_EQ(one.Count(GetParam(), c.values, {c.equation}).Distinct, c.distinct);
        for (int round = 0; round < 3; ++round) {
            SolveBench bench({.single = false});
            bench.search.Threads = 4;
            auto asked = std::make_shared<int>(0);
            bench.search.StartThread = [asked](std::thread& thread, std::function<void()> body) {
                ++*asked;
                return StartSystemThread(thread, std::move(body));
            };
            const CountResult result = bench.Count(GetParam(), c.values, {c.equation});
            EXPECT_EQ(result.Distinct, c.distinct);
            EXPECT_FALSE(result.Stopped);
            EXPECT_EQ(bench.Solutions(), one.Solutions());
            EXPECT_GT(*asked, 0);
        }
    }
}

TEST_P(CountCases, RefusedProblemDoesNotRun) {
    SolveBench bench;
    const CountResult result = bench.Count(GetParam(), "", {"A<B"});
    EXPECT_FALSE(result.Ran);
    EXPECT_EQ(result.Distinct, 0u);
    EXPECT_EQ(bench.host.Messages(), std::vector<std::string>{"Fill valid digits first"});
}

INSTANTIATE_TEST_SUITE_P(Engines, CountCases, testing::Values(Engine::Exhaustive, Engine::Incremental),
                         [](const testing::TestParamInfo<Engine>& param) {
                             return param.param == Engine::Exhaustive ? "Exhaustive" : "Incremental";
                         });

TEST(CountLine, VerdictByCount) {
    struct LineCase {
        CountResult result;
        const char* line;
    };
    const LineCase cases[] = {
        {{true, 0, false}, "Distinct solutions: 0 (none)"},
        {{true, 1, false}, "Distinct solutions: 1 (unique)"},
        {{true, 2, false}, "Distinct solutions: 2 (not unique)"},
        {{true, 1234567, false}, "Distinct solutions: 1234567 (not unique)"},
        {{true, 18446744073709551615u, false}, "Distinct solutions: 18446744073709551615 (not unique)"},
        {{true, 0, true}, "Distinct solutions: at least 0 (stopped)"},
        {{true, 1, true}, "Distinct solutions: at least 1 (stopped)"},
    };
    for (const auto& c : cases) EXPECT_EQ(CountLine(c.result), c.line);
}

}  // namespace
