#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "run/SolutionCounter.h"
#include "tests/run/AllocationFailures.h"
#include "tests/support/SolveBench.h"
#include "fixtures/RandomProblems.h"

namespace {

// All a user sees of a run but its time: the whole table (every cell, in its
// final row order), the messages, the summary, the first-solution line,
// whether export was offered, and the progress text the run leaves (which
// a split run need not share: it shows the whole run's work).
struct Seen {
    std::vector<std::vector<std::string>> Table;
    std::vector<std::string> Messages;
    std::vector<std::string> Summaries;
    std::vector<std::string> FirstSolution;
    std::vector<std::int64_t> Export;
    std::string LastProgress;

    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* out) {
    for (const auto& row : seen.Table) {
        for (const auto& cell : row) *out << cell << ',';
        *out << " | ";
    }
    for (const auto& m : seen.Messages) *out << "[" << m << "]";
    for (const auto& m : seen.Summaries) *out << "{" << m << "}";
    *out << "<" << seen.LastProgress << ">";
}

Seen SeenOf(const SolveBench& bench) {
    Seen seen;
    // The table as the window lays it out: the "#n" headers, then a row per variable.
    const SolutionTable& table = bench.result.Table;
    seen.Table.emplace_back(1, "");
    for (int c = 0; c < table.Solutions(); ++c) seen.Table.back().push_back("#" + std::to_string(c + 1));
    for (int r = 0; r < table.Rows(); ++r) {
        seen.Table.emplace_back(1, table.Label(r));
        for (int c = 0; c < table.Solutions(); ++c) seen.Table.back().push_back(std::to_string(table.Value(c, r)));
    }
    seen.Messages = bench.host.Messages();
    seen.Summaries = bench.host.TextsOf("ShowSummary");
    seen.FirstSolution = bench.host.TextsOf("SetFirstSolutionText");
    for (const auto& call : bench.host.Calls)
        if (call.Name == "SetSaveCsvEnabled") seen.Export.push_back(call.Number);
    const auto progress = bench.host.TextsOf("SetProgressText");
    if (!progress.empty()) seen.LastProgress = progress.back();
    return seen;
}

Seen Solve(const RandomProblem& problem, Engine engine, const SearchSettings& settings) {
    SolveBench bench;
    bench.search = settings;
    bench.host.SetOption(SolveOption::SingleLetterVariables, false);
    bench.host.SetOption(SolveOption::RepeatsAllowed, problem.Repeat);
    bench.host.SetOption(SolveOption::ExactDivision, problem.Exact);
    bench.Solve(engine, problem.Values, problem.Lines);
    Seen seen = SeenOf(bench);
    if (settings.Threads > 1) seen.LastProgress.clear();
    return seen;
}

std::string Describe(const RandomProblem& problem) {
    std::string text = problem.Values + (problem.Repeat ? " repeat" : "") + (problem.Exact ? " exact" : "");
    for (const auto& line : problem.Lines) text += " | " + line;
    return text;
}

SearchSettings Settings(bool prune, int threads) {
    SearchSettings settings;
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
    const SearchSettings plain = Settings(false, 1);
    const SearchSettings others[] = {Settings(true, 1), Settings(true, 3), Settings(false, 3)};
    int withSolutions = 0;
    int atTheLimit = 0;
    constexpr int kTrials = 600;
    for (int trial = 0; trial < kTrials; ++trial) {
        const RandomProblem problem = DrawRandomProblem(random, kFieldProblems);
        SCOPED_TRACE(Describe(problem));
        for (const Engine engine : {Engine::Exhaustive, Engine::Incremental}) {
            const Seen expected = Solve(problem, engine, plain);
            Seen withoutProgress = expected;
            withoutProgress.LastProgress.clear();
            for (const SearchSettings& settings : others)
                ASSERT_EQ(Solve(problem, engine, settings), settings.Threads > 1 ? withoutProgress : expected)
                    << (engine == Engine::Exhaustive ? "exhaustive" : "incremental")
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

// Threads that cannot start (a process or memory limit): a split run goes on
// with those that did, or on the caller's thread when none did, and records
// what one thread records.
TEST(Sameness, ThreadsThatCannotStartChangeNothing) {
    std::mt19937_64 random(20270105);
    for (int trial = 0; trial < 80; ++trial) {
        const RandomProblem problem = DrawRandomProblem(random, kFieldProblems);
        SCOPED_TRACE(Describe(problem));
        for (const Engine engine : {Engine::Exhaustive, Engine::Incremental}) {
            Seen expected = Solve(problem, engine, Settings(false, 1));
            expected.LastProgress.clear();
            for (const int allowed : {0, 1}) {
                SearchSettings settings = Settings(trial % 2 == 0, 4);
                settings.StartThread = [allowed, started = std::make_shared<int>(0)](std::thread& thread,
                                                                                    std::function<void()> body) {
                    if (*started >= allowed) return false;
                    ++*started;
                    return StartSystemThread(thread, std::move(body));
                };
                Seen seen = Solve(problem, engine, settings);
                seen.LastProgress.clear();
                ASSERT_EQ(seen, expected) << allowed << " threads started";
            }
        }
    }
}

// A starter of threads whose memory runs out after `allocations` of their
// own: the thread starts, and its allocations fail from then on.
ThreadStarter StarvingThreads(long allocations) {
    return [allocations](std::thread& thread, std::function<void()> body) {
        return StartSystemThread(thread, [allocations, body = std::move(body)] {
            FailAllocationsAfter(allocations);
            body();
        });
    };
}

// Threads that cannot have the memory they need, early or late in their
// work: the split run goes on on the caller's thread and records what one
// thread records, a count counts what it counts.
TEST(Sameness, MemoryThreadsCannotHaveChangesNothing) {
    std::mt19937_64 random(20270203);
    for (int trial = 0; trial < 60; ++trial) {
        const RandomProblem problem = DrawRandomProblem(random, kFieldProblems);
        SCOPED_TRACE(Describe(problem));
        for (const Engine engine : {Engine::Exhaustive, Engine::Incremental}) {
            Seen expected = Solve(problem, engine, Settings(false, 1));
            expected.LastProgress.clear();
            for (const long allocations : {0L, 3L, 40L}) {
                SearchSettings settings = Settings(trial % 2 == 0, 4);
                settings.StartThread = StarvingThreads(allocations);
                Seen seen = Solve(problem, engine, settings);
                seen.LastProgress.clear();
                ASSERT_EQ(seen, expected) << "allocations " << allocations;
            }
        }
    }
    for (const Engine engine : {Engine::Exhaustive, Engine::Incremental}) {
        for (const long allocations : {0L, 2L, 30L, 300L}) {
            SCOPED_TRACE(allocations);
            SolveBench one;
            const CountResult expected = one.Count(engine, "1-9,1-3", {"A+B+C+D>4"});
            SolveBench split;
            split.search = Settings(allocations % 2 == 0, 4);
            split.search.StartThread = StarvingThreads(allocations);
            const CountResult counted = split.Count(engine, "1-9,1-3", {"A+B+C+D>4"});
            EXPECT_EQ(counted.Distinct, expected.Distinct);
            EXPECT_EQ(split.Solutions(), one.Solutions());
            EXPECT_EQ(split.result.Outcome, RunOutcome::Exhausted);
        }
    }
}

// A command whose own thread cannot have some memory, at any point of its
// road: it ends with a word and an outcome that says so (or, where the
// memory was not needed, as it would anyway), its solving state off again;
// nothing escapes it.
TEST(Sameness, MemoryTheCallerCannotHaveEndsTheCommandWithAWord) {
    SolveBench full;
    full.Solve(Engine::Incremental, "1-9", {"A+B+C=15", "A<B"});
    int ended = 0;
    for (long allocations = 0; allocations < 400; allocations += 7) {
        SCOPED_TRACE(allocations);
        SolveBench bench;
        SolveRequest request;
        request.ValuesText = "1-9";
        request.Lines = {"A+B+C=15", "A<B"};
        bool escaped = false;
        FailAllocationsAfter(allocations, false);
        try {
            bench.result = SolveCommand(request, bench.signals, bench.host);
        } catch (...) {
            escaped = true;
        }
        FailAllocationsAfter(-1);
        ASSERT_FALSE(escaped);
        const RunResult& result = bench.result;
        if (result.Outcome == RunOutcome::OutOfMemory) {
            ++ended;
            ASSERT_FALSE(bench.host.Messages().empty());
            EXPECT_EQ(bench.host.Messages().back(), "Not enough memory to go on: the run was ended.");
            const auto solving = bench.host.TextsOf("SetSolvingState");
            if (!solving.empty()) {
                EXPECT_EQ(bench.host.Calls.back().Name, "SetSolvingState");
            }
        } else {
            EXPECT_EQ(bench.Solutions(), full.Solutions());
        }
    }
    EXPECT_GT(ended, 10);
}

// The same for problems of the families the pruned search narrows (sums of
// distinct values, offsets, differences that must differ), whose domains
// empty before their last variable has a value.
TEST(Sameness, NarrowedRunsRecordWhatPlainRunsRecord) {
    std::mt19937_64 random(20270101);
    const SearchSettings plain = Settings(false, 1);
    const SearchSettings others[] = {Settings(true, 1), Settings(true, 3)};
    int withSolutions = 0;
    constexpr int kTrials = 300;
    for (int trial = 0; trial < kTrials; ++trial) {
        const RandomProblem problem = RandomNarrowingProblem(random);
        SCOPED_TRACE(Describe(problem));
        for (const Engine engine : {Engine::Exhaustive, Engine::Incremental}) {
            const Seen expected = Solve(problem, engine, plain);
            Seen withoutProgress = expected;
            withoutProgress.LastProgress.clear();
            for (const SearchSettings& settings : others)
                ASSERT_EQ(Solve(problem, engine, settings), settings.Threads > 1 ? withoutProgress : expected)
                    << (engine == Engine::Exhaustive ? "exhaustive" : "incremental") << " pruned on " << settings.Threads
                    << " threads";
            withSolutions += !expected.Table.empty() && expected.Table.front().size() > 1 ? 1 : 0;
        }
    }
    EXPECT_GT(withSolutions, kTrials / 4);
}

// Systems of linear equations sharing their variables, where the pruned
// search narrows with what the equations imply together: both engines
// record what the plain loop records, on one thread and split, and count the
// same distinct solutions.
TEST(Sameness, LinearSystemsRecordAndCountWhatPlainRunsDo) {
    std::mt19937_64 random(20260104);
    const SearchSettings plain = Settings(false, 1);
    const SearchSettings others[] = {Settings(true, 1), Settings(true, 3)};
    const auto count = [](const RandomProblem& problem, Engine engine, const SearchSettings& settings) {
        SolveBench bench;
        bench.search = settings;
        bench.host.SetOption(SolveOption::SingleLetterVariables, false);
        bench.host.SetOption(SolveOption::RepeatsAllowed, problem.Repeat);
        bench.host.SetOption(SolveOption::ExactDivision, problem.Exact);
        const CountResult result = bench.Count(engine, problem.Values, problem.Lines);
        return std::make_pair(result.Ran ? result.Distinct : ~std::uint64_t{0}, bench.Solutions());
    };
    int withSolutions = 0;
    constexpr int kTrials = 200;
    for (int trial = 0; trial < kTrials; ++trial) {
        const RandomProblem problem = RandomLinearSystem(random);
        SCOPED_TRACE(Describe(problem));
        for (const Engine engine : {Engine::Exhaustive, Engine::Incremental}) {
            SCOPED_TRACE(engine == Engine::Exhaustive ? "exhaustive" : "incremental");
            const Seen expected = Solve(problem, engine, plain);
            Seen withoutProgress = expected;
            withoutProgress.LastProgress.clear();
            const auto counted = count(problem, engine, plain);
            for (const SearchSettings& settings : others) {
                SCOPED_TRACE(testing::Message() << "pruned on " << settings.Threads << " threads");
                ASSERT_EQ(Solve(problem, engine, settings), settings.Threads > 1 ? withoutProgress : expected);
                ASSERT_EQ(count(problem, engine, settings), counted);
            }
            withSolutions += !expected.Table.empty() && expected.Table.front().size() > 1 ? 1 : 0;
        }
    }
    EXPECT_GT(withSolutions, kTrials / 2);
}

// Runs split once their first stretch on one thread has gone by (not
// forced), after recording some solutions: the walk goes on from there with
// the threads, so the table, the messages, the
// summary and the count are one thread's. 20 million selections, solutions
// spread thinly over them, the first selection one of them.
TEST(Sameness, RunsSplitAfterTheirFirstStretchRecordWhatOneThreadRecords) {
    const std::vector<std::string> lines = {"(A*1000003+B*7919+C*104729+D*31+E*3+F*17+G*29+H*131+I*37) MOD 300007=218954"};
    for (const Engine engine : {Engine::Exhaustive, Engine::Incremental}) {
        for (const bool count : {false, true}) {
            SCOPED_TRACE(std::string(engine == Engine::Exhaustive ? "exhaustive" : "incremental") + (count ? ", count" : ""));
            const auto solve = [&](int threads, SearchSettings& settings, CountResult& result) {
                SolveBench bench;
                settings.Prune = false;
                settings.Threads = threads;
                bench.search = settings;
                if (count)
                    result = bench.Count(engine, "0-10", lines);
                else
                    bench.Solve(engine, "0-10", lines);
                Seen seen = SeenOf(bench);
                seen.LastProgress.clear();
                return seen;
            };
            SearchSettings one;
            CountResult oneCount;
            const Seen expected = solve(1, one, oneCount);
            ASSERT_GT(expected.Table.front().size(), 2u);
            SearchSettings split;
            auto started = std::make_shared<int>(0);
            split.StartThread = [started](std::thread& thread, std::function<void()> body) {
                ++*started;
                return StartSystemThread(thread, std::move(body));
            };
            CountResult splitCount;
            EXPECT_EQ(solve(4, split, splitCount), expected);
            EXPECT_GT(*started, 0);
            EXPECT_EQ(splitCount.Distinct, oneCount.Distinct);
        }
    }
}

// Problems whose incremental walk passes the progress interval of 2^20
// tries, split over threads wherever the chunks begin (in the top levels,
// inside a level, or in the one level of a single equation): the table, the
// messages and the summary are one thread's, and the run ends showing its
// whole work, which for a run walked to its end is one thread's to the
// try; at the limit the threads may have gone further. The hash-like
// equations keep the solutions rare and cannot be bounded before all their
// variables have values.
TEST(Sameness, SplitIncrementalRunsEndShowingTheWholeRunsWork) {
    struct Case {
        const char* name;
        const char* values;
        std::vector<std::string> lines;
        bool repeat;
        bool limit = false;
    };
    const std::string hash = "(G*1000003+H*7919+I*104729+D*31+E) MOD ";
    const std::string wider = "(G*1000003+H*7919+I*104729+J*31+E) MOD ";
    const Case cases[] = {
        {"repeats, none found", "0-8", {"A+B+C=12", "D+E+F=A+B+2", hash + "65537=1234"}, true},
        {"a few found", "0-12", {"A+B+C=15", "D+E+F=A+B", wider + "65537=123"}, false},
        {"the limit", "0-11", {"A+B+C=15", "D+E+F>A+B", wider + "32749=123"}, false, true},
        {"the top level's walk", "0-10", {"(A*1000003+B*7919+C*104729+D*31+E+F) MOD 9973=5", "(G*7919+H*104729+A) MOD 9973=7"}, true},
        {"one equation", "0-20", {"(A*1000003+B*7919+C*104729+D*31+E) MOD 65537=123"}, true},
        {"one equation, none found", "0-20", {"(A*1000003+B*7919+C*104729+D*31+E) MOD 65537*2=12345"}, true},
        // Pruned, branches cut where the first variable is placed (A below 5).
        {"one equation, cut early, the limit", "0-24", {"(24-A)*100+(C*1000003+D*7919+E*104729+B) MOD 65537=1900"}, true, true},
        {"one equation, the limit", "0-20", {"(A*1000003+B*7919+C*104729+D*31+E) MOD 32749=123"}, true, true},
    };
    for (const Case& c : cases) {
        for (const bool prune : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (prune ? ", pruned" : ", plain"));
            SolveBench one;
            one.search = Settings(prune, 1);
            one.host.SetOption(SolveOption::RepeatsAllowed, c.repeat);
            one.Solve(Engine::Incremental, c.values, c.lines);
            Seen expected = SeenOf(one);
            ASSERT_FALSE(expected.LastProgress.empty());  // the case passes the interval
            const std::int64_t tries = one.signals.Work();

            SolveBench split;
            split.search = Settings(prune, 3);
            split.host.SetOption(SolveOption::RepeatsAllowed, c.repeat);
            split.Solve(Engine::Incremental, c.values, c.lines);
            Seen seen = SeenOf(split);
            const std::string shown = seen.LastProgress;
            seen.LastProgress = expected.LastProgress = "";
            EXPECT_EQ(seen, expected);
            EXPECT_EQ(split.signals.Work(), static_cast<std::int64_t>(split.result.Work));
            // A pruned search chooses how closely to check by what it has
            // met, so its tries depend on how the run was split.
            if (!prune && c.limit) {
                EXPECT_GE(split.signals.Work(), tries);
            } else if (!prune) {
                EXPECT_EQ(split.signals.Work(), tries);
            }
            EXPECT_EQ(shown.rfind("Trying solution " + std::to_string(split.signals.Work()) + "\r Current equation ", 0), 0u)
                << shown;
        }
    }
}

}  // namespace
