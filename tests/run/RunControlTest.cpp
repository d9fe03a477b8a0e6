#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "run/RunControl.h"
#include "tests/support/SolveBench.h"
#include "tests/support/TestLocales.h"

namespace {

constexpr double kSecondsPerDay = 86400.0;

ValueArray Assignment(std::initializer_list<std::int64_t> values) {
    ValueArray assignment{};
    std::size_t slot = 1;
    for (const std::int64_t value : values) assignment[slot++] = value;
    return assignment;
}

TEST(RunControl, RecordingKeepsItsOwnTimeOutOfTheRunAndDropsDuplicates) {
    SolveBench bench;
    double seconds = 0;
    bench.host.Clock = [&seconds] { return seconds / kSecondsPerDay; };
    ASSERT_TRUE(bench.Compile({"A+B=C"}, "1-3"));
    bench.signals.RequestStop();
    bench.signals.RequestStop();  // asked twice, still one request
    EXPECT_TRUE(bench.signals.StopRequested());
    bench.host.ClearCalls();
    RunControl run(bench.compiled, bench.search, false, bench.signals, bench.host);

    run.Start();
    EXPECT_FALSE(bench.signals.StopRequested());  // a stale request never reaches the run
    EXPECT_EQ(bench.host.NamesExcept(),
              (std::vector<std::string>{"SetSolvingState", "SetFirstSolutionText", "PostfixListingChanged"}));

    // The first solution 4 ms into the run; its pump takes 10 s, which the run time leaves out.
    seconds = 0.004;
    bench.host.OnPump = [&seconds](int pump) {
        if (pump == 1) seconds = 10;
    };
    EXPECT_EQ(run.RecordSolution(Assignment({1, 2, 3})), RecordOutcome::GoOn);
    EXPECT_EQ(run.RecordSolution(Assignment({1, 2, 3})), RecordOutcome::GoOn);  // the same again: dropped
    seconds = 20;
    EXPECT_EQ(run.RecordSolution(Assignment({2, 1, 3})), RecordOutcome::GoOn);
    EXPECT_EQ(bench.host.Table.Solutions(), 2);
    EXPECT_EQ(bench.host.TextsOf("SetFirstSolutionText"),
              (std::vector<std::string>{"", " 1st solution found in 0.00 seconds"}));

    seconds = 1244.496;  // 0.004 + 10 + 1224.496 = 1234.5 seconds of run time
    run.ShowRunSummary(true);
    EXPECT_EQ(bench.host.TextsOf("ShowSummary"),
              (std::vector<std::string>{"2 solutions found\r Run time was 1234.50 seconds"}));

    bench.result = run.Finish(7, true);
    EXPECT_EQ(bench.Solutions(), (std::vector<std::string>{"A=1 B=2 C=3", "A=2 B=1 C=3"}));
    EXPECT_NEAR(bench.result.FirstSolutionSeconds, 0.004, 1e-9);
    EXPECT_NEAR(bench.result.RunSeconds, 1234.5, 1e-6);
    EXPECT_EQ(bench.result.Outcome, RunOutcome::Exhausted);
    EXPECT_EQ(bench.result.Work, 7u);
    EXPECT_EQ(bench.host.Calls.back().Name, "SetSolvingState");
    EXPECT_EQ(bench.host.Calls.back().Number, 0);
}

// With 100 solutions in the table the next satisfying assignment, a
// duplicate included, is refused before any comparison: the limit message
// and a stop request until the run ends.
TEST(RunControl, TheHundredFirstSolutionEndsTheRun) {
    for (const bool duplicate : {false, true}) {
        SCOPED_TRACE(duplicate ? "duplicate" : "new");
        SolveBench bench;
        double seconds = 0;
        bench.host.Clock = [&seconds] { return seconds / kSecondsPerDay; };
        ASSERT_TRUE(bench.Compile({"A>0"}, "1-200"));
        RunControl run(bench.compiled, bench.search, false, bench.signals, bench.host);
        run.Start();
        for (std::int64_t v = 1; v <= 100; ++v) ASSERT_EQ(run.RecordSolution(Assignment({v})), RecordOutcome::GoOn);
        bench.host.ClearCalls();
        seconds = 5;
        EXPECT_EQ(run.RecordSolution(Assignment({duplicate ? 1 : 101})), RecordOutcome::Stop);
        EXPECT_TRUE(bench.signals.StopRequested());
        EXPECT_EQ(bench.host.Messages(), std::vector<std::string>{"Max of 100 solutons found"});
        EXPECT_EQ(bench.host.CountOf("PumpEvents"), 0);
        run.ShowRunSummary(false);
        bench.result = run.Finish(0, false);
        EXPECT_EQ(bench.result.Table.Solutions(), 100);
        EXPECT_EQ(bench.result.Outcome, RunOutcome::Limit);
        EXPECT_FALSE(bench.signals.StopRequested());
    }
}

// A selection set the run cannot count yields nothing (the run then says
// so, with the system's text); one within its limits yields its selections.
TEST(RunControl, ASelectionSetBeyondItsLimitsYieldsNothing) {
    auto set = std::make_unique<ComboSet>();
    EXPECT_FALSE(ConfigureSelections(*set, 33, 67, false));
    EXPECT_FALSE(set->NextSelection());
    EXPECT_TRUE(ConfigureSelections(*set, 2, 3, false));
    EXPECT_TRUE(set->NextSelection());
}

// The road of a solve command up to the run: the compile's messages, the
// listing unless the compile ended at once, the table reset to its labels
// only when every line compiled.
TEST(SolveCommand, ListingAndTableFollowTheCompile) {
    struct Case {
        std::vector<std::string> lines;
        RunOutcome outcome;
        std::vector<std::string> before;  // the calls before the run's solving state
    };
    const Case cases[] = {
        {{"SEND+MORE=MONEY"}, RunOutcome::Exhausted,
         {"PostfixListingChanged", "SolutionTableChanged", "SetSaveCsvEnabled", "SetSolvingState"}},
        {{"A+B=C", "A+B"}, RunOutcome::NotStarted, {"ShowMessage", "PostfixListingChanged"}},
        {{"A=B", "2A=B"}, RunOutcome::NotStarted, {"ShowMessage", "ShowMessage"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.back());
        SolveBench bench;
        bench.Solve(Engine::Incremental, "0-9", c.lines);
        EXPECT_EQ(bench.result.Outcome, c.outcome);
        std::vector<std::string> names = bench.host.NamesExcept();
        names.resize(std::min(names.size(), c.before.size()));
        EXPECT_EQ(names, c.before);
    }
    SolveBench bench;
    bench.Solve(Engine::Incremental, "0-9", {"SEND+MORE=MONEY"});
    const SolutionTable& labels = bench.result.Table;
    const std::vector<std::string> names = {"D=", "E=", "M=", "N=", "O=", "R=", "S=", "Y="};  // sorted at the end
    ASSERT_EQ(labels.Rows(), 8);
    for (int r = 0; r < 8; ++r) EXPECT_EQ(labels.Label(r), names[static_cast<std::size_t>(r)]);
}

TEST(SolutionTable, CuttingAndClearingTheTable) {
    SolveBench bench;
    bench.Solve(Engine::Exhaustive, "1-3", {"A+B=C"});
    SolutionTable table = bench.result.Table;
    ASSERT_EQ(table.Solutions(), 2);

    table.ClearSolutions();
    EXPECT_EQ(table.Solutions(), 0);
    EXPECT_EQ(table.Label(2), "C=");
    table.ClearLabels();
    EXPECT_EQ(table.Rows(), 3);
    for (int r = 0; r < table.Rows(); ++r) EXPECT_EQ(table.Label(r), "");
}

// The progress counts' default grouping: "," before every group of three
// digits, counted from the right, whatever the length.
TEST(RunObserver, DefaultGroupingOfCounts) {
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
    const RecordingObserver host;
    for (const auto& c : cases) EXPECT_EQ(host.FormatGrouped(c.value), c.text) << c.value;
}

// The observer's number texts follow the locale it is given, as the
// window's and zentrix-solve's follow the user's.
TEST(RunObserver, NumbersFollowTheLocale) {
    RecordingObserver host;
    host.SetLocale(GermanNumbers());
    EXPECT_EQ(host.FormatGrouped(-26858624), "-26.858.624");
    EXPECT_EQ(host.FormatFixed(0.05, 2, 6), "  0,05");
    EXPECT_EQ(host.FormatFixed(1234.5, 2, 6), "1234,50");  // no grouping, never cut
    host.SetLocale(std::locale::classic());
    EXPECT_EQ(host.FormatFixed(0.125, 2, 0), "0.12");  // as printf rounds: to even on a tie
    EXPECT_EQ(host.FormatFixed(2.5, 0, 3), "  2");
}

// A table whose rows are a label each, with one solution: the row's value
// is its label's position in the list.
SolutionTable TableOf(const std::vector<std::string>& names) {
    std::string line = "0";
    for (const std::string& name : names) line += "+" + name;
    SolveBench bench({.single = false, .repeat = true});
    EXPECT_TRUE(bench.Compile({line + "=0"}, "0"));
    SolutionTable table;
    table.SetLabels(bench.Equations().Variables);
    std::vector<std::int64_t> values;
    for (std::size_t i = 0; i < names.size(); ++i) values.push_back(static_cast<std::int64_t>(i));
    table.Add(values);
    return table;
}

TEST(SolutionTable, ExchangeSortMovesWholeRows) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> sorted;
    };
    const Case cases[] = {
        {{"b", "A", "c"}, {"A", "b", "c"}},
        {{"a", "B", "A1"}, {"A1", "a", "B"}},  // "a1=" before "a=": "1" before "="
        {{"Z1", "z10", "z2"}, {"z10", "Z1", "z2"}},
        {{"x"}, {"x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.front());
        SolutionTable table = TableOf(c.names);
        table.SortRowsByLabel(LocaleTextCompare(std::locale::classic()));
        for (std::size_t i = 0; i < c.sorted.size(); ++i) {
            const int row = static_cast<int>(i);
            EXPECT_EQ(table.Label(row), c.sorted[i] + "=");
            const auto was = std::find(c.names.begin(), c.names.end(), c.sorted[i]) - c.names.begin();
            EXPECT_EQ(table.Value(0, row), was);
        }
    }
    // Labels that compare equal are never exchanged.
    SolutionTable table = TableOf({"b", "a"});
    table.SortRowsByLabel([](std::string_view, std::string_view) { return 0; });
    EXPECT_EQ(table.Label(0), "b=");
}

// The window sorts the rows with its own collation, through the observer.
TEST(RunControl, TheObserverMayOrderTheRows) {
    class ReverseObserver final : public RecordingObserver {
    public:
        std::function<int(std::string_view, std::string_view)> TextComparison() const override {
            return [](std::string_view a, std::string_view b) { return b.compare(a); };
        }
    };
    ReverseObserver host;
    RunSignals signals;
    SolveRequest request;
    request.ValuesText = "1-3";
    request.Lines = {"b+A=c"};
    const RunResult result = SolveCommand(request, signals, host);
    EXPECT_EQ(result.Table.Label(0), "c=");
    EXPECT_EQ(result.Table.Label(2), "A=");
}

}  // namespace
