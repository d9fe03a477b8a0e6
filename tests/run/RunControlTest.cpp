#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "run/GridSort.h"
#include "run/RunControl.h"
#include "tests/support/SolveBench.h"
#include "tests/support/TestLocales.h"

namespace {

constexpr double kSecondsPerDay = 86400.0;

TEST(RunControl, RecordingKeepsItsOwnTimeOutOfTheRunAndDropsDuplicates) {
    SolveBench bench;
    double seconds = 0;
    bench.host.Clock = [&seconds] { return seconds / kSecondsPerDay; };
    SolveSession& s = *bench.session;
    ASSERT_TRUE(bench.Compile({"A+B=C"}, "1-3"));
    s.RequestStop();
    s.RequestStop();  // asked twice, the flag still reads 1
    EXPECT_EQ(s.StopRequested, 1);
    EXPECT_TRUE(s.StopIsRequested());
    bench.host.ClearCalls();
    RunControl run(s);

    run.SetSolving(true);
    EXPECT_TRUE(s.Running());
    EXPECT_EQ(s.StopRequested, 0);  // a stale request never reaches the run
    EXPECT_EQ(bench.host.NamesExcept(),
              (std::vector<std::string>{"SetSolvingState", "SetFirstSolutionText", "PostfixListingChanged"}));

    // The first solution 4 ms into the run; its pump takes 10 s, which the run time leaves out.
    seconds = 0.004;
    bench.host.OnPump = [&seconds](int pump) {
        if (pump == 1) seconds = 10;
    };
    s.Assignment = {0, 1, 2, 3};
    EXPECT_EQ(run.RecordSolution(), RecordGoOn);
    EXPECT_EQ(run.RecordSolution(), RecordGoOn);  // the same assignment again: dropped
    seconds = 20;
    s.Assignment = {0, 2, 1, 3};
    EXPECT_EQ(run.RecordSolution(), RecordGoOn);
    EXPECT_EQ(bench.Solutions(), (std::vector<std::string>{"A=1 B=2 C=3", "A=2 B=1 C=3"}));
    EXPECT_EQ(s.SolutionGrid.Cell(2, 0), "#2");
    EXPECT_EQ(s.SolutionGrid.FixedCols, 1);
    EXPECT_EQ(bench.host.TextsOf("SetFirstSolutionText"),
              (std::vector<std::string>{"", " 1st solution found in 0.00 seconds"}));
    EXPECT_NEAR(s.FirstSolutionTime * kSecondsPerDay, 0.004, 1e-9);

    seconds = 1244.496;  // 0.004 + 10 + 1224.496 = 1234.5 seconds of run time
    run.ShowRunSummary(true);
    EXPECT_NEAR(s.RunTime * kSecondsPerDay, 1234.5, 1e-6);
    EXPECT_EQ(bench.host.TextsOf("ShowSummary"),
              (std::vector<std::string>{"2 solutions found\r Run time was 1234.50 seconds"}));

    run.SetSolving(false);
    EXPECT_FALSE(s.Running());
    EXPECT_EQ(bench.host.Calls.back().Name, "SetSolvingState");
    EXPECT_EQ(bench.host.Calls.back().Number, 0);
}

// With 100 solutions in the table the next satisfying assignment, a
// duplicate included, is refused before any comparison: the limit message,
// StopRequested 1 until the run ends, and the recording clock left alone.
TEST(RunControl, TheHundredFirstSolutionEndsTheRun) {
    for (const bool duplicate : {false, true}) {
        SCOPED_TRACE(duplicate ? "duplicate" : "new");
        SolveBench bench;
        double seconds = 0;
        bench.host.Clock = [&seconds] { return seconds / kSecondsPerDay; };
        SolveSession& s = *bench.session;
        ASSERT_TRUE(bench.Compile({"A>0"}, "1-200"));
        RunControl run(s);
        run.SetSolving(true);
        for (std::int64_t v = 1; v <= 100; ++v) {
            s.Assignment[1] = v;
            ASSERT_EQ(run.RecordSolution(), RecordGoOn);
        }
        const double start = s.StartTime;
        bench.host.ClearCalls();
        seconds = 5;
        s.Assignment[1] = duplicate ? 1 : 101;
        EXPECT_EQ(run.RecordSolution(), RecordStop);
        EXPECT_EQ(s.StopRequested, 1);
        EXPECT_EQ(s.StartTime, start);
        EXPECT_EQ(s.SolutionGrid.ColCount(), 101);
        EXPECT_EQ(bench.host.Messages(), std::vector<std::string>{"Max of 100 solutons found"});
        EXPECT_EQ(bench.host.CountOf("PumpEvents"), 0);
        run.SetSolving(false);
        EXPECT_EQ(s.StopRequested, 0);
    }
}

// A selection set the run cannot count is reported once, with the system's
// text, and yields nothing; one within its limits says nothing.
TEST(RunControl, ASelectionSetBeyondItsLimitsIsReported) {
    SolveBench bench;
    RunControl run(*bench.session);
    auto set = std::make_unique<ComboSet>();
    run.ConfigureSelectionSet(*set, 33, 67);
    EXPECT_EQ(bench.host.Messages(), std::vector<std::string>{"Values for N, R, and selected type exceed max values"});
    EXPECT_FALSE(set->NextSelection());
    bench.host.ClearCalls();
    run.ConfigureSelectionSet(*set, 2, 3);
    EXPECT_TRUE(bench.host.Messages().empty());
    EXPECT_TRUE(set->NextSelection());
}

TEST(RunControl, CuttingAndClearingTheTable) {
    SolveBench bench;
    bench.Solve(Engine::Exhaustive, "1-3", {"A+B=C"});
    ASSERT_EQ(bench.session->SolutionGrid.ColCount(), 3);
    SolveSession& s = *bench.session;

    s.CutSolutionTableToLabels();
    EXPECT_EQ(s.SolutionGrid.ColCount(), 1);
    EXPECT_EQ(s.SolutionGrid.Cell(0, 3), "C=");
    s.ClearSolutionTable();
    EXPECT_EQ(s.SolutionGrid.ColCount(), 1);
    for (int r = 0; r < s.SolutionGrid.RowCount(); ++r) EXPECT_EQ(s.SolutionGrid.Cell(0, r), "");
    EXPECT_EQ(bench.host.Calls.back().Name, "SetSaveCsvEnabled");
    EXPECT_EQ(bench.host.Calls.back().Number, 0);
}

// The progress counts' default grouping: "," before every group of three
// digits, counted from the right, whatever the length.
TEST(SolveHost, DefaultGroupingOfCounts) {
    struct Case {
        std::int64_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {12, "12"},
        {123, "123"},
        {1234, "1,234"},
        {26858624, "26,858,624"},
        {123456789, "123,456,789"},
        {-1048575, "-1,048,575"},
        {-12, "-12"},
        {INT64_MIN, "-9,223,372,036,854,775,808"},
        {INT64_MAX, "9,223,372,036,854,775,807"},
    };
    const RecordingHost host;
    for (const auto& c : cases) EXPECT_EQ(host.FormatGrouped(c.value), c.text) << c.value;
}

// The host's number texts follow the locale it is given, as the window's
// and zentrix-solve's follow the user's.
TEST(SolveHost, NumbersFollowTheLocale) {
    RecordingHost host;
    host.SetLocale(GermanNumbers());
    EXPECT_EQ(host.FormatGrouped(-26858624), "-26.858.624");
    EXPECT_EQ(host.FormatFixed(0.05, 2, 6), "  0,05");
    EXPECT_EQ(host.FormatFixed(1234.5, 2, 6), "1234,50");  // no grouping, never cut
    host.SetLocale(std::locale::classic());
    EXPECT_EQ(host.FormatFixed(0.125, 2, 0), "0.12");  // as printf rounds: to even on a tie
    EXPECT_EQ(host.FormatFixed(2.5, 0, 3), "  2");
}

// A grid whose rows are a label and one cell, under a header row.
StringGrid GridOf(const std::vector<std::string>& labels) {
    StringGrid grid(2, static_cast<int>(labels.size()) + 1);
    grid.SetCell(1, 0, "#1");
    for (std::size_t i = 0; i < labels.size(); ++i) {
        grid.SetCell(0, static_cast<int>(i) + 1, labels[i]);
        grid.SetCell(1, static_cast<int>(i) + 1, "v" + labels[i]);
    }
    return grid;
}

TEST(GridSort, ExchangeSortMovesWholeRowsBelowTheHeader) {
    struct Case {
        std::vector<std::string> labels;
        bool ascending;
        std::vector<std::string> sorted;
    };
    const Case cases[] = {
        {{"b=", "A=", "c="}, true, {"A=", "b=", "c="}},
        {{"b=", "A=", "c="}, false, {"c=", "b=", "A="}},
        {{"a=", "B=", "A="}, true, {"a=", "A=", "B="}},  // a= and A= compare equal: never exchanged
        {{"Z1=", "z10=", "z2="}, true, {"z10=", "Z1=", "z2="}},
        {{"x="}, true, {"x="}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.labels.front() + (c.ascending ? " ascending" : " descending"));
        StringGrid grid = GridOf(c.labels);
        SortGridRows(grid, 0, c.ascending, LocaleTextCompare(std::locale::classic()));
        EXPECT_EQ(grid.Cell(1, 0), "#1");
        for (std::size_t i = 0; i < c.sorted.size(); ++i) {
            EXPECT_EQ(grid.Cell(0, static_cast<int>(i) + 1), c.sorted[i]);
            EXPECT_EQ(grid.Cell(1, static_cast<int>(i) + 1), "v" + c.sorted[i]);
        }
    }
}

TEST(GridSort, CallersMayPassTheirOwnComparison) {
    StringGrid grid = GridOf({"bb=", "a=", "ccc="});
    const auto byLength = [](const std::string& a, const std::string& b) {
        return static_cast<int>(b.size()) - static_cast<int>(a.size());  // longest first
    };
    SortGridAscending(grid, 0, byLength);
    EXPECT_EQ(grid.Cell(0, 1), "ccc=");
    EXPECT_EQ(grid.Cell(1, 3), "va=");
    SortGridAscending(grid, 0);  // the user's locale: A before b before c
    EXPECT_EQ(grid.Cell(0, 1), "a=");
}

// The window sorts the rows with its own collation, through the host.
TEST(RunControl, TheHostMayOrderTheRows) {
    class ReverseHost final : public RecordingHost {
    public:
        std::function<int(std::string_view, std::string_view)> TextComparison() const override {
            return [](std::string_view a, std::string_view b) { return b.compare(a); };
        }
    };
    ReverseHost host;
    auto session = std::make_unique<SolveSession>(host);
    session->RunIncremental("1-3", {"b+A=c"});
    EXPECT_EQ(session->SolutionGrid.Cell(0, 1), "c=");
    EXPECT_EQ(session->SolutionGrid.Cell(0, 3), "A=");
}

}  // namespace
