#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "combo/ComboSet.h"
#include "fixtures/RandomProblems.h"
#include "tests/support/SolveBench.h"

namespace {

std::string Summary(int count) { return std::to_string(count) + " solutions found\r Run time was   0.00 seconds"; }
// The summary of a run that a stop request ended before its search was done.
std::string StoppedSummary(int count) {
    return Summary(count) + "\rThe run was stopped before the search was complete.";
}

struct EngineCase {
    const char* name;
    const char* values;
    std::vector<std::string> lines;
    std::vector<std::string> solutions;  // in the order the engines record them
    bool repeat = false;
    bool exact = true;
    bool single = true;
};

const EngineCase kEngineCases[] = {
    {"sum", "1,2,3", {"A+B=C"}, {"A=1 B=2 C=3", "A=2 B=1 C=3"}},
    {"repeats over fewer values than variables",
     "1,2",
     {"A+B+C>0"},
     {"A=1 B=1 C=1", "A=1 B=1 C=2", "A=1 B=2 C=1", "A=1 B=2 C=2", "A=2 B=1 C=1", "A=2 B=1 C=2", "A=2 B=2 C=1",
      "A=2 B=2 C=2"},
     true},
    {"a value listed twice", "1,1,2", {"A>0", "B>0"}, {"A=1 B=1", "A=1 B=2", "A=2 B=1"}},
    {"no variables", "1-3", {"2+2=4"}, {""}},
    {"no equations", "1-3", {}, {""}},
    {"no solution", "1-3", {"A+B=10"}, {}},
    {"two equations", "1-5", {"A+B=C", "C*D=10"}, {"A=1 B=4 C=5 D=2", "A=4 B=1 C=5 D=2"}},
    {"an equation without own variables", "1-6", {"A+B=7", "A>B"}, {"A=4 B=3", "A=5 B=2", "A=6 B=1"}},
    {"repeats at every level", "1-2", {"A+B=3", "C=A"}, {"A=1 B=2 C=1", "A=2 B=1 C=2"}, true},
    {"exact division", "1-6", {"A/B=2", "B=2"}, {"A=4 B=2"}},
    {"inexact division", "1-6", {"A/B=2", "B=2"}, {"A=4 B=2", "A=5 B=2"}, false, false},
    {"negative values", "$FFFFFFFD-$FFFFFFFF", {"A+B+4=0"}, {"A=-3 B=-1", "A=-1 B=-3"}},
    // Rows end up in label order, the values moving with them.
    {"labels sorted", "1-3", {"b+A=c"}, {"A=2 b=1 c=3", "A=1 b=2 c=3"}, false, true, false},
};

// Each engine, pruned and plain: the same solutions, order, messages and stops.
struct EngineMode {
    Engine Which;
    bool Prune;
};

class EngineCases : public testing::TestWithParam<EngineMode> {
protected:
    Engine EngineUnderTest() const { return GetParam().Which; }
    bool Pruned() const { return GetParam().Prune; }
    void SetMode(SolveBench& bench) const { bench.search.Prune = Pruned(); }
};

TEST_P(EngineCases, RecordTheSolutionsInSearchOrder) {
    for (const auto& c : kEngineCases) {
        SCOPED_TRACE(c.name);
        SolveBench bench({.single = c.single, .repeat = c.repeat, .exact = c.exact});
        SetMode(bench);
        bench.Solve(EngineUnderTest(), c.values, c.lines);
        EXPECT_EQ(bench.Solutions(), c.solutions);
        EXPECT_EQ(bench.host.TextsOf("ShowSummary"), std::vector<std::string>{Summary(static_cast<int>(c.solutions.size()))});
        EXPECT_EQ(bench.host.Messages(), std::vector<std::string>{});
        // Export is offered exactly when something was found.
        EXPECT_EQ(bench.host.Calls.end() != std::find_if(bench.host.Calls.begin(), bench.host.Calls.end(),
                                                         [](const RecordedCall& call) {
                                                             return call.Name == "SetSaveCsvEnabled" && call.Number == 1;
                                                         }),
                  !c.solutions.empty());
    }
}

TEST_P(EngineCases, SendMoreMoney) {
    SolveBench bench;
    SetMode(bench);
    bench.Solve(EngineUnderTest(), "0-9", {"SEND+MORE=MONEY"});
    const auto solutions = bench.Solutions();
    EXPECT_EQ(solutions.size(), 25u);
    // Rows sorted by label: D E M N O R S Y.
    EXPECT_NE(std::find(solutions.begin(), solutions.end(), "D=7 E=5 M=1 N=6 O=0 R=8 S=9 Y=2"), solutions.end());
    EXPECT_EQ(bench.host.TextsOf("ShowSummary"), std::vector<std::string>{Summary(25)});
}

// With no values at all, a variable has nothing to take.
TEST_P(EngineCases, NoValuesGiveNoAssignment) {
    SolveBench bench({.repeat = true});
    SetMode(bench);
    bench.Solve(EngineUnderTest(), ",", {"A+1>0"});
    EXPECT_EQ(bench.Solutions(), std::vector<std::string>{});
    EXPECT_EQ(bench.host.TextsOf("ShowSummary"), std::vector<std::string>{Summary(0)});
}

// A stop asked for while a solution is being recorded: the exhaustive run
// ends without its summary, the incremental one shows it.
TEST_P(EngineCases, StopDuringRecording) {
    SolveBench bench;
    SetMode(bench);
    bench.host.OnPump = [&bench](int) { bench.signals.RequestStop(); };
    bench.Solve(EngineUnderTest(), "1,2,3", {"A+B=C"});
    EXPECT_EQ(bench.Solutions(), std::vector<std::string>{"A=1 B=2 C=3"});
    EXPECT_EQ(bench.host.CountOf("ShowSummary"), EngineUnderTest() == Engine::Incremental ? 1 : 0);
    EXPECT_FALSE(bench.signals.StopRequested());
}

// 380 ordered pairs satisfy b+A>0; the run stops at the 101st.
TEST_P(EngineCases, SolutionLimit) {
    SolveBench bench({.single = false});
    SetMode(bench);
    bench.Solve(EngineUnderTest(), "1-20", {"b+A>0"});
    const SolutionTable& table = bench.result.Table;
    EXPECT_EQ(table.Solutions(), 100);
    EXPECT_EQ(bench.result.Outcome, RunOutcome::Limit);
    EXPECT_EQ(bench.host.Messages(), std::vector<std::string>{"Max of 100 solutons found"});
    if (EngineUnderTest() == Engine::Exhaustive) {
        EXPECT_EQ(bench.host.CountOf("ShowSummary"), 0);
        EXPECT_EQ(table.Label(0), "b=");  // not sorted
        EXPECT_EQ(table.Value(99, 0), 6);  // b=6, A=5 is the 100th pair
    } else {
        EXPECT_EQ(bench.host.TextsOf("ShowSummary"), std::vector<std::string>{Summary(100)});
        EXPECT_EQ(table.Label(0), "A=");
        EXPECT_EQ(table.Value(99, 1), 6);
    }
    EXPECT_FALSE(bench.signals.StopRequested());
}

// Eight variables over 0-9 with no solution: more than 2^20 evaluations.
const std::string kHopelessSum = "A+B+C+D+E+F+G+H=100";
// The ordered selections of eight of ten values.
constexpr std::int64_t kEightOfTen = 1814400;

// A+B+C+D+E written out four hundred times: about 4,000 tokens.
std::string LongSum() {
    std::string sum;
    for (int i = 0; i < 400; ++i) sum += i == 0 ? "A+B+C+D+E" : "+A+B+C+D+E";
    return sum + "=1";
}

// No solution either, but bounds cannot show it before the last variable (a
// product that wraps, unless some factor is 0), so a pruned search visits
// nearly every selection too (over values without a 0, kNoZero). The
// product's odd multiple is never 2^63 - 3.
// Whole names, so the hexadecimal constant stays one.
const std::string kProduct = "A*B*C*D*E*F*G*H*0x7FFFFFFFFFFFFFFF";
const std::string kUnprunable = kProduct + "=3";
const char* const kNoZero = "1-9,11";

// The product, then A/9 added 399 times: about 2,000 tokens. A/9 is 0 or 1
// (A = 9 makes the product 396 at most, never the needed value).
std::string LongUnprunable() {
    std::string sum = kProduct;
    for (int i = 1; i < 400; ++i) sum += "+A/9";
    return sum + "=3";
}

// Stop pressed 0.3 s into a run that finds nothing. The clock runs with the
// work at 100 ns per token of the equation for each evaluation or pass,
// slower than any real evaluation, so a long equation makes long steps. The
// press is seen at the next pump, and the run ends within half a second of
// it without showing any progress of its own.
TEST_P(EngineCases, AStopIsNoticedWithinHalfASecondOfThePress) {
    struct Case {
        const char* name;
        std::string equation;
        std::int64_t selections;  // ordered selections of its variables over the ten values
    };
    const Case plain[] = {{"short equation", kHopelessSum, kEightOfTen}, {"long equation", LongSum(), 30240}};
    const Case pruned[] = {{"short equation", kUnprunable, kEightOfTen}, {"long equation", LongUnprunable(), kEightOfTen}};
    for (const auto& c : Pruned() ? pruned : plain) {
        SCOPED_TRACE(c.name);
        SolveBench bench;
        SetMode(bench);
        bench.host.SetOption(SolveOption::SingleLetterVariables, false);
        ASSERT_TRUE(bench.Compile({c.equation}));
        const auto tokens = static_cast<double>(bench.Equations().Equations.Lists[1].Size());
        bench.ClockRunsWithTheWork([tokens] { return 100e-9 * tokens; });
        constexpr double kPress = 0.3;
        bench.host.OnPump = [&bench](int) {
            if (bench.Seconds() >= kPress) bench.signals.RequestStop();
        };
        bench.Solve(EngineUnderTest(), Pruned() ? kNoZero : "0-9", {c.equation});
        EXPECT_GE(bench.Seconds(), kPress);
        EXPECT_LE(bench.Seconds() - kPress, 0.5);
        // The exhaustive figure after the stop: what was left untried.
        const auto passed = static_cast<std::int64_t>(bench.result.Work);
        const std::string left = bench.host.FormatGrouped(c.selections - passed) + " possible solutions remaining";
        if (EngineUnderTest() == Engine::Exhaustive) {
            EXPECT_GT(passed, 0);
        }
        EXPECT_EQ(bench.host.TextsOf("SetProgressText"),
                  EngineUnderTest() == Engine::Exhaustive ? std::vector<std::string>{left} : std::vector<std::string>{});
        EXPECT_EQ(bench.host.CountOf("ShowSummary"), 1);
    }
}

// Between the updates every 2^20 evaluations or passes, the progress is shown
// whenever it has stood for half a second, so it moves at least once a second
// however slow the updates; the rhythm of the updates and the pumps stays.
// The clock runs 1 us per selection (exhaustive) or pass (incremental), so
// each text's figure tells when it was shown. Stopped at the first pump
// after 1.2 s.
TEST_P(EngineCases, ProgressMovesAtLeastTwiceASecond) {
    SolveBench bench;
    SetMode(bench);
    bench.host.SetOption(SolveOption::SingleLetterVariables, false);
    bench.ClockRunsWithTheWork([] { return 1e-6; });
    bench.host.OnPump = [&bench](int) {
        if (bench.Seconds() >= 1.2) bench.signals.RequestStop();
    };
    bench.Solve(EngineUnderTest(), Pruned() ? kNoZero : "0-9", {Pruned() ? kUnprunable : kHopelessSum});
    // Stopped, the exhaustive run's last text is what it left untried.
    const std::vector<std::string> texts = bench.host.TextsOf("SetProgressText");
    double last = 0;
    for (const std::string& text : texts) {
        std::string digits;
        for (const char c : text.substr(0, text.find('\r')))
            if (c >= '0' && c <= '9') digits += c;
        const double figure = std::stod(digits);
        const double seconds = 1e-6 * (EngineUnderTest() == Engine::Exhaustive ? 1814400 - figure : figure);
        EXPECT_LE(seconds - last, 0.51) << text;
        EXPECT_GT(seconds, last) << text;
        last = seconds;
    }
    EXPECT_GE(last, 1.0);
    if (Pruned()) return;
    EXPECT_EQ(bench.host.PumpCount, 13);  // a tenth of a second apart, and the update's
    if (EngineUnderTest() == Engine::Exhaustive) {
        EXPECT_EQ(texts, (std::vector<std::string>{"1,312,640 possible solutions remaining", "810,880 possible solutions remaining",
                                                   "765,824 possible solutions remaining", "565,120 possible solutions remaining"}));
        std::vector<std::int64_t> positions;
        for (const auto& call : bench.host.Calls)
            if (call.Name == "SetProgressPosition") positions.push_back(call.Number);
        EXPECT_EQ(positions, (std::vector<std::int64_t>{501760, 1003520, 1048576}));  // of the bar's 1,814,400
    } else {
        EXPECT_EQ(texts, (std::vector<std::string>{"Trying solution 501760\r Current equation 1",
                                                   "Trying solution 1003520\r Current equation 1",
                                                   "Trying solution 1048576\r Current equation 1"}));
    }
}

// The division option is read again after every pump, the update's and those
// in between. Turned off at the first pump, it lets the odd values of A
// satisfy the equation from the next evaluation on; the recording's pump
// stops the run. A changes every 181,440 selections: the update (at the
// 1,048,576th) finds A=5, a pump on the running clock comes while A is 0.
// A pruned run counts its work otherwise and meets its pumps elsewhere, but
// from the first on, an odd A.
TEST_P(EngineCases, DivisionOptionReadAfterEachPump) {
    struct Case {
        const char* name;
        bool clockRuns;
        const char* solution;
    };
    const Case cases[] = {{"at the progress update", false, "A=5 B=8 C=0 D=1 E=7 F=3 G=4 H=2"},
                           {"between updates", true, "A=1 B=0 C=2 D=3 E=4 F=5 G=6 H=7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SolveBench bench;
        SetMode(bench);
        if (c.clockRuns) bench.ClockRunsWithTheWork([] { return 1e-6; });
        bench.host.OnPump = [&bench](int pump) {
            if (pump == 1) bench.host.SetOption(SolveOption::ExactDivision, false);
            if (pump == 2) bench.signals.RequestStop();
        };
        // A pruned run leaves out the even values of A at once and does less
        // work per selection: a ninth variable makes sure it meets a pump.
        const std::string ninth = Pruned() ? "+I*0" : "";
        bench.Solve(EngineUnderTest(), "0-9", {"A/2*2+1+B*0+C*0+D*0+E*0+F*0+G*0+H*0" + ninth + "=A"});
        const auto solutions = bench.Solutions();
        ASSERT_EQ(solutions.size(), 1u);
        if (Pruned()) {
            EXPECT_EQ((solutions[0][2] - '0') % 2, 1) << solutions[0];
        } else {
            EXPECT_EQ(solutions[0], c.solution);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothEngines, EngineCases,
                         testing::Values(EngineMode{Engine::Exhaustive, true}, EngineMode{Engine::Exhaustive, false},
                                         EngineMode{Engine::Incremental, true},
                                         EngineMode{Engine::Incremental, false}),
                         [](const testing::TestParamInfo<EngineMode>& param) {
                             return std::string(param.param.Which == Engine::Exhaustive ? "Exhaustive" : "Incremental") +
                                    (param.param.Prune ? "Pruned" : "Plain");
                         });

// Eight variables over 0-9 with no solution: more than 2^20 evaluations, so
// one progress update, at which the stop is asked for.
const std::vector<std::string> kHopeless = {"A+B+C+D+E+F+G+H=100"};

TEST(ExhaustiveEngine, ProgressAndAStopNoticedInsideTheSearch) {
    SolveBench bench;
    bench.search.Prune = false;  // counts of the plain run
    bench.host.Clock = [] { return 0.0; };
    bench.host.OnPump = [&bench](int) { bench.signals.RequestStop(); };
    bench.Solve(Engine::Exhaustive, "0-9", kHopeless);
    // After the stop the figure stays at what was left untried.
    EXPECT_EQ(bench.host.TextsOf("SetProgressText"),
              (std::vector<std::string>(2, "765,824 possible solutions remaining")));
    ASSERT_EQ(bench.host.CountOf("SetProgressMaximum"), 1);
    ASSERT_EQ(bench.host.CountOf("SetProgressPosition"), 1);
    for (const auto& call : bench.host.Calls) {
        if (call.Name == "SetProgressMaximum") {
            EXPECT_EQ(call.Number, 1814400);
        } else if (call.Name == "SetProgressPosition") {
            EXPECT_EQ(call.Number, 1048576);
        }
    }
    EXPECT_EQ(bench.result.Work, 1048576u);
    EXPECT_EQ(bench.result.Outcome, RunOutcome::Stopped);
    EXPECT_EQ(bench.host.TextsOf("ShowSummary"), std::vector<std::string>{StoppedSummary(0)});
    // The busy pointer goes back to normal before the summary.
    const auto names = bench.host.NamesExcept();
    const auto pointer = std::find(names.begin(), names.end(), "SetBusyPointer");
    EXPECT_LT(pointer - names.begin(), std::find(names.begin(), names.end(), "ShowSummary") - names.begin());
}

// Whatever way the search ends, the run's work is the selections it passed:
// all of them when it ran out, those up to the stop otherwise.
TEST(ExhaustiveEngine, TheWorkIsTheSelectionsPassed) {
    SolveBench exhausted;
    exhausted.search.Prune = false;  // counts of the plain run
    exhausted.Solve(Engine::Exhaustive, "1-3", {"A+B=10"});
    EXPECT_EQ(exhausted.result.Work, 6u);
    EXPECT_EQ(exhausted.result.Outcome, RunOutcome::Exhausted);

    SolveBench stopped;
    stopped.search.Prune = false;  // counts of the plain run
    stopped.host.OnPump = [&stopped](int) { stopped.signals.RequestStop(); };
    stopped.Solve(Engine::Exhaustive, "0-9", kHopeless);
    EXPECT_EQ(stopped.result.Work, 1048576u);
    EXPECT_EQ(stopped.signals.Work(), 1048576);
}

// The remaining count is the selection count less the selections tried, as
// a signed number, even where the count is not the real number of
// selections; the bar shows the fraction done, scaled into its 32 bits.
TEST(ExhaustiveEngine, ProgressCountsAndBarScale) {
    struct Case {
        const char* name;
        const char* values;
        std::string equation;
        const char* text;
        std::int64_t maximum;
        std::int64_t position;
    };
    const Case cases[] = {
        {"P(20,10) past the bar's range", "0-19", "A+B+C+D+E+F+G+H+I+J=1000",
         "670,441,524,224 possible solutions remaining", 670442572800 >> 9, 1048576 >> 9},
        // 21 of 21 distinct: the count reads 1, so what remains goes negative
        // and the bar stands full.
        {"count below the selections", "0-20", "A+B+C+D+E+F+G+H+I+J+K+L+M+N+O+P+Q+R+S+T+U=1000",
         "-1,048,575 possible solutions remaining", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SolveBench bench;
        bench.search.Prune = false;  // counts of the plain run
        bench.host.Clock = [] { return 0.0; };
        bench.host.OnPump = [&bench](int) { bench.signals.RequestStop(); };
        bench.Solve(Engine::Exhaustive, c.values, {c.equation});
        EXPECT_EQ(bench.host.TextsOf("SetProgressText"), (std::vector<std::string>{c.text, c.text}));
        for (const auto& call : bench.host.Calls) {
            if (call.Name == "SetProgressMaximum") {
                EXPECT_EQ(call.Number, c.maximum);
            } else if (call.Name == "SetProgressPosition") {
                EXPECT_EQ(call.Number, c.position);
            }
        }
        EXPECT_EQ(bench.host.TextsOf("ShowSummary"), std::vector<std::string>{StoppedSummary(0)});
    }
}

// The stop flag is tested only after a rejected selection: a stop asked for
// at the progress update while the selection under test satisfies the
// equation lets that selection be recorded, and the run ends without its
// summary.
TEST(ExhaustiveEngine, StopPendingWhileASolutionIsTested) {
    ComboSet reference;
    reference.Configure(8, 10, kindOrderedDistinct);
    for (int i = 0; i < 1048576; ++i) ASSERT_TRUE(reference.NextSelection());
    std::string number;  // the values of that selection, variable 1 first
    for (std::size_t v = 1; v <= 8; ++v) number += std::to_string(reference.Choice[v] - 1);

    SolveBench bench;
    bench.search.Prune = false;  // counts of the plain run
    bench.host.OnPump = [&bench](int pump) {
        if (pump == 1) bench.signals.RequestStop();
    };
    bench.Solve(Engine::Exhaustive, "0-9", {"HGFEDCBA=" + number});
    ASSERT_EQ(bench.Solutions().size(), 1u);
    EXPECT_EQ(std::to_string(bench.result.Table.Value(0, 7)), number.substr(7));
    EXPECT_EQ(bench.host.CountOf("ShowSummary"), 0);
    EXPECT_EQ(bench.result.Table.Label(0), "H=");  // not sorted
    EXPECT_EQ(bench.host.Calls.back().Name, "SetSolvingState");
    EXPECT_FALSE(bench.signals.StopRequested());
}

// Pruned, the count of selections passed takes in the branches left out, so
// the remaining figure reads what the plain run reads at the same point of
// the enumeration, and the whole count is passed at the end, even when no
// selection was tried at all.
TEST(ExhaustiveEngine, PrunedProgressCountsTheBranchesLeftOut) {
    SolveBench stopped;
    stopped.host.SetOption(SolveOption::SingleLetterVariables, false);
    stopped.host.OnPump = [&stopped](int) { stopped.signals.RequestStop(); };
    stopped.Solve(Engine::Exhaustive, "1-9,11,0", {kUnprunable});  // the branches of a factor 0 are left out
    const auto passed = static_cast<std::int64_t>(stopped.result.Work);
    EXPECT_GT(passed, 0);
    EXPECT_LT(passed, 6652800);  // P(11, 8)
    EXPECT_EQ(stopped.host.TextsOf("SetProgressText"),
              (std::vector<std::string>(2, stopped.host.FormatGrouped(6652800 - passed) + " possible solutions remaining")));

    SolveBench finished;
    finished.Solve(Engine::Exhaustive, "0-9", kHopeless);  // refuted before any variable is placed
    EXPECT_EQ(finished.result.Work, 1814400u);
    EXPECT_EQ(finished.host.TextsOf("ShowSummary"), std::vector<std::string>{Summary(0)});
}

// Beside the progress, from the run's first second on: the elapsed time, with
// the time left once the exhaustive run has settled or the incremental rate;
// cleared when the run ends. A run shorter than a second shows none.
TEST(Engines, ProgressTimeShowsElapsedWithTheTimeLeftOrTheRate) {
    for (const Engine engine : {Engine::Exhaustive, Engine::Incremental}) {
        SCOPED_TRACE(engine == Engine::Exhaustive ? "exhaustive" : "incremental");
        SolveBench bench;
        bench.search.Prune = false;  // counts of the plain run
        bench.ClockRunsWithTheWork([] { return 1e-5; });
        bench.host.OnPump = [&bench](int) {  // stopped at the first update, 2^20 selections in
            if (bench.Seconds() >= 10.48) bench.signals.RequestStop();
        };
        bench.Solve(engine, "0-9", kHopeless);
        const std::vector<std::string> texts = bench.host.TextsOf("SetProgressTime");
        ASSERT_GE(texts.size(), 3u);
        // The first second: the time alone, or with the rate the progress has shown.
        EXPECT_EQ(texts.front(), engine == Engine::Exhaustive ? "1s elapsed" : "1s elapsed, 100,000 tries/s");
        // At the update, 2^20 selections in 10.49 s: the other P(10,8) - 2^20
        // take 7.7 s more. The incremental rate is that of the passes.
        const std::string& atUpdate = texts[texts.size() - 2];
        if (engine == Engine::Exhaustive) {
            EXPECT_EQ(atUpdate, "10s elapsed, about 10s left");
        } else {
            EXPECT_EQ(atUpdate.find(" elapsed, "), 3u) << atUpdate;
            EXPECT_EQ(atUpdate.substr(atUpdate.size() - 8), " tries/s") << atUpdate;
        }
        EXPECT_EQ(texts.back(), "");
        const auto names = bench.host.NamesExcept();
        ASSERT_GE(names.size(), 2u);
        EXPECT_EQ(names[names.size() - 2], "SetProgressTime");  // cleared as the run ends
        EXPECT_EQ(names.back(), "SetSolvingState");
    }
    SolveBench quick;
    quick.Solve(Engine::Exhaustive, "1-3", {"A+B=C"});
    EXPECT_EQ(quick.host.CountOf("SetProgressTime"), 0);
}

TEST(ExhaustiveEngine, ProgressAfterASolutionReadsZeroUntilTheNextUpdate) {
    SolveBench bench;
    bench.Solve(Engine::Exhaustive, "1-3", {"A+B=C"});
    EXPECT_EQ(bench.host.TextsOf("SetProgressText"),
              std::vector<std::string>(3, "0 possible solutions remaining"));  // two finds, then exhaustion
}

TEST(IncrementalEngine, StopDuringAProgressUpdate) {
    SolveBench bench;
    bench.search.Prune = false;  // counts of the plain run
    bench.host.Clock = [] { return 0.0; };
    bench.host.OnPump = [&bench](int) { bench.signals.RequestStop(); };
    bench.Solve(Engine::Incremental, "0-9", kHopeless);
    EXPECT_EQ(bench.host.TextsOf("SetProgressText"),
              std::vector<std::string>{"Trying solution 1048576\r Current equation 1"});
    EXPECT_EQ(bench.host.TextsOf("ShowSummary"), std::vector<std::string>{StoppedSummary(0)});
}

// Split over threads, pruned and plain: a stop asked for at the first look
// at the events ends the run there, its threads joined, short of the whole
// walk (about 80 million tries); one asked for at a recording ends it after
// that solution, as on one thread.
TEST(IncrementalEngine, SplitRunStopsAtTheFirstPumpAfterTheRequest) {
    const std::vector<std::string> lines = {"I>0", kUnprunable};
    for (const bool prune : {false, true}) {
        SCOPED_TRACE(prune ? "pruned" : "plain");
        SolveBench bench({.single = false});
        bench.search.Prune = prune;
        bench.search.Threads = 3;
        bench.host.OnPump = [&bench](int) { bench.signals.RequestStop(); };
        bench.Solve(Engine::Incremental, "1-9,11,12,13", lines);
        EXPECT_EQ(bench.host.PumpCount, 1);
        EXPECT_LT(bench.signals.Work(), 12 * 6652800);
        EXPECT_EQ(bench.host.TextsOf("ShowSummary"), std::vector<std::string>{StoppedSummary(0)});

        SolveBench recording;
        recording.search.Prune = prune;
        recording.search.Threads = 3;
        recording.search.ForceSplit = true;
        recording.host.OnPump = [&recording](int) {
            if (recording.host.Table.Solutions() > 0) recording.signals.RequestStop();
        };
        recording.Solve(Engine::Incremental, "1-5", {"A+B=C", "C*D=10"});
        EXPECT_EQ(recording.Solutions(), std::vector<std::string>{"A=1 B=4 C=5 D=2"});
        EXPECT_EQ(recording.host.TextsOf("ShowSummary"), std::vector<std::string>{StoppedSummary(1)});
        EXPECT_FALSE(recording.signals.StopRequested());
    }
}

// The plain incremental run's work is its passes: each selection of the
// level, and the pass that finds the level used up, however the equation is
// tested.
TEST(IncrementalEngine, TheWorkIsThePasses) {
    for (const char* equation : {"A+B=10", "A*B=10", "A+B=4"}) {
        SCOPED_TRACE(equation);
        SolveBench bench;
        bench.search.Prune = false;  // counts of the plain run
        bench.Solve(Engine::Incremental, "1-3", {equation});
        EXPECT_EQ(bench.result.Work, 7u);
    }
}

// The repeat option is read as each level is entered and at each hand-over:
// turned off during the first recording, it applies from the next level on.
TEST(IncrementalEngine, RepeatOptionReadAtEachLevel) {
    SolveBench bench({.repeat = true});
    bench.host.OnPump = [&bench](int pump) {
        if (pump == 1) bench.host.SetOption(SolveOption::RepeatsAllowed, false);
    };
    bench.Solve(Engine::Incremental, "1-2", {"A>0", "B>0"});
    EXPECT_EQ(bench.Solutions(), (std::vector<std::string>{"A=1 B=1", "A=1 B=2", "A=2 B=1"}));
}

// A stop is answered at once in every phase of a run on several threads:
// the short trials that decide whether and where to split, the split, and
// the threads' search. An equation of a thousand products is slow to test
// (about 8,000 tokens), and nothing can be left out of it. The clock is the
// real one; the bound is generous.
TEST(BothEngines, AStopIsAnsweredAtOnceInEveryPhase) {
    std::string equation;
    for (int i = 0; i < 1000; ++i) equation += (i == 0 ? "" : "+") + std::string("A*B*C*D*E*F*G*H");
    equation += "=1";
    using Clock = std::chrono::steady_clock;
    for (const Engine engine : {Engine::Exhaustive, Engine::Incremental}) {
        for (const bool prune : {true, false}) {
            for (const double press : {0.005, 0.04, 0.3}) {
                SCOPED_TRACE(std::string(engine == Engine::Exhaustive ? "exhaustive" : "incremental") +
                             (prune ? " pruned" : " plain") + ", pressed after " + std::to_string(press) + " s");
                SolveBench bench;
                bench.host.Clock = nullptr;
                bench.search.Prune = prune;
                bench.search.Threads = 4;
                const Clock::time_point start = Clock::now();
                const Clock::time_point pressed = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(press));
                bench.host.OnPump = [&](int) {
                    if (Clock::now() >= pressed) bench.signals.RequestStop();
                };
                bench.Solve(engine, "0-9", {equation});
                const double answered = std::chrono::duration<double>(Clock::now() - std::max(pressed, start)).count();
                EXPECT_LT(answered, 1.5);
                EXPECT_EQ(bench.host.TextsOf("ShowSummary").size(), 1u);
            }
        }
    }
}

// Whether a plain run is split is decided by how long it takes, not by its
// number of selections: one of 80 million selections (a few tenths of a second or
// so) is split, one of a few is not. Seen by the threads asked for.
TEST(BothEngines, APlainRunIsSplitWhenATrialDoesNotFinishIt) {
    struct Case {
        const char* values;
        std::string equation;
        bool split;
    };
    const Case cases[] = {{"0-11", "A+B+C+D+E+F+G+H+I=1000", true}, {"1-3", "A+B=C", false}};
    for (const Engine engine : {Engine::Exhaustive, Engine::Incremental}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(engine == Engine::Exhaustive ? "exhaustive " : "incremental ") + c.values);
            SolveBench bench;
            bench.search.Prune = false;
            bench.search.Threads = 4;
            auto asked = std::make_shared<int>(0);
            bench.search.StartThread = [asked](std::thread& thread, std::function<void()> body) {
                ++*asked;
                return StartSystemThread(thread, std::move(body));
            };
            bench.Solve(engine, c.values, {c.equation});
            EXPECT_EQ(*asked > 0, c.split);
            EXPECT_EQ(bench.host.TextsOf("ShowSummary").size(), 1u);
        }
    }
}

// Random small problems: both engines must find the same solutions.
TEST(BothEngines, FindTheSameSolutionsOnRandomProblems) {
    std::mt19937_64 random(20240611);
    int compared = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const RandomProblem problem = DrawRandomProblem(random, kFieldProblems);
        const std::string values = problem.Values;
        const std::vector<std::string>& lines = problem.Lines;
        SCOPED_TRACE(values + " | " + lines.front());

        std::set<std::string> found[2];
        int columns[2] = {0, 0};
        for (int engine = 0; engine < 2; ++engine) {
            SolveBench bench({.single = false, .repeat = problem.Repeat, .exact = problem.Exact});
            bench.Solve(engine == 0 ? Engine::Exhaustive : Engine::Incremental, values, lines);
            const auto solutions = bench.Solutions();
            columns[engine] = static_cast<int>(solutions.size());
            found[engine].insert(solutions.begin(), solutions.end());
        }
        if (columns[0] >= kMaxSolutions || columns[1] >= kMaxSolutions) continue;
        EXPECT_EQ(found[0], found[1]);
        EXPECT_EQ(columns[0], columns[1]);
        ++compared;
    }
    EXPECT_EQ(compared, 297);  // the problems that stay under the limit, compiled or not
}

}  // namespace
