#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fixtures/RandomProblems.h"
#include "tests/support/SolveBench.h"

// Runs whose exact divisions narrow as the linear rows they imply (where the
// observer's options cannot change during a run), against the plain run.

namespace {

// What a user sees of a run but its time and progress: the solutions in the
// table's final order, the messages, the summary, and a count run's count.
struct Seen {
    std::vector<std::string> Solutions;
    std::vector<std::string> Messages;
    std::vector<std::string> Summaries;
    std::uint64_t Distinct = 0;

    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* out) {
    for (const auto& s : seen.Solutions) *out << "[" << s << "]";
    for (const auto& m : seen.Messages) *out << "<" << m << ">";
    for (const auto& m : seen.Summaries) *out << "{" << m << "}";
    *out << " distinct " << seen.Distinct;
}

struct RunKind {
    Engine engine = Engine::Incremental;
    bool prune = true;
    int threads = 1;
    bool count = false;
    bool fixedOptions = true;
};

const char* Describe(const RunKind& run) {
    static std::string text;  // for a failure's message
    text = std::string(run.engine == Engine::Exhaustive ? "exhaustive" : "incremental") + (run.prune ? " pruned" : " plain") +
           " on " + std::to_string(run.threads) + (run.count ? " threads, count" : " threads") +
           (run.fixedOptions ? "" : ", options that may change");
    return text.c_str();
}

void Prepare(SolveBench& bench, const RandomProblem& problem, const RunKind& run) {
    bench.search.Prune = run.prune;
    bench.search.Threads = run.threads;
    bench.search.ForceSplit = run.threads > 1;  // far too small to be split otherwise
    bench.host.FixedOptions = run.fixedOptions;
    bench.host.SetOption(SolveOption::SingleLetterVariables, false);
    bench.host.SetOption(SolveOption::RepeatsAllowed, problem.Repeat);
    bench.host.SetOption(SolveOption::ExactDivision, problem.Exact);
}

Seen SeenOf(const SolveBench& bench) {
    return {bench.Solutions(), bench.host.Messages(), bench.host.TextsOf("ShowSummary"), bench.result.Count.Distinct};
}

Seen Solve(const RandomProblem& problem, const RunKind& run) {
    SolveBench bench;
    Prepare(bench, problem, run);
    bench.Solve(run.engine, problem.Values, problem.Lines, run.count);
    return SeenOf(bench);
}

// Random problems that divide, exact and inexact, both engines: the pruned
// run, on one thread and split, records and counts what the plain run does.
TEST(DivisionRows, PrunedRunsRecordAndCountWhatPlainRunsDo) {
    std::mt19937_64 random(20270105);
    int withSolutions = 0;
    constexpr int kTrials = 300;
    for (int trial = 0; trial < kTrials; ++trial) {
        const RandomProblem problem = RandomDivisionProblem(random, kFieldProblems);
        SCOPED_TRACE(Describe(problem));
        for (const Engine engine : {Engine::Exhaustive, Engine::Incremental}) {
            for (const bool count : {false, true}) {
                const Seen expected = Solve(problem, {engine, false, 1, count});
                for (const int threads : {1, 3})
                    ASSERT_EQ(Solve(problem, {engine, true, threads, count}), expected)
                        << Describe(RunKind{engine, true, threads, count});
                withSolutions += !count && !expected.Solutions.empty() ? 1 : 0;
            }
        }
    }
    EXPECT_GT(withSolutions, kTrials / 8);
}

// The division option changed at a recording, as the window's menu may change
// it during a run: an observer whose options may change gets no rows, and the
// pruned run reads the option where the plain run reads it.
TEST(DivisionRows, AnOptionChangedDuringTheRunIsReadAsThePlainRunReadsIt) {
    std::mt19937_64 random(20270106);
    int changed = 0;
    for (int trial = 0; trial < 300; ++trial) {
        RandomProblem problem = RandomDivisionProblem(random, kFieldProblems);
        problem.Exact = true;
        const int at = 1 + static_cast<int>(random() % 3);
        SCOPED_TRACE(Describe(problem) + " inexact from recording " + std::to_string(at));
        for (const Engine engine : {Engine::Exhaustive, Engine::Incremental}) {
            const auto solve = [&](bool prune) {
                SolveBench bench;
                Prepare(bench, problem, {engine, prune, 1, false, false});
                bool flipped = false;
                bench.host.OnPump = [&](int) {
                    if (flipped || bench.host.Table.Solutions() < at) return;
                    flipped = true;
                    bench.host.SetOption(SolveOption::ExactDivision, false);
                };
                bench.Solve(engine, problem.Values, problem.Lines);
                return std::make_pair(SeenOf(bench), flipped);
            };
            const auto expected = solve(false);
            ASSERT_EQ(solve(true), expected) << (engine == Engine::Exhaustive ? "exhaustive" : "incremental");
            changed += expected.second ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 50);
}

// ABCDE/FGHIJ=9 over the ten digits: its row narrows only an exact run whose
// options cannot change (it tries far fewer selections), and the count is
// the same either way.
TEST(DivisionRows, TheRowNarrowsOnlyWhereDivisionsAreExactThroughout) {
    RandomProblem nineTimes;
    nineTimes.Values = "0-9";
    nineTimes.Lines = {"(10000*A+1000*B+100*C+10*D+E)/(10000*F+1000*G+100*H+10*I+J)=9"};
    for (const bool exact : {true, false}) {
        nineTimes.Exact = exact;
        SCOPED_TRACE(exact ? "exact" : "inexact");
        std::uint64_t tried[2] = {};
        std::uint64_t distinct[2] = {};
        for (const bool fixedOptions : {false, true}) {
            SolveBench bench;
            Prepare(bench, nineTimes, {Engine::Incremental, true, 1, true, fixedOptions});
            distinct[fixedOptions ? 1 : 0] = bench.Count(Engine::Incremental, nineTimes.Values, nineTimes.Lines).Distinct;
            tried[fixedOptions ? 1 : 0] = bench.result.Work;
        }
        EXPECT_EQ(distinct[1], distinct[0]);
        if (exact) {
            EXPECT_EQ(distinct[1], 6u);
            EXPECT_LT(tried[1] * 10, tried[0]);
        } else {
            EXPECT_EQ(tried[1], tried[0]);
        }
    }
}

}  // namespace
