#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/SolveBench.h"
#include "tests/support/RandomProblems.h"

namespace {

// All a user sees of a run but its time and progress: the whole table (every
// cell, in its final row order), the messages, the summary, the first-solution
// line and whether export was offered.
struct TSeen {
    std::vector<std::vector<std::string>> Table;
    std::vector<std::string> Messages;
    std::vector<std::string> Summaries;
    std::vector<std::string> FirstSolution;
    std::vector<std::int64_t> Export;

    bool operator==(const TSeen&) const = default;
};

void PrintTo(const TSeen& seen, std::ostream* out) {
    for (const auto& row : seen.Table) {
        for (const auto& cell : row) *out << cell << ',';
        *out << " | ";
    }
    for (const auto& m : seen.Messages) *out << "[" << m << "]";
    for (const auto& m : seen.Summaries) *out << "{" << m << "}";
}

TSeen Solve(const TRandomProblem& problem, TEngine engine, const TSearchSettings& settings) {
    TSolveBench bench;
    bench.session->Search = settings;
    bench.host.SetOption(TSolveOption::VarSingle, false);
    bench.host.SetOption(TSolveOption::RepeatBox, problem.Repeat);
    bench.host.SetOption(TSolveOption::DivideBox, problem.Exact);
    bench.Solve(engine, problem.Values, problem.Lines);
    TSeen seen;
    const TStringGrid& grid = bench.session->SolutionGrid;
    for (int r = 0; r < grid.RowCount(); ++r) {
        seen.Table.emplace_back();
        for (int c = 0; c < grid.ColCount(); ++c) seen.Table.back().push_back(grid.Cell(c, r));
    }
    seen.Messages = bench.host.Messages();
    seen.Summaries = bench.host.TextsOf("ShowSummary");
    seen.FirstSolution = bench.host.TextsOf("SetFirstSolutionText");
    for (const auto& call : bench.host.Calls)
        if (call.Name == "SetSaveCsvEnabled") seen.Export.push_back(call.Number);
    return seen;
}

std::string Describe(const TRandomProblem& problem) {
    std::string text = problem.Values + (problem.Repeat ? " repeat" : "") + (problem.Exact ? " exact" : "");
    for (const auto& line : problem.Lines) text += " | " + line;
    return text;
}

TSearchSettings Settings(bool prune, int threads) {
    TSearchSettings settings;
    settings.Prune = prune;
    settings.Threads = threads;
    settings.ForceSplit = threads > 1;  // these problems are far too small to be split otherwise
    return settings;
}

// Random problems, both engines: the pruned search, and the search split
// over threads, record exactly what the plain loop on one thread records, the
// solution limit and the messages of a refused problem included.
TEST(Sameness, PrunedAndSplitRunsRecordWhatPlainRunsRecord) {
    std::mt19937_64 random(20261223);
    const TSearchSettings plain = Settings(false, 1);
    const TSearchSettings others[] = {Settings(true, 1), Settings(true, 3), Settings(false, 3)};
    int withSolutions = 0;
    int atTheLimit = 0;
    constexpr int kTrials = 600;
    for (int trial = 0; trial < kTrials; ++trial) {
        const TRandomProblem problem = RandomProblem(random);
        SCOPED_TRACE(Describe(problem));
        for (const TEngine engine : {TEngine::Exhaustive, TEngine::Incremental}) {
            const TSeen expected = Solve(problem, engine, plain);
            for (const TSearchSettings& settings : others)
                ASSERT_EQ(Solve(problem, engine, settings), expected)
                    << (engine == TEngine::Exhaustive ? "exhaustive" : "incremental")
                    << (settings.Prune ? " pruned" : " plain") << " on " << settings.Threads << " threads";
            const auto columns = expected.Table.empty() ? 0 : expected.Table.front().size();
            withSolutions += columns > 1 ? 1 : 0;
            atTheLimit += columns > 100 ? 1 : 0;
        }
    }
    // The problems reach both ends: runs with solutions and runs at the limit.
    EXPECT_GT(withSolutions, kTrials / 4);
    EXPECT_GT(atTheLimit, 0);
}

}  // namespace
