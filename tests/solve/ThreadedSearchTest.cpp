#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/SelectionSearch.h"
#include "core/ThreadedSearch.h"
#include "tests/support/CompiledLines.h"
#include "tests/support/QuietHooks.h"
#include "tests/support/RandomProblems.h"

namespace {

// One satisfying selection and where the enumeration stood at it.
struct TFind {
    std::vector<int> Items;
    std::uint64_t Passed = 0;
    std::uint64_t Tried = 0;
    bool operator==(const TFind&) const = default;
};

struct TRun {
    std::vector<TFind> Finds;
    std::uint64_t Passed = 0;
    std::uint64_t Tried = 0;
    bool operator==(const TRun&) const = default;
};

void PrintTo(const TFind& find, std::ostream* out) {
    *out << testing::PrintToString(find.Items) << " at " << find.Passed << "/" << find.Tried;
}
void PrintTo(const TRun& run, std::ostream* out) {
    *out << testing::PrintToString(run.Finds) << ", " << run.Passed << "/" << run.Tried;
}

// A search over the variables A..F (position r gives slot r) with its plan.
struct TSearchCase : TRandomProblem {
    TCompiledLines Compiled;
    TSearchEquations Equations;
    TSearchPlan Plan;
    ValueArray ItemValues{};  // slots 1..N

    bool Prepare(TSearchMode mode) {
        if (!Compiled.Compile(Lines)) return false;
        Equations.Prepare(Compiled.Set());
        TSearchShape shape;
        shape.Positions = Variables;
        for (int r = 1; r <= Variables; ++r) shape.SlotOf[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(r);
        shape.Repeat = Repeat;
        shape.Mode = mode;
        for (std::size_t e = 0; e < Lines.size(); ++e) shape.Required.push_back(static_cast<int>(e) + 2);
        for (std::size_t i = 0; i < Items.size(); ++i) ItemValues[i + 1] = Items[i];
        return Plan.Build(Equations, shape);
    }
    TSearchStart Start(std::int32_t interval) const {
        TSearchStart start;
        start.Values = ItemValues.data();
        start.Items = static_cast<int>(Items.size());
        start.ExactDivision = Exact;
        start.TickInterval = interval;
        return start;
    }
    std::vector<int> ItemsOf(const auto& search) const {
        std::vector<int> items;
        for (int r = 1; r <= Variables; ++r) items.push_back(search.ItemAt(r));
        return items;
    }
};

TRun OneWorker(const TSearchCase& c) {
    TQuietHooks hooks;
    hooks.Exact = c.Exact;
    TSearchWorker worker;
    EXPECT_TRUE(worker.Start(c.Plan, hooks, c.Start(1 << 20)));
    TRun run;
    while (worker.Next() == TSearchResult::Found) run.Finds.push_back({c.ItemsOf(worker), worker.Passed(), worker.Tried()});
    run.Passed = worker.Passed();
    run.Tried = worker.Tried();
    return run;
}

TRun Threaded(const TSearchCase& c, const TThreadOptions& options, TThreadedSearch& search) {
    EXPECT_TRUE(search.Start(c.Plan, c.Start(1), options));
    TRun run;
    while (search.Next() == TSearchResult::Found) {
        run.Finds.push_back({c.ItemsOf(search), search.Passed(), search.Tried()});
        for (int r = 1; r <= c.Variables; ++r)
            EXPECT_EQ(search.Assignment()[static_cast<std::size_t>(r)], c.ItemValues[static_cast<std::size_t>(search.ItemAt(r))]);
    }
    run.Passed = search.Passed();
    run.Tried = search.Tried();
    return run;
}

// Any number of threads, chunks as small as one selection, buffers of one
// result and a window of one chunk: the same selections in the same order
// as one worker over the whole search, each with the count the worker had
// reached at it, and all the work counted once.
TEST(ThreadedSearch, YieldsExactlyWhatOneWorkerYields) {
    std::mt19937_64 random(53);
    for (int trial = 0; trial < 120; ++trial) {
        for (TSearchMode mode : {TSearchMode::Plain, TSearchMode::Pruned}) {
            TSearchCase c;
            static_cast<TRandomProblem&>(c) = RandomProblem(random, {.MaxValues = 7, .MaxVariables = 6});
            ASSERT_TRUE(c.Prepare(mode));
            TThreadOptions options;
            options.Threads = 1 + static_cast<int>(random() % 8);
            options.ChunkDepth = static_cast<int>(random() % static_cast<std::uint64_t>(c.Variables + 1)) - 1;
            options.BufferSize = 1 + random() % 3;
            options.Window = static_cast<int>(random() % 4);
            options.TickInterval = 1 + static_cast<std::int32_t>(random() % 5);
            SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << testing::PrintToString(c.Lines) << " values "
                                            << testing::PrintToString(c.Items) << " R " << c.Variables << " repeat "
                                            << c.Repeat << " exact " << c.Exact << " threads " << options.Threads
                                            << " depth " << options.ChunkDepth << " plain " << (mode == TSearchMode::Plain));
            const TRun expected = OneWorker(c);
            TThreadedSearch search;
            EXPECT_EQ(Threaded(c, options, search), expected);
            EXPECT_EQ(search.Passed(), search.Total());
            EXPECT_EQ(search.WorkPassed(), search.Total());
            EXPECT_EQ(search.WorkTried(), expected.Tried);
            if (HasFailure()) return;
        }
    }
}

class TStopWhenWaiting final : public TThreadedHooks {
public:
    int Calls = 0;
    bool Waiting(const TThreadedSearch&) override { return ++Calls >= 1; }
};

// A stop ends every thread: asked between two results (what was read is
// the start of the whole sequence), or by the caller's hook while no result
// comes; the work passed is what the threads did, short of the whole search.
TEST(ThreadedSearch, StopsBetweenResultsAndWhileWaiting) {
    TSearchCase every;  // every selection satisfies it: the buffers fill at once
    every.Items = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    every.Variables = 5;
    every.Repeat = true;
    every.Lines = {"A+B+C+D+E>=0"};
    ASSERT_TRUE(every.Prepare(TSearchMode::Plain));
    TThreadOptions options;
    options.Threads = 4;
    options.BufferSize = 2;
    TThreadedSearch search;
    ASSERT_TRUE(search.Start(every.Plan, every.Start(1 << 10), options));
    std::vector<std::vector<int>> read;
    while (read.size() < 10 && search.Next() == TSearchResult::Found) read.push_back(every.ItemsOf(search));
    search.RequestStop();
    EXPECT_EQ(search.Next(), TSearchResult::Stopped);
    EXPECT_EQ(search.Next(), TSearchResult::Stopped);
    const TRun whole = OneWorker(every);
    ASSERT_EQ(read.size(), 10u);
    for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], whole.Finds[i].Items);
    EXPECT_LT(search.WorkPassed(), search.Total());

    TSearchCase none;  // 10^9 selections, none satisfying, none cut: only a stop ends it soon
    none.Items = every.Items;
    none.Variables = 9;
    none.Repeat = true;
    none.Lines = {"A+B+C+D+E+F<0"};
    ASSERT_TRUE(none.Prepare(TSearchMode::Plain));
    TStopWhenWaiting hooks;
    ASSERT_TRUE(search.Start(none.Plan, none.Start(1 << 10), options));
    EXPECT_EQ(search.Next(&hooks, 1), TSearchResult::Stopped);
    EXPECT_EQ(hooks.Calls, 1);
    EXPECT_LT(search.WorkPassed(), search.Total());
}

}  // namespace
