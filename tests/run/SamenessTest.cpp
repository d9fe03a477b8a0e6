#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "lang/CandidateValues.h"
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

// Whether the values text lists some value more than once.
bool ListsAValueTwice(const std::string& text) {
    CandidateValues values;
    Diagnostics messages;
    if (!ParseValues(text, values, messages)) return false;
    const auto first = values.Values.begin() + 1;
    const auto end = first + values.Count;
    for (auto at = first; at != end; ++at)
        if (std::find(first, at, *at) != at) return true;
    return false;
}

// The options changed at a recording, as the window's menu changes them
// during a run: the pruned incremental run, one path or level by level,
// reads them where the plain run reads them, the division option from the
// next test on and the repeat option from the next level it enters. The
// changes are those under which what the pruned run left out before stays
// out: the division option either way (no division decides what it leaves
// out), repeats allowed no longer. They come at the recording of the at-th
// solution the table shows: a pruned run over values listed twice passes
// copies over, which the plain run records (and pumps at) as duplicates, so
// its pumps are fewer; only where every value is listed once do they agree.
TEST(Sameness, OptionsChangedAtARecordingAreReadAsThePlainRunReadsThem) {
    std::mt19937_64 random(20270319);
    int changed = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const RandomProblem problem = trial % 2 == 0 ? DrawRandomProblem(random, kFieldProblems) : RandomNarrowingProblem(random);
        const int at = 1 + static_cast<int>(random() % 3);
        const bool flipExact = !problem.Repeat || random() % 2 == 0;
        const bool dropRepeat = problem.Repeat;
        const bool copies = ListsAValueTwice(problem.Values);
        SCOPED_TRACE(Describe(problem) + " changed at recording " + std::to_string(at));
        const auto solve = [&](bool prune) {
            SolveBench bench;
            bench.search = Settings(prune, 1);
            bench.host.SetOption(SolveOption::SingleLetterVariables, false);
            bench.host.SetOption(SolveOption::RepeatsAllowed, problem.Repeat);
            bench.host.SetOption(SolveOption::ExactDivision, problem.Exact);
            bool flipped = false;
            bench.host.OnPump = [&](int) {
                if (flipped || bench.host.Table.Solutions() < at) return;
                flipped = true;
                if (flipExact) bench.host.SetOption(SolveOption::ExactDivision, !problem.Exact);
                if (dropRepeat) bench.host.SetOption(SolveOption::RepeatsAllowed, false);
            };
            bench.Solve(Engine::Incremental, problem.Values, problem.Lines);
            return std::make_tuple(SeenOf(bench), flipped, copies ? 0 : bench.host.PumpCount);
        };
        const auto expected = solve(false);
        ASSERT_EQ(solve(true), expected);
        changed += std::get<1>(expected) ? 1 : 0;
    }
    EXPECT_GT(changed, 100);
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


// Each value of values (a values field) listed `times` times: "1,1,2,2".
std::string Listed(const std::vector<int>& values, int times) {
    std::string field;
    for (const int value : values)
        for (int t = 0; t < times; ++t) field += (field.empty() ? "" : ",") + std::to_string(value);
    return field;
}

std::vector<int> Range(int from, int to) {
    std::vector<int> values;
    for (int v = from; v <= to; ++v) values.push_back(v);
    return values;
}

// What a run of a problem shows and returns, but its time and, split, the
// progress it leaves.
struct RunSeen {
    Seen Shown;
    RunOutcome Outcome = RunOutcome::NotStarted;
    std::uint64_t Distinct = 0;
    bool operator==(const RunSeen&) const = default;
};

void PrintTo(const RunSeen& seen, std::ostream* out) {
    PrintTo(seen.Shown, out);
    *out << " outcome " << static_cast<int>(seen.Outcome) << " distinct " << seen.Distinct;
}

RunSeen RunOf(const std::string& values, const std::vector<std::string>& lines, const BenchOptions& options,
              Engine engine, bool count, const SearchSettings& settings,
              const std::function<void(SolveBench&)>& prepare = {}) {
    SolveBench bench(options);
    bench.search = settings;
    if (prepare) prepare(bench);
    bench.Solve(engine, values, lines, count);
    RunSeen seen{SeenOf(bench), bench.result.Outcome, bench.result.Count.Distinct};
    if (settings.Threads > 1) seen.Shown.LastProgress.clear();
    return seen;
}

// Values listed several times over: the pruned search tries one entry of a
// value where several are free, and its runs show and return what the plain
// run shows, as default runs (up to the 100th distinct solution and the
// limit the next satisfying assignment makes, a copy too) and as counts, on
// one thread and split, repeats off and on, for both engines.
TEST(Sameness, ValuesListedSeveralTimesRecordWhatPlainRunsRecord) {
    struct CopiesCase {
        const char* name;
        std::string values;
        std::vector<std::string> lines;
        BenchOptions options;
        RunOutcome plainOutcome;  // of the default run: the case's point
    };
    const BenchOptions distinct{.single = false};
    const BenchOptions repeats{.single = false, .repeat = true};
    const CopiesCase cases[] = {
        {"each value twice", Listed({1, 2, 3}, 2), {"A+B=C"}, distinct, RunOutcome::Exhausted},
        {"each value twice, repeats", Listed({1, 2, 3}, 2), {"A+B=C"}, repeats, RunOutcome::Exhausted},
        {"each value three times", Listed({0, 1, 2, 3}, 3), {"A+B+C=D"}, distinct, RunOutcome::Exhausted},
        {"one value 25 times", Listed({1}, 25) + ",2,2", {"A+B+C=5", "A+B<=C+D"}, distinct, RunOutcome::Exhausted},
        {"a division, inexact", Listed({1, 2, 4, 5}, 2), {"A/B=C"}, {.single = false, .exact = false},
         RunOutcome::Exhausted},
        {"past the table", Listed({1, 2, 3, 4, 5}, 2), {"A<B", "C<>D"}, distinct, RunOutcome::Limit},
        {"past the table, repeats", Listed({1, 2, 3, 4, 5}, 2), {"A<B", "C<>D"}, repeats, RunOutcome::Limit},
        // Exactly 100 distinct solutions: the limit comes at a copy of one.
        {"100 distinct, copies after", Listed(Range(0, 9), 2), {"A+B>=0"}, distinct, RunOutcome::Limit},
        {"100 distinct over two levels, copies after", Listed(Range(0, 9), 2), {"A>=0", "B>=0"}, distinct,
         RunOutcome::Limit},
        {"100 distinct, repeats, copies after", Listed(Range(0, 9), 2), {"A+B>=0"}, repeats, RunOutcome::Limit},
        {"100 distinct of three, copies after", Listed(Range(1, 5), 3), {"A+B>0", "C<5"}, distinct, RunOutcome::Limit},
        // The 100th is the last satisfying assignment the search meets.
        {"100 distinct, none after", "1,1,2,3,4,5,6,7,8,9,10,11,12", {"A+B>9"}, distinct, RunOutcome::Exhausted},
    };
    for (const CopiesCase& c : cases) {
        for (const Engine engine : {Engine::Exhaustive, Engine::Incremental}) {
            for (const bool count : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (engine == Engine::Exhaustive ? ", exhaustive" : ", incremental") +
                             (count ? ", count" : ""));
                const RunSeen expected = RunOf(c.values, c.lines, c.options, engine, count, Settings(false, 1));
                if (!count) {
                    EXPECT_EQ(expected.Outcome, c.plainOutcome);
                }
                RunSeen withoutProgress = expected;
                withoutProgress.Shown.LastProgress.clear();
                EXPECT_EQ(RunOf(c.values, c.lines, c.options, engine, count, Settings(true, 1)), expected);
                EXPECT_EQ(RunOf(c.values, c.lines, c.options, engine, count, Settings(true, 3)), withoutProgress);
            }
        }
    }
}

// Random problems whose values are often listed more than once, as the
// whole runs above.
TEST(Sameness, RandomProblemsWithCopiesRecordWhatPlainRunsRecord) {
    std::mt19937_64 random(20270301);
    int withCopies = 0;
    for (int trial = 0; trial < 200; ++trial) {
        RandomProblem problem = DrawRandomProblem(random, kFieldProblems);
        for (std::size_t i = 1; i < problem.Items.size(); ++i)
            if (random() % 2 == 0) problem.Items[i] = problem.Items[random() % i];
        problem.Values = random_problems::ValuesField(problem.Items);
        SCOPED_TRACE(Describe(problem));
        const BenchOptions options{.single = false, .repeat = problem.Repeat, .exact = problem.Exact};
        for (const Engine engine : {Engine::Exhaustive, Engine::Incremental}) {
            for (const bool count : {false, true}) {
                const RunSeen expected = RunOf(problem.Values, problem.Lines, options, engine, count, Settings(false, 1));
                RunSeen withoutProgress = expected;
                withoutProgress.Shown.LastProgress.clear();
                ASSERT_EQ(RunOf(problem.Values, problem.Lines, options, engine, count, Settings(true, 1)), expected);
                ASSERT_EQ(RunOf(problem.Values, problem.Lines, options, engine, count, Settings(true, 3)),
                          withoutProgress);
            }
        }
        std::vector<std::int64_t> sorted = problem.Items;
        std::sort(sorted.begin(), sorted.end());
        withCopies += std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end() ? 1 : 0;
    }
    EXPECT_GT(withCopies, 100);
}

// A pruned count past its table goes on in an order of its own: random
// problems with more than 100 distinct solutions (values listed more than
// once, repeats on and off, both division options) show and return what the
// plain count, which walks in order to its end, shows and returns, for both
// engines, on one thread and split.
TEST(Sameness, CountsPastTheTableCountWhatPlainCountsCount) {
    std::mt19937_64 random(20270104);
    int pastTheTable = 0;
    int withCopies = 0;
    for (int trial = 0; trial < 1000; ++trial) {
        // Three to five variables over six to nine values, most of them
        // small (so often listed twice), a linear equation (those the count
        // past the table narrows with), now and then one more of any kind.
        RandomProblem problem;
        const int items = 6 + static_cast<int>(random() % 4);
        for (int i = 0; i < items; ++i)
            problem.Items.push_back(random() % 10 == 0 ? INT32_MAX : static_cast<std::int64_t>(random() % 9) - 3);
        problem.Values = random_problems::ValuesField(problem.Items);
        problem.Repeat = random() % 2 == 0;
        problem.Exact = random() % 2 == 0;
        problem.Variables = 3 + static_cast<int>(random() % 3);
        problem.Lines.push_back(RandomLinear(random, problem.Variables));
        if (random() % 3 == 0)
            problem.Lines.push_back(random() % 2 == 0 ? RandomLinear(random, problem.Variables)
                                                      : RandomEquation(random, 2, problem.Variables));
        SCOPED_TRACE(Describe(problem));
        const BenchOptions options{.single = false, .repeat = problem.Repeat, .exact = problem.Exact};
        bool past = false;
        for (const Engine engine : {Engine::Exhaustive, Engine::Incremental}) {
            SCOPED_TRACE(engine == Engine::Exhaustive ? "exhaustive" : "incremental");
            const RunSeen expected = RunOf(problem.Values, problem.Lines, options, engine, true, Settings(false, 1));
            if (expected.Distinct <= 100) continue;
            past = true;
            RunSeen withoutProgress = expected;
            withoutProgress.Shown.LastProgress.clear();
            for (const int threads : {1, 3}) {
                RunSeen seen = RunOf(problem.Values, problem.Lines, options, engine, true, Settings(true, threads));
                // The progress a count leaves shows its own work, which its
                // order changes.
                seen.Shown.LastProgress.clear();
                ASSERT_EQ(seen, withoutProgress) << threads << " threads";
            }
        }
        pastTheTable += past ? 1 : 0;
        std::vector<std::int64_t> sorted = problem.Items;
        std::sort(sorted.begin(), sorted.end());
        withCopies += past && std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end() ? 1 : 0;
    }
    EXPECT_GT(pastTheTable, 80);
    EXPECT_GT(withCopies, 40);
}

// A stop asked for once the count has gone on past its table (at the second
// pump that sees the table full: the first comes as the 100th is recorded)
// ends it soon, with the count so far as a lower bound and the stopped line:
// the pandiagonal squares of 5, 28800 of them, for both engines, one thread
// and four.
TEST(Sameness, AStopPastTheTableGivesALowerBound) {
    std::vector<std::string> lines;
    const auto cell = [](int row, int column) { return std::string(1, static_cast<char>('A' + (row % 5) * 5 + column % 5)); };
    for (int k = 0; k < 5; ++k) {
        std::string row, column, down, up;
        for (int j = 0; j < 5; ++j) {
            row += (j == 0 ? "" : "+") + cell(k, j);
            column += (j == 0 ? "" : "+") + cell(j, k);
            down += (j == 0 ? "" : "+") + cell(j, k + j);
            up += (j == 0 ? "" : "+") + cell(j, k + 5 - j);
        }
        for (const std::string& line : {row, column, down, up}) lines.push_back(line + "=65");
    }
    for (const Engine engine : {Engine::Exhaustive, Engine::Incremental}) {
        for (const int threads : {1, 4}) {
            SCOPED_TRACE(std::string(engine == Engine::Exhaustive ? "exhaustive" : "incremental") + " on " +
                         std::to_string(threads) + " threads");
            SolveBench bench({.single = false});
            bench.search.Threads = threads;
            int fullTable = 0;
            bench.host.OnPump = [&](int) {
                if (bench.host.Table.Solutions() >= 100 && ++fullTable == 2) bench.signals.RequestStop();
            };
            const CountResult result = bench.Count(engine, "1-25", lines);
            EXPECT_TRUE(result.Stopped);
            EXPECT_GE(result.Distinct, 100u);
            EXPECT_LT(result.Distinct, 28800u);
            EXPECT_EQ(CountLine(result), "Distinct solutions: at least " + std::to_string(result.Distinct) + " (stopped)");
            EXPECT_EQ(bench.Solutions().size(), 100u);
            EXPECT_EQ(bench.result.Outcome, RunOutcome::Stopped);
        }
    }
}

// An option changed once the count has gone on past its table (at the
// second pump that sees the table full): the repeat option, which the
// exhaustive engine's walk does not follow, ends the count in its own order
// and the walk goes on in order from where it paused; a division option no
// equation reads changes nothing. Either way the count is the whole one:
// the magic squares of 4 over 1-16, 7040 of them, on one thread and three.
TEST(Sameness, AnOptionChangedPastTheTableLeavesTheCountWhole) {
    const std::vector<std::string> lines = {"A+B+C+D=34", "E+F+G+H=34", "I+J+K+L=34", "M+N+O+P=34",
                                            "A+E+I+M=34", "B+F+J+N=34", "C+G+K+O=34", "D+H+L+P=34",
                                            "A+F+K+P=34", "D+G+J+M=34"};
    for (const SolveOption option : {SolveOption::RepeatsAllowed, SolveOption::ExactDivision}) {
        for (const int threads : {1, 3}) {
            SCOPED_TRACE(std::string(option == SolveOption::RepeatsAllowed ? "repeats" : "division") + " on " +
                         std::to_string(threads) + " threads");
            SolveBench bench({.single = false});
            bench.search.Threads = threads;
            int fullTable = 0;
            bench.host.OnPump = [&](int) {
                if (bench.host.Table.Solutions() >= 100 && ++fullTable == 2)
                    bench.host.SetOption(option, option == SolveOption::RepeatsAllowed);
            };
            const CountResult result = bench.Count(Engine::Exhaustive, "1-16", lines);
            EXPECT_FALSE(result.Stopped);
            EXPECT_EQ(result.Distinct, 7040u);
            EXPECT_EQ(bench.result.Outcome, RunOutcome::Exhausted);
        }
    }
}

// An option changed during a run (at the first solution's pump, which a
// plain and a pruned run reach at the same solution): the pruned search
// meets the copies ahead from there where the change counts, and the run
// shows what the plain run shows, the limit a copy makes and what a changed
// division option finds. Split at once, the threads keep the repeat option,
// and a division option no equation reads changes nothing; where one does,
// a split run's threads take it up each at its own tick, which no plain
// run can show twice alike.
TEST(Sameness, AnOptionChangedDuringARunMeetsTheCopiesAhead) {
    struct ChangeCase {
        const char* name;
        std::string values;
        std::vector<std::string> lines;
        SolveOption option;
        bool split;  // a split run shows what a plain split run shows
    };
    const ChangeCase cases[] = {
        {"100 distinct, copies after", Listed(Range(0, 9), 2), {"A+B>=0"}, SolveOption::ExactDivision, true},
        {"100 distinct over two levels", Listed(Range(0, 9), 2), {"A>=0", "B>=0"}, SolveOption::ExactDivision, true},
        {"100 distinct, repeats allowed", Listed(Range(0, 9), 2), {"A>=0", "B>=0"}, SolveOption::RepeatsAllowed, true},
        {"a division", Listed({1, 2, 3, 4, 6}, 3), {"A/B=C", "A+B>C"}, SolveOption::ExactDivision, false},
        {"repeats allowed", Listed({1, 2, 3}, 2), {"A>0", "B+A>C"}, SolveOption::RepeatsAllowed, true},
    };
    const auto changeAtFirstPump = [](SolveOption option) {
        return [option](SolveBench& bench) {
            bench.host.OnPump = [&bench, option](int pump) {
                const auto at = static_cast<std::size_t>(option);
                if (pump == 1) bench.host.Options[at] = !bench.host.Options[at];
            };
        };
    };
    for (const ChangeCase& c : cases) {
        for (const Engine engine : {Engine::Exhaustive, Engine::Incremental}) {
            SCOPED_TRACE(std::string(c.name) + (engine == Engine::Exhaustive ? ", exhaustive" : ", incremental"));
            const BenchOptions options{.single = false};
            const auto change = changeAtFirstPump(c.option);
            EXPECT_EQ(RunOf(c.values, c.lines, options, engine, false, Settings(true, 1), change),
                      RunOf(c.values, c.lines, options, engine, false, Settings(false, 1), change));
            if (c.split) {
                EXPECT_EQ(RunOf(c.values, c.lines, options, engine, false, Settings(true, 3), change),
                          RunOf(c.values, c.lines, options, engine, false, Settings(false, 3), change))
                    << "split";
            }
        }
    }
}

// The distinct tuples of `variables` values of 1 and 2 that add up to sum,
// in the order their first paths come over the values 1 (25 times), then 2
// (25 times): by value, position after position.
std::vector<std::string> OnesAndTwos(int variables, int sum, std::size_t most) {
    std::vector<std::string> columns;
    for (std::uint32_t bits = 0; bits < (1u << variables) && columns.size() < most; ++bits) {
        std::string text;
        int total = 0;
        for (int r = 0; r < variables; ++r) {
            const int value = (bits >> (variables - 1 - r)) & 1u ? 2 : 1;
            total += value;
            text += (r == 0 ? "" : " ") + std::string(1, static_cast<char>('A' + r)) + "=" + std::to_string(value);
        }
        if (total == sum) columns.push_back(text);
    }
    return columns;
}

// Twelve variables over 25 entries of 1 and 25 of 2: the work grows with
// the 924 distinct solutions, not with their copies, so a run that no plain
// search could finish counts them all, one thread or split, either engine.
TEST(Sameness, TwelveOfTwentyFiveOnesAndTwentyFiveTwos) {
    const std::string values = Listed({1}, 25) + "," + Listed({2}, 25);
    const std::vector<std::string> lines = {"A+B+C+D+E+F+G+H+I+J+K+L=18"};
    for (const Engine engine : {Engine::Exhaustive, Engine::Incremental}) {
        for (const int threads : {1, 3}) {
            SCOPED_TRACE(std::string(engine == Engine::Exhaustive ? "exhaustive" : "incremental") + " on " +
                         std::to_string(threads) + " threads");
            SolveBench counted({.single = false});
            counted.search = Settings(true, threads);
            EXPECT_EQ(counted.Count(engine, values, lines).Distinct, 924u);
            EXPECT_EQ(counted.result.Outcome, RunOutcome::Exhausted);
            EXPECT_EQ(counted.Solutions(), OnesAndTwos(12, 18, 100));
            SolveBench limited({.single = false});
            limited.search = Settings(true, threads);
            limited.Solve(engine, values, lines);
            EXPECT_EQ(limited.result.Outcome, RunOutcome::Limit);
            EXPECT_EQ(limited.Solutions(), OnesAndTwos(12, 18, 100));
        }
    }
}

}  // namespace
