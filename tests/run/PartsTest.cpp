#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fixtures/RandomProblems.h"
#include "run/PartMerge.h"
#include "tests/support/SolveBench.h"

namespace {

struct Problem {
    std::string Values;
    std::vector<std::string> Lines;
    bool Repeat = false;
    bool Exact = true;
    bool Single = true;
};

std::string Describe(const Problem& problem) {
    std::string text = problem.Values + (problem.Repeat ? " repeat" : "") + (problem.Exact ? " exact" : "");
    for (const auto& line : problem.Lines) text += " | " + line;
    return text;
}

RunResult Count(const Problem& problem, Engine engine, const SearchSettings& search,
                const std::optional<PartRequest>& part = std::nullopt) {
    SolveBench bench(BenchOptions{problem.Single, problem.Repeat, problem.Exact});
    SolveRequest request;
    request.ValuesText = problem.Values;
    request.Lines = problem.Lines;
    request.Engine = engine;
    request.Count = true;
    request.Part = part;
    request.Search = search;
    return SolveCommand(request, bench.signals, bench.host);
}

// The parts run one after another, each of them checked on the way: a
// part's run, to its end, divided as every other part divides it.
MergedCount CountInParts(const Problem& problem, Engine engine, int parts, const SearchSettings& search) {
    std::vector<PartCount> counts;
    std::optional<PartResult> first;
    std::uint64_t subtrees = 0;
    for (int k = 1; k <= parts; ++k) {
        const RunResult run = Count(problem, engine, search, PartRequest{k, parts});
        EXPECT_EQ(run.Outcome, RunOutcome::Exhausted);
        EXPECT_TRUE(run.Part.Ran);
        EXPECT_EQ(run.Part.Request.Part, k);
        EXPECT_EQ(run.Part.SolutionSubtrees.size(), static_cast<std::size_t>(run.Table.Solutions()));
        for (const std::uint64_t subtree : run.Part.SolutionSubtrees)
            EXPECT_EQ(subtree % static_cast<std::uint64_t>(parts), static_cast<std::uint64_t>(k - 1));
        if (!first) first = run.Part;
        EXPECT_EQ(run.Part.Depth, first->Depth);
        EXPECT_EQ(run.Part.Subtrees, first->Subtrees);
        subtrees += run.Part.PartSubtrees;
        counts.push_back({run.Table, run.Part.SolutionSubtrees, run.Count.Distinct, run.RunSeconds});
    }
    EXPECT_EQ(subtrees, first->Subtrees);
    return MergePartCounts(counts);
}

SearchSettings Settings(bool prune, int threads) {
    SearchSettings settings;
    settings.Prune = prune;
    settings.Threads = threads;
    settings.ForceSplit = threads > 1;
    return settings;
}

// The parts' merge against the whole count: the same table (every label and
// value, the first 100 distinct solutions in the same order) and the same
// number of distinct solutions.
void ExpectPartsAddUp(const Problem& problem, Engine engine, int parts, const SearchSettings& search) {
    SCOPED_TRACE(std::string(engine == Engine::Exhaustive ? "exhaustive" : "incremental") + " in " +
                 std::to_string(parts) + " parts" + (search.Prune ? "" : ", plain") +
                 (search.Threads > 1 ? ", split" : ""));
    const RunResult whole = Count(problem, engine, SearchSettings{});
    if (!whole.Started) return;  // the compiler refused it: no run to divide
    const MergedCount merged = CountInParts(problem, engine, parts, search);
    EXPECT_EQ(merged.Count.Distinct, whole.Count.Distinct);
    EXPECT_EQ(merged.Table, whole.Table);
    // Divided the same way whatever the search's mode and threads.
    const PartResult one = Count(problem, engine, Settings(true, 1), PartRequest{1, parts}).Part;
    const PartResult other = Count(problem, engine, search, PartRequest{1, parts}).Part;
    EXPECT_EQ(other.Depth, one.Depth);
    EXPECT_EQ(other.Subtrees, one.Subtrees);
    EXPECT_EQ(other.PartSubtrees, one.PartSubtrees);
}

// Counts worked out apart, among them values listed twice (a solution met on
// several paths is counted on its first only, which lies in one subtree),
// runs past the table's 100, no variables, and a first equation that owns
// no variable or one.
TEST(Parts, PartsOfKnownCountsAddUpToTheWholeCount) {
    struct Case {
        Problem problem;
        std::uint64_t distinct;
    };
    const Case cases[] = {
        {{"1-32", {"A<B"}}, 496},
        {{"1-32", {"A>0", "A<B"}}, 496},
        {{"0-9", {"SEND+MORE=MONEY", "S<>0", "M<>0"}}, 1},
        {{"1-5", {"A+B=20"}}, 0},
        {{"1-3", {"2+2=4"}}, 1},
        {{"1-3", {"2+2=4", "A<B"}}, 3},
        {{"1-16,1-16", {"A<=B"}}, 136},
        {{"1-16,1-16", {"A<=B"}, true}, 136},
        {{"0-9,0-9", {"A+B=C", "C<D"}}, 156},
        {{"0-9,0-9", {"A+B=C", "C<D"}, true}, 165},
        {{"1-9", {"A=3", "B+C+D=A+12", "E<>B"}}, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.problem));
        for (const Engine engine : {Engine::Exhaustive, Engine::Incremental}) {
            for (const int parts : {1, 3, 8}) {
                const MergedCount merged = CountInParts(c.problem, engine, parts, SearchSettings{});
                EXPECT_EQ(merged.Count.Distinct, c.distinct);
            }
            ExpectPartsAddUp(c.problem, engine, 5, Settings(true, 3));
            ExpectPartsAddUp(c.problem, engine, 4, Settings(false, 1));
        }
    }
}

// The random problems of the sameness tests, both engines, pruned and plain,
// parts on one thread and split: the parts add up to the whole count, with
// its table.
TEST(Parts, PartsOfRandomProblemsAddUpToTheWholeCount) {
    std::mt19937_64 random(20270311);
    constexpr int kTrials = 200;
    for (int trial = 0; trial < kTrials; ++trial) {
        const RandomProblem drawn = DrawRandomProblem(random, kFieldProblems);
        const Problem problem{drawn.Values, drawn.Lines, drawn.Repeat, drawn.Exact, false};
        SCOPED_TRACE(Describe(problem));
        const int parts = 2 + trial % 6;
        for (const Engine engine : {Engine::Exhaustive, Engine::Incremental})
            ExpectPartsAddUp(problem, engine, parts, Settings(trial % 3 != 0, trial % 4 == 0 ? 3 : 1));
    }
}

// Every 4x4 magic square, the count of the benchmarks, in 8 parts.
TEST(Parts, PartsOfTheFourByFourMagicSquaresAddUpTo7040) {
    const Problem squares{"1-16",
                          {"A+B+C+D=34", "E+F+G+H=34", "I+J+K+L=34", "M+N+O+P=34", "A+E+I+M=34", "B+F+J+N=34",
                           "C+G+K+O=34", "D+H+L+P=34", "A+F+K+P=34", "D+G+J+M=34"}};
    for (const Engine engine : {Engine::Exhaustive, Engine::Incremental}) {
        const RunResult whole = Count(squares, engine, Settings(true, 4));
        ASSERT_EQ(whole.Count.Distinct, 7040u);
        const MergedCount merged = CountInParts(squares, engine, 8, Settings(true, 2));
        EXPECT_EQ(merged.Count.Distinct, 7040u);
        EXPECT_EQ(merged.Table, whole.Table);
    }
}

}  // namespace
