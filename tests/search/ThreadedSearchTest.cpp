#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "search/CopyOrder.h"
#include "search/LevelWalk.h"
#include "search/ThreadedSearch.h"
#include "search/WalkPlan.h"
#include "fixtures/RandomProblems.h"
#include "tests/support/SolveBench.h"

namespace {

// A walk's driver that never pauses it, or pauses it at one tick.
class QuietWalkHooks final : public WalkHooks {
public:
    // stopAtTick > 0: that tick pauses the walk.
    explicit QuietWalkHooks(int stopAtTick = 0) : stopAtTick_(stopAtTick) {}
    bool Tick(const LevelWalk&) override { return ++ticks_ == stopAtTick_; }

private:
    int stopAtTick_;
    int ticks_ = 0;
};

struct Find {
    std::vector<std::int64_t> Values;
    bool FirstPath = true;
    bool operator==(const Find&) const = default;
};

struct WalkRun {
    std::vector<Find> Finds;
    std::uint64_t Tried = 0;
    std::uint64_t Passed = 0;
    bool operator==(const WalkRun&) const = default;
};

void PrintTo(const Find& find, std::ostream* out) { *out << testing::PrintToString(find.Values) << (find.FirstPath ? "" : "'"); }
void PrintTo(const WalkRun& run, std::ostream* out) {
    *out << testing::PrintToString(run.Finds) << ", tried " << run.Tried << ", passed " << run.Passed;
}

// A problem compiled as a solve command compiles it, and the walk plan of
// either engine over it.
struct WalkCase {
    RandomProblem Problem;
    bool Incremental = false;
    SearchMode Mode = SearchMode::Plain;
    SolveBench Bench;
    WalkPlan Plan;
    WalkStart Start;
    RunSignals Signals;  // the problem's options, as its run would read them

    bool Prepare() {
        Bench.host.SetOption(SolveOption::SingleLetterVariables, false);
        Bench.host.SetOption(SolveOption::RepeatsAllowed, Problem.Repeat);
        if (!Bench.Compile(Problem.Lines, Problem.Values.c_str(), Problem.Values)) return false;
        const EquationSet& equations = Bench.Equations().Equations;
        const int variables = Bench.Equations().Variables.Count();
        if (Incremental)
            Plan.SetIncremental(equations, variables, Mode);
        else
            Plan.SetExhaustive(equations, variables, Problem.Repeat, Mode);
        const CandidateValues& values = Bench.compiled.Compiled.Values;
        Start.Values = values.Values;
        Start.Values[0] = values.Count;
        Start.Repeat = Problem.Repeat;
        Plan.SetDigits(Start.Values);
        Signals.StartOptions(Problem.Exact, Problem.Repeat);
        return true;
    }
    static Find FindOf(const ValueArray& values, bool firstPath) {
        Find find;
        find.Values.assign(values.begin(), values.begin() + values[0] + 1);
        find.FirstPath = firstPath;
        return find;
    }
};

// The finds less those whose values an earlier one holds.
std::vector<Find> WithoutCopies(const std::vector<Find>& finds) {
    std::vector<Find> distinct;
    for (const Find& find : finds)
        if (std::none_of(distinct.begin(), distinct.end(), [&](const Find& d) { return d.Values == find.Values; }))
            distinct.push_back(find);
    return distinct;
}

bool IsSubsequence(const std::vector<Find>& part, const std::vector<Find>& whole) {
    std::size_t next = 0;
    for (const Find& find : whole) next += next < part.size() && part[next] == find ? 1 : 0;
    return next == part.size();
}

// counting: only the solutions on their first paths, as a count run's threads hand them on.
WalkRun OneWalk(WalkCase& c, bool counting = false) {
    QuietWalkHooks hooks;
    LevelWalk walk;
    walk.Start(c.Plan, hooks, c.Start, c.Signals, counting);
    WalkRun run;
    while (walk.Next() == WalkEvent::Found)
        if (walk.FirstPath()) run.Finds.push_back(WalkCase::FindOf(walk.Assignment(), true));
    run.Tried = walk.Tried();
    run.Passed = walk.Passed();
    return run;
}

// The walk of the whole run, `before` of its solutions met on the caller's
// thread, then spread over threads from where it stands.
WalkRun Threaded(WalkCase& c, const ThreadOptions& options, ThreadedSearch& search, int before = 0) {
    QuietWalkHooks hooks;
    LevelWalk walk;
    walk.Start(c.Plan, hooks, c.Start, c.Signals, options.FirstPaths);
    WalkRun run;
    for (int found = 0; found < before && walk.Next() == WalkEvent::Found;)
        if (!options.FirstPaths || walk.FirstPath()) {
            run.Finds.push_back(WalkCase::FindOf(walk.Assignment(), walk.FirstPath()));
            ++found;
        }
    EXPECT_TRUE(search.Start(c.Plan, walk, c.Signals, options));
    while (search.Next(nullptr, 1) == SearchResult::Found)
        run.Finds.push_back(WalkCase::FindOf(search.Assignment(), search.FirstPath()));
    run.Tried = search.Tried();
    run.Passed = search.Passed();
    return run;
}

// Random problems, both engines' walks, plain and pruned, spread over any
// number of threads after any number of solutions, with room for one
// solution and a window of one chunk, and ticks (where work is given)
// every few units of work: the same solutions in the same order as one
// walk of the whole run, and all the work counted once.
TEST(ThreadedSearch, YieldsExactlyWhatOneWalkYields) {
    std::mt19937_64 random(53);
    int split = 0;
    std::uint64_t given = 0;
    for (int trial = 0; trial < 250; ++trial) {
        const RandomProblem problem = DrawRandomProblem(random, kFieldProblems);
        for (const bool incremental : {false, true}) {
            for (const SearchMode mode : {SearchMode::Plain, SearchMode::Pruned}) {
                WalkCase c;
                c.Problem = problem;
                c.Incremental = incremental;
                c.Mode = mode;
                if (!c.Prepare()) continue;
                c.Plan.SetTickInterval(1 + static_cast<std::int32_t>(random() % 5));
                ThreadOptions options;
                options.Threads = 1 + static_cast<int>(random() % 8);
                options.MostHeld = 1 + random() % 3;
                options.Window = static_cast<int>(random() % 4);
                options.Counting = options.FirstPaths = random() % 2 == 0;
                const int before = static_cast<int>(random() % 4);
                SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << testing::PrintToString(problem.Lines) << " values "
                                                << problem.Values << " repeat " << problem.Repeat << (incremental ? " incremental" : " exhaustive")
                                                << (mode == SearchMode::Plain ? " plain" : " pruned") << " threads "
                                                << options.Threads << " after " << before << (options.Counting ? " counting" : ""));
                WalkRun expected = OneWalk(c, options.Counting);
                ThreadedSearch search;
                WalkRun run = Threaded(c, options, search, before);
                // A pruned search chooses how closely to check by what it has
                // met: its tries are its own, the selections passed are not.
                if (mode == SearchMode::Pruned) run.Tried = expected.Tried = 0;
                // Split, a walk that hands on every solution over equations
                // that divide meets the copies the walk alone passes over
                // (see LevelWalk::KeepRepeat): the same solutions, in order,
                // with copies of earlier ones among them; an incremental walk
                // then enters its later levels below the copies too.
                if (mode == SearchMode::Pruned && !options.Counting && Divides(c.Plan) && HasEqualEntries(c.Start.Values)) {
                    EXPECT_TRUE(IsSubsequence(expected.Finds, run.Finds));
                    run.Finds = WithoutCopies(run.Finds);
                    expected.Finds = WithoutCopies(expected.Finds);
                    if (incremental) run.Passed = expected.Passed = 0;
                }
                EXPECT_EQ(run, expected);
                ++split;
                given += search.Given();
                if (HasFailure()) return;
            }
        }
    }
    EXPECT_GT(split, 300);
    EXPECT_GT(given, 300u);  // work was given from walk to walk all along
}

// Every selection of positions over 0-9 with repeats satisfies it: the boxes fill at once.
void EverySelection(WalkCase& c, int positions) {
    c.Problem.Values = "0-9";
    c.Problem.Repeat = true;
    const std::string letters = "ABCDEFGHI";
    std::string sum;
    for (int r = 0; r < positions; ++r) sum += (r == 0 ? "" : "+") + letters.substr(static_cast<std::size_t>(r), 1);
    c.Problem.Lines = {sum + ">=0"};
}

// A walk of a case from its start, for a split search to go on with.
struct FirstWalk {
    QuietWalkHooks Hooks;
    LevelWalk Walk;
    explicit FirstWalk(WalkCase& c, int stopAtTick = 0) : Hooks(stopAtTick) {
        Walk.Start(c.Plan, Hooks, c.Start, c.Signals, false);
    }
};

// A stop ends every thread: asked between two results (what was read is
// the start of the whole sequence), or at a tick of the caller's walk while
// no result comes; the work passed is what the walks did, short of the whole.
TEST(ThreadedSearch, StopsBetweenResultsAndAtATickOfTheCallersWalk) {
    WalkCase every;
    EverySelection(every, 5);
    ASSERT_TRUE(every.Prepare());
    ThreadOptions options;
    options.Threads = 4;
    options.MostHeld = 2;
    ThreadedSearch search;
    FirstWalk first(every);
    ASSERT_TRUE(search.Start(every.Plan, first.Walk, every.Signals, options));
    std::vector<Find> read;
    while (read.size() < 10 && search.Next(nullptr, 50) == SearchResult::Found)
        read.push_back(WalkCase::FindOf(search.Assignment(), true));
    search.RequestStop();
    EXPECT_EQ(search.Next(nullptr, 50), SearchResult::Stopped);
    EXPECT_EQ(search.Next(nullptr, 50), SearchResult::Stopped);
    const WalkRun whole = OneWalk(every);
    ASSERT_EQ(read.size(), 10u);
    for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], whole.Finds[i]);
    EXPECT_LT(search.Passed(), 100000u);

    WalkCase none;
    EverySelection(none, 9);  // 10^9 selections, none satisfying, none cut: only a stop ends it soon
    none.Problem.Lines = {"A+B+C+D+E+F+G+H+I<0"};
    none.Mode = SearchMode::Plain;
    ASSERT_TRUE(none.Prepare());
    // The caller walks on with its own part, which meets no result either.
    FirstWalk noneFirst(none, 3);
    ASSERT_TRUE(search.Start(none.Plan, noneFirst.Walk, none.Signals, options));
    EXPECT_EQ(search.Next(nullptr, 1), SearchResult::Stopped);
    EXPECT_EQ(search.Next(nullptr, 1), SearchResult::Stopped);
    EXPECT_LT(search.Passed(), 1000000000u);
}

// Threads that cannot start: with none the search does not run and the
// walk goes on alone; with some, it runs on those, with the same results.
TEST(ThreadedSearch, GoesOnWithTheThreadsItGets) {
    WalkCase c;
    EverySelection(c, 4);
    c.Problem.Lines = {"A+B=C+D"};
    ASSERT_TRUE(c.Prepare());
    const WalkRun expected = OneWalk(c);
    for (const int allowed : {0, 1, 2}) {
        SCOPED_TRACE(allowed);
        auto started = std::make_shared<std::atomic<int>>(0);
        ThreadOptions options;
        options.Threads = 6;
        options.Starter = [allowed, started](std::thread& thread, std::function<void()> body) {
            if (started->load() >= allowed) return false;
            ++*started;
            return StartSystemThread(thread, std::move(body));
        };
        ThreadedSearch search;
        if (allowed == 0) {
            FirstWalk first(c);
            EXPECT_FALSE(search.Start(c.Plan, first.Walk, c.Signals, options));
            EXPECT_EQ(search.Next(nullptr, 1), SearchResult::Done);
            WalkRun alone;
            while (first.Walk.Next() == WalkEvent::Found) alone.Finds.push_back(WalkCase::FindOf(first.Walk.Assignment(), true));
            alone.Tried = first.Walk.Tried();
            alone.Passed = first.Walk.Passed();
            EXPECT_EQ(alone, expected);
            continue;
        }
        EXPECT_EQ(Threaded(c, options, search), expected);
        EXPECT_EQ(search.Threads(), allowed);
    }
}

// A count run past its table: the solutions the threads count from then
// on, with those read before, are every solution on its first path; those
// off it never reach the caller (a plain walk meets them, a pruned one
// passes them over).
TEST(ThreadedSearch, CountsPastTheTableOnTheThreads) {
    for (const SearchMode mode : {SearchMode::Plain, SearchMode::Pruned}) {
        SCOPED_TRACE(mode == SearchMode::Plain ? "plain" : "pruned");
        WalkCase c;
        c.Problem.Values = "1-12,1-12";
        c.Problem.Lines = {"A+B<C", "D>C"};
        c.Incremental = true;
        c.Mode = mode;
        ASSERT_TRUE(c.Prepare());
        c.Plan.SetTickInterval(4);
        const WalkRun whole = OneWalk(c);
        const WalkRun first = OneWalk(c, true);
        const std::uint64_t firstPaths = first.Finds.size();
        ASSERT_GT(firstPaths, 200u);
        if (mode == SearchMode::Plain) {
            ASSERT_GT(whole.Finds.size(), firstPaths);
        } else {
            EXPECT_EQ(whole.Finds, first.Finds);
        }
        ThreadOptions options;
        options.Threads = 4;
        options.Counting = options.FirstPaths = true;
        options.MostHeld = 8;
        ThreadedSearch search;
        QuietWalkHooks hooks;
        LevelWalk walk;
        walk.Start(c.Plan, hooks, c.Start, c.Signals, true);
        ASSERT_TRUE(search.Start(c.Plan, walk, c.Signals, options));
        std::uint64_t read = 0;
        std::vector<Find> before;
        for (SearchResult result; (result = search.Next(nullptr, 1)) == SearchResult::Found;) {
            EXPECT_TRUE(search.FirstPath());
            ++read;
            if (read == 100) search.CountOnly();
            if (before.size() < 100) before.push_back(WalkCase::FindOf(search.Assignment(), true));
        }
        EXPECT_EQ(read + search.Counted(), firstPaths);
        EXPECT_EQ(before, std::vector<Find>(first.Finds.begin(), first.Finds.begin() + 100));
    }
}

}  // namespace
