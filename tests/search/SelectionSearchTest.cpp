#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "combo/ComboSet.h"
#include "search/SelectionSearch.h"
#include "tests/support/CompiledLines.h"
#include "fixtures/RandomProblems.h"

namespace {

using Items = std::vector<int>;  // the items of one selection, position 1 first

// Counts the ticks and answers from a script (by default: go on, option unchanged).
class ScriptedHooks final : public SearchHooks {
public:
    int Ticks = 0;
    bool Exact = true;
    bool LaterRepeats = false;
    std::function<void(int tick, SearchTick& answer)> Script;

    SearchTick Tick(const SearchWorker&) override {
        ++Ticks;
        SearchTick answer;
        answer.ExactDivision = Exact;
        answer.LaterRepeatsAllowed = LaterRepeats;
        if (Script) Script(Ticks, answer);
        Exact = answer.ExactDivision;
        return answer;
    }
};

// One search problem: variable r (A, B, ...) at position r, giving slot r,
// over the items.
using Problem = RandomProblem;

struct Outcome {
    std::vector<Items> Found;
    std::vector<std::uint64_t> PassedAtFound;  // where the enumeration stood at each
    std::uint64_t Passed = 0;
    std::uint64_t Total = 0;
    std::uint64_t Tried = 0;
    int Evaluations = 0;
    bool Stopped = false;
};

ValueArray ValuesOf(const Problem& problem) {
    ValueArray values{};
    for (std::size_t i = 0; i < problem.Items.size(); ++i) values[i + 1] = problem.Items[i];
    return values;
}

// The brute force: ComboSet's selections, each tested with the evaluator
// equation by equation until one fails. A tick falls before every interval-th
// evaluation, and flips the division option when flip says so.
Outcome BruteForce(const Problem& problem, CompiledLines& compiled, int interval = 0, bool flip = false) {
    ComboSet set;
    set.Configure(static_cast<std::uint16_t>(problem.Variables), static_cast<std::uint16_t>(problem.Items.size()),
                  problem.Repeat ? kindOrderedRepeat : kindOrderedDistinct);
    const ValueArray values = ValuesOf(problem);
    Outcome outcome;
    bool exact = problem.Exact;
    while (set.NextSelection()) {
        ++outcome.Passed;
        ValueArray a{};
        Items items;
        for (int r = 1; r <= problem.Variables; ++r) {
            items.push_back(static_cast<int>(set.Choice[static_cast<std::size_t>(r)]));
            a[static_cast<std::size_t>(r)] = values[static_cast<std::size_t>(set.Choice[static_cast<std::size_t>(r)])];
        }
        bool holds = true;
        for (std::size_t e = 0; e < problem.Lines.size() && holds; ++e) {
            ++outcome.Evaluations;
            if (interval > 0 && outcome.Evaluations % interval == 0 && flip) exact = !exact;
            holds = EvaluateEquation(compiled.List(static_cast<int>(e)), a, exact, compiled.Stack());
        }
        if (holds) {
            outcome.Found.push_back(items);
            outcome.PassedAtFound.push_back(outcome.Passed);
        }
    }
    outcome.Total = outcome.Passed;
    return outcome;
}

SearchShape ShapeOf(const Problem& problem, SearchMode mode) {
    SearchShape shape;
    shape.Positions = problem.Variables;
    for (int r = 1; r <= problem.Variables; ++r) shape.SlotOf[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(r);
    shape.Repeat = problem.Repeat;
    shape.Mode = mode;
    for (std::size_t e = 0; e < problem.Lines.size(); ++e) shape.Required.push_back(static_cast<int>(e) + 2);
    return shape;
}

// Runs a worker to its end (or its stop), collecting the satisfying selections.
Outcome Drain(SearchWorker& worker, int positions, ScriptedHooks& hooks) {
    Outcome outcome;
    for (;;) {
        const SearchResult result = worker.Next();
        if (result == SearchResult::Stopped) outcome.Stopped = true;
        if (result != SearchResult::Found) break;
        Items items;
        for (int r = 1; r <= positions; ++r) items.push_back(worker.ItemAt(r));
        outcome.Found.push_back(items);
        outcome.PassedAtFound.push_back(worker.Passed());
    }
    outcome.Passed = worker.Passed();
    outcome.Total = worker.Total();
    outcome.Tried = worker.Tried();
    outcome.Evaluations = hooks.Ticks;
    return outcome;
}

// What a search passes over of the copies of its selections (see EntryCopies).
struct Copies {
    bool Skip = false;
    bool InPrefix = false;
};

// exactThroughout: the plan narrows with the divisions' rows (see
// SearchEquations::Prepare); only for an exact problem whose hooks keep it so.
Outcome Search(const Problem& problem, CompiledLines& compiled, SearchMode mode, ScriptedHooks& hooks,
                int interval, const Items& prefix = {}, Copies copies = {}, bool exactThroughout = false) {
    SearchEquations equations;
    equations.Prepare(compiled.Set(), exactThroughout);
    SearchPlan plan;
    EXPECT_TRUE(plan.Build(equations, ShapeOf(problem, mode)));
    const ValueArray values = ValuesOf(problem);
    SearchStart start;
    start.Values = values.data();
    start.Items = static_cast<int>(problem.Items.size());
    start.ExactDivision = problem.Exact;
    start.TickInterval = interval;
    start.PrefixLength = static_cast<int>(prefix.size());
    for (std::size_t q = 0; q < prefix.size(); ++q) start.Prefix[q + 1] = static_cast<std::uint8_t>(prefix[q]);
    start.SkipCopies = copies.Skip;
    start.SkipPrefixCopies = copies.InPrefix;
    hooks.Exact = problem.Exact;
    SearchWorker worker;
    EXPECT_TRUE(worker.Start(plan, hooks, start));
    return Drain(worker, problem.Variables, hooks);
}

// A pruned search reports exactly the brute force's selections, in its
// order, where the brute force stood at each, and passes every selection once.
void ExpectTheBruteForcesSelections(const Outcome& outcome, const Outcome& expected) {
    EXPECT_EQ(outcome.Found, expected.Found);
    EXPECT_EQ(outcome.PassedAtFound, expected.PassedAtFound);
    EXPECT_EQ(outcome.Passed, expected.Passed);
    EXPECT_EQ(outcome.Total, expected.Total);
}

// A depth-first search that tries items in rising order (skipping held ones
// without repeats) meets the selections exactly as NextSelection yields them,
// with the set's own adjustments of R and N (R = 0 counts as 1, N = 0 as 1,
// R above N as N without repeats), values listed twice included.
TEST(SelectionSearch, VisitsTheSelectionsInNextSelectionsOrder) {
    const std::vector<std::int64_t> kValues = {5, 3, 5, -1, 3, 0};
    for (bool repeat : {false, true}) {
        for (int n = 0; n <= 6; ++n) {
            for (int r = 0; r <= (repeat ? 4 : 7); ++r) {
                SCOPED_TRACE(testing::Message() << "repeat " << repeat << " N " << n << " R " << r);
                ComboSet set;
                set.Configure(static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(n),
                              repeat ? kindOrderedRepeat : kindOrderedDistinct);
                Problem problem;
                problem.Items.assign(kValues.begin(), kValues.begin() + set.N);
                problem.Variables = static_cast<int>(set.ChoiceCount());
                problem.Repeat = repeat;
                CompiledLines compiled;
                ASSERT_TRUE(compiled.Compile({}));
                std::vector<Items> expected;
                while (set.NextSelection()) {
                    Items items;
                    for (int p = 1; p <= problem.Variables; ++p) items.push_back(static_cast<int>(set.Choice[static_cast<std::size_t>(p)]));
                    expected.push_back(items);
                }
                for (SearchMode mode : {SearchMode::Plain, SearchMode::Pruned}) {
                    ScriptedHooks hooks;
                    const Outcome outcome = Search(problem, compiled, mode, hooks, 1 << 20);
                    EXPECT_EQ(outcome.Found, expected);
                    EXPECT_EQ(outcome.Passed, expected.size());
                    EXPECT_EQ(outcome.Total, expected.size());
                }
            }
        }
    }
}

// Beyond 20 positions SelectionCount is not the number of selections; a
// search counts the real number (modulo 2^64), as a plain run would.
TEST(SelectionSearch, CountsTheRealNumberOfSelectionsWhereSelectionCountIsNot) {
    struct CountCase {
        int n;
        int r;
        bool repeat;
    };
    for (const CountCase& c : {CountCase{21, 21, false}, CountCase{30, 22, false}, CountCase{50, 50, false},
                                CountCase{10, 30, true}}) {
        SCOPED_TRACE(testing::Message() << "N " << c.n << " R " << c.r);
        Problem problem;
        for (int i = 1; i <= c.n; ++i) problem.Items.push_back(i);
        problem.Variables = c.r;
        problem.Repeat = c.repeat;
        problem.Lines = {"A=A+1"};  // holds for no selection: the search ends at once
        CompiledLines compiled;
        ASSERT_TRUE(compiled.Compile(problem.Lines));
        ScriptedHooks hooks;
        const Outcome outcome = Search(problem, compiled, SearchMode::Pruned, hooks, 1 << 20);
        std::uint64_t exact = 1;
        for (int d = 0; d < c.r; ++d) exact *= static_cast<std::uint64_t>(c.repeat ? c.n : c.n - d);
        EXPECT_EQ(outcome.Total, exact);
        EXPECT_EQ(outcome.Passed, exact);
        EXPECT_TRUE(outcome.Found.empty());
        ComboSet set;
        set.Configure(static_cast<std::uint16_t>(c.r), static_cast<std::uint16_t>(c.n),
                      c.repeat ? kindOrderedRepeat : kindOrderedDistinct);
        EXPECT_NE(static_cast<std::uint64_t>(set.SelectionCount), exact);
    }
}

// Plain and pruned searches report exactly the brute force's satisfying
// selections, in its order, counted as far as it has come at each, and count
// every selection once; a plain search also tests exactly the equations the
// engines test, ticking where they pump, with the division option flipped at
// every tick.
TEST(SelectionSearch, AgreesWithTheBruteForceOnRandomProblems) {
    std::mt19937_64 random(31);
    for (int trial = 0; trial < 300; ++trial) {
        const Problem problem = DrawRandomProblem(random);
        CompiledLines compiled;
        ASSERT_TRUE(compiled.Compile(problem.Lines));
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << Describe(problem) << " R " << problem.Variables);
        const Outcome expected = BruteForce(problem, compiled);
        ScriptedHooks pruned;
        const Outcome outcome = Search(problem, compiled, SearchMode::Pruned, pruned, 1 << 20);
        ExpectTheBruteForcesSelections(outcome, expected);

        const int interval = 1 + static_cast<int>(random() % 7);
        const Outcome flipped = BruteForce(problem, compiled, interval, true);
        ScriptedHooks plain;
        plain.Script = [](int, SearchTick& answer) { answer.ExactDivision = !answer.ExactDivision; };
        const Outcome outcomePlain = Search(problem, compiled, SearchMode::Plain, plain, interval);
        EXPECT_EQ(outcomePlain.Found, flipped.Found);
        EXPECT_EQ(outcomePlain.PassedAtFound, flipped.PassedAtFound);
        EXPECT_EQ(outcomePlain.Passed, flipped.Passed);
        EXPECT_EQ(outcomePlain.Tried, flipped.Passed);
        EXPECT_EQ(outcomePlain.Evaluations, flipped.Evaluations / interval);
        if (HasFailure()) return;
    }
}


// Systems of linear equations sharing their variables, where the implied
// equations narrow: the pruned search still reports exactly the brute
// force's selections, in its order, and counts every selection once.
TEST(SelectionSearch, ImpliedEquationsCutOnlyWhatTheEquationsCut) {
    std::mt19937_64 random(20260103);
    int withImplied = 0;
    int withSolutions = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const Problem problem = RandomLinearSystem(random);
        CompiledLines compiled;
        ASSERT_TRUE(compiled.Compile(problem.Lines));
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << Describe(problem));
        SearchEquations equations;
        equations.Prepare(compiled.Set());
        SearchPlan plan;
        ASSERT_TRUE(plan.Build(equations, ShapeOf(problem, SearchMode::Pruned)));
        withImplied += plan.Implied().Rows().empty() ? 0 : 1;
        const Outcome expected = BruteForce(problem, compiled);
        withSolutions += expected.Found.empty() ? 0 : 1;
        ScriptedHooks hooks;
        const Outcome outcome = Search(problem, compiled, SearchMode::Pruned, hooks, 1 << 20);
        ExpectTheBruteForcesSelections(outcome, expected);
        if (HasFailure()) return;
    }
    EXPECT_GT(withImplied, 150);
    EXPECT_GT(withSolutions, 150);
}

// Exact divisions L / R = M whose rows narrow, over values that wrap: the
// pruned search reports exactly the brute force's selections, in its order,
// and passes every selection once; a plan narrows with the rows only where
// divisions are exact throughout.
TEST(SelectionSearch, DivisionRowsCutOnlyWhatTheDivisionsCut) {
    std::mt19937_64 random(20270104);
    int withRows = 0;
    int withSolutions = 0;
    int cut = 0;
    for (int trial = 0; trial < 600; ++trial) {
        Problem problem = RandomDivisionProblem(random);
        problem.Exact = true;
        CompiledLines compiled;
        ASSERT_TRUE(compiled.Compile(problem.Lines));
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << Describe(problem));
        SearchEquations equations;
        equations.Prepare(compiled.Set(), true);
        SearchPlan plan;
        ASSERT_TRUE(plan.Build(equations, ShapeOf(problem, SearchMode::Pruned)));
        const auto& narrow = plan.Narrowing().Equations;
        withRows += std::any_of(narrow.begin(), narrow.end(), [](const auto& n) { return n.Quotient; }) ? 1 : 0;
        const Outcome expected = BruteForce(problem, compiled);
        withSolutions += expected.Found.empty() ? 0 : 1;
        ScriptedHooks hooks;
        const Outcome outcome = Search(problem, compiled, SearchMode::Pruned, hooks, 1 << 20, {}, {}, true);
        ExpectTheBruteForcesSelections(outcome, expected);
        if (HasFailure()) return;
        ScriptedHooks without;
        cut += outcome.Tried < Search(problem, compiled, SearchMode::Pruned, without, 1 << 20).Tried ? 1 : 0;
    }
    EXPECT_GT(withRows, 300);
    EXPECT_GT(withSolutions, 50);
    EXPECT_GT(cut, 50);  // the rows leave out selections the search without them tries

    CompiledLines compiled;
    ASSERT_TRUE(compiled.Compile({"(10*A+B)/(C+D)=3", "A/B=C"}));  // A/B=C gives no row
    for (const bool exactThroughout : {false, true}) {
        SearchEquations equations;
        equations.Prepare(compiled.Set(), exactThroughout);
        SearchPlan plan;
        Problem four;
        four.Variables = 4;
        four.Lines = {"(10*A+B)/(C+D)=3", "A/B=C"};
        ASSERT_TRUE(plan.Build(equations, ShapeOf(four, SearchMode::Pruned)));
        const auto& narrow = plan.Narrowing().Equations;
        EXPECT_EQ(std::count_if(narrow.begin(), narrow.end(), [](const auto& n) { return n.Quotient; }),
                  exactThroughout ? 1 : 0);
    }
}

// A pruned plan derives its implied equations from its linear "=" equations
// alone (no product, "<>" or "<="), each made of the plan's own; a plain
// plan derives none.
TEST(SelectionSearch, PlansDeriveImpliedEquationsFromTheirLinearEqualities) {
    CompiledLines compiled;
    ASSERT_TRUE(compiled.Compile({"A+B=5", "A*B=6", "B+C<>7", "B+C=7", "B+D<=4", "C+D=9"}));
    SearchEquations equations;
    equations.Prepare(compiled.Set());
    SearchShape shape;
    shape.Positions = 4;
    for (int r = 1; r <= 4; ++r) shape.SlotOf[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(r);
    shape.Mode = SearchMode::Pruned;
    shape.Required = {2, 3, 4, 5, 6, 7};
    SearchPlan plan;
    ASSERT_TRUE(plan.Build(equations, shape));
    const auto bits = [](std::initializer_list<int> ks) {
        std::uint64_t mask = 0;
        for (const int k : ks) mask |= std::uint64_t{1} << k;
        return mask;
    };
    const std::vector<ImpliedEquation>& rows = plan.Implied().Rows();
    ASSERT_EQ(rows.size(), 2u);
    // C - A = 2 from A+B=5 and B+C=7; A + D = 7 from those and C+D=9.
    EXPECT_EQ(rows[0].Last, 3);
    EXPECT_EQ(rows[0].Sources, bits({2, 5}));
    EXPECT_EQ(rows[0].Coef[1], -1);
    EXPECT_EQ(rows[0].Constant, -2);
    EXPECT_EQ(rows[1].Last, 4);
    EXPECT_EQ(rows[1].Sources, bits({2, 5, 7}));
    EXPECT_EQ(rows[1].Coef[1], 1);
    EXPECT_EQ(rows[1].Constant, -7);

    shape.Mode = SearchMode::Plain;
    ASSERT_TRUE(plan.Build(equations, shape));
    EXPECT_TRUE(plan.Implied().Rows().empty());
}

// Chunks of the leading positions, taken in enumeration order, give the whole
// search between them: the same selections in the same order, and counts
// that add up; a prefix that is no selection (an item held twice) is empty.
TEST(SelectionSearch, ChunksOfTheLeadingPositionsAddUpToTheWholeSearch) {
    std::mt19937_64 random(41);
    for (int trial = 0; trial < 60; ++trial) {
        Problem problem = DrawRandomProblem(random);
        if (problem.Variables < 2) {
            problem.Variables = 2;
            problem.Repeat = true;
        }
        CompiledLines compiled;
        ASSERT_TRUE(compiled.Compile(problem.Lines));
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << testing::PrintToString(problem.Lines));
        const int items = static_cast<int>(problem.Items.size());
        for (SearchMode mode : {SearchMode::Plain, SearchMode::Pruned}) {
            ScriptedHooks hooks;
            const Outcome whole = Search(problem, compiled, mode, hooks, 1 << 20);
            Outcome joined;
            for (int first = 1; first <= items; ++first) {
                for (int second = 1; second <= items; ++second) {
                    const Items prefix = problem.Variables > 2 ? Items{first, second} : Items{first};
                    if (problem.Variables == 2 && second > 1) break;
                    const Outcome chunk = Search(problem, compiled, mode, hooks, 1 << 20, prefix);
                    joined.Found.insert(joined.Found.end(), chunk.Found.begin(), chunk.Found.end());
                    joined.Passed += chunk.Passed;
                    joined.Total += chunk.Total;
                    if (!problem.Repeat && prefix.size() == 2 && first == second) {
                        EXPECT_EQ(chunk.Total, 0u);
                    }
                }
            }
            EXPECT_EQ(joined.Found, whole.Found);
            EXPECT_EQ(joined.Passed, whole.Total);
            EXPECT_EQ(joined.Total, whole.Total);
        }
    }
}

// A pruned search whose division option changes at its ticks reports only
// selections that hold with the option in force when each is reported (the
// divisions found true higher on the path are tested again), misses none
// that hold either way, and still counts every selection once.
TEST(SelectionSearch, TestsItsPathAgainWhenTheDivisionOptionChanges) {
    std::mt19937_64 random(43);
    for (int trial = 0; trial < 150; ++trial) {
        Problem problem = DrawRandomProblem(random);
        problem.Lines.insert(problem.Lines.begin(), "A/(B+1)*B=A-A%(B+1)*0+0*B");
        if (problem.Variables < 2) {
            problem.Variables = 2;
            problem.Repeat = true;
        }
        CompiledLines compiled;
        ASSERT_TRUE(compiled.Compile(problem.Lines));
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << testing::PrintToString(problem.Lines));
        problem.Exact = true;
        const Outcome exact = BruteForce(problem, compiled);
        problem.Exact = false;
        const Outcome inexact = BruteForce(problem, compiled);

        SearchEquations equations;
        equations.Prepare(compiled.Set());
        SearchPlan plan;
        ASSERT_TRUE(plan.Build(equations, ShapeOf(problem, SearchMode::Pruned)));
        const ValueArray values = ValuesOf(problem);
        SearchStart start;
        start.Values = values.data();
        start.Items = static_cast<int>(problem.Items.size());
        start.ExactDivision = false;
        start.TickInterval = 1 + static_cast<int>(random() % 3);
        ScriptedHooks hooks;
        hooks.Exact = false;
        hooks.Script = [](int tick, SearchTick& answer) {
            if (tick % 2 == 0) answer.ExactDivision = !answer.ExactDivision;
        };
        SearchWorker worker;
        ASSERT_TRUE(worker.Start(plan, hooks, start));
        std::vector<Items> found;
        while (worker.Next() == SearchResult::Found) {
            Items items;
            for (int r = 1; r <= problem.Variables; ++r) items.push_back(worker.ItemAt(r));
            const auto& holding = worker.ExactDivision() ? exact.Found : inexact.Found;
            EXPECT_NE(std::find(holding.begin(), holding.end(), items), holding.end());
            EXPECT_TRUE(found.empty() || found.back() < items);
            found.push_back(items);
        }
        for (const Items& items : exact.Found) {
            if (std::find(inexact.Found.begin(), inexact.Found.end(), items) != inexact.Found.end()) {
                EXPECT_NE(std::find(found.begin(), found.end(), items), found.end());
            }
        }
        EXPECT_EQ(worker.Passed(), exact.Total);
    }
}

// A plain search answers a stop at the selection its tick fell on: one that
// fails stops the search there, one that holds is still reported and the
// next call stops before the search goes on.
TEST(SelectionSearch, PlainSearchStopsAtTheSelectionItsTickFellOn) {
    Problem problem;
    problem.Items = {1, 2, 3, 4, 5, 6};
    problem.Variables = 3;
    problem.Lines = {"A+B=C", "A<B"};
    CompiledLines compiled;
    ASSERT_TRUE(compiled.Compile(problem.Lines));
    for (int interval : {1, 2, 5, 9, 40}) {
        SCOPED_TRACE(interval);
        ScriptedHooks hooks;
        hooks.Script = [](int, SearchTick& answer) { answer.Stop = true; };
        const Outcome stopped = Search(problem, compiled, SearchMode::Plain, hooks, interval);
        // The same by hand: up to the selection that makes the interval-th evaluation.
        ComboSet set;
        set.Configure(3, 6, kindOrderedDistinct);
        int evaluations = 0;
        std::uint64_t selections = 0;
        std::vector<Items> found;
        while (set.NextSelection()) {
            ++selections;
            const auto a = static_cast<int>(set.Choice[1]), b = static_cast<int>(set.Choice[2]),
                       c = static_cast<int>(set.Choice[3]);
            evaluations += a + b == c ? 2 : 1;
            const bool holds = a + b == c && a < b;
            if (holds) found.push_back({a, b, c});
            if (evaluations >= interval) break;
        }
        EXPECT_TRUE(stopped.Stopped);
        EXPECT_EQ(stopped.Passed, selections);
        EXPECT_EQ(stopped.Found, found);
    }
}


// An incremental level: positions give B and C, A is fixed by an earlier
// level, D belongs to a later one. Pruning with the later equations drops a
// selection only when no value D can still get (an item left free, or any
// item when the values passed on may repeat) satisfies them all, and
// keeps the plain search's order and counts.
TEST(SelectionSearch, LaterEquationsCutOnlySelectionsNoLaterValueCompletes) {
    std::mt19937_64 random(47);
    for (int trial = 0; trial < 200; ++trial) {
        Problem problem = DrawRandomProblem(random);
        problem.Variables = 2;
        if (problem.Items.size() < 3) problem.Repeat = true;
        const std::vector<std::string> required = {RandomEquation(random, 2, 3), RandomLinear(random, 3)};
        const std::vector<std::string> extra = {RandomEquation(random, 2, 4), RandomLinear(random, 4),
                                                RandomLinear(random, 4)};
        std::vector<std::string> lines = required;
        lines.insert(lines.end(), extra.begin(), extra.end());
        CompiledLines compiled;
        ASSERT_TRUE(compiled.Compile(lines));
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << testing::PrintToString(lines) << " values "
                                        << testing::PrintToString(problem.Items) << " repeat " << problem.Repeat);
        const bool laterRepeats = random() % 2 == 0;
        ValueArray fixed{};
        fixed[1] = static_cast<std::int64_t>(random() % 7) - 3;
        const ValueArray values = ValuesOf(problem);
        const int items = static_cast<int>(problem.Items.size());

        SearchEquations equations;
        equations.Prepare(compiled.Set());
        SearchShape shape;
        shape.Positions = 2;
        shape.SlotOf[1] = 2;
        shape.SlotOf[2] = 3;
        shape.FixedSlots = std::uint64_t{1} << 1;
        shape.Repeat = problem.Repeat;
        shape.Required = {2, 3};
        SearchStart start;
        start.Values = values.data();
        start.Items = items;
        start.Fixed = &fixed;
        start.ExactDivision = problem.Exact;
        start.LaterRepeatsAllowed = laterRepeats;
        std::vector<Outcome> outcomes;
        for (SearchMode mode : {SearchMode::Plain, SearchMode::Pruned}) {
            shape.Mode = mode;
            shape.Extra = mode == SearchMode::Pruned ? std::vector<int>{4, 5, 6} : std::vector<int>{};
            SearchPlan plan;
            ASSERT_TRUE(plan.Build(equations, shape));
            ScriptedHooks hooks;
            hooks.Exact = problem.Exact;
            hooks.LaterRepeats = laterRepeats;
            SearchWorker worker;
            ASSERT_TRUE(worker.Start(plan, hooks, start));
            outcomes.push_back(Drain(worker, 2, hooks));
        }
        const Outcome& plain = outcomes[0];
        const Outcome& pruned = outcomes[1];
        EXPECT_EQ(pruned.Passed, plain.Passed);
        EXPECT_EQ(pruned.Total, plain.Total);
        std::size_t next = 0;
        for (const Items& items2 : plain.Found) {
            if (next < pruned.Found.size() && pruned.Found[next] == items2) {
                ++next;
                continue;
            }
            // Dropped: no value D can get satisfies every later equation.
            ValueArray a = fixed;
            a[2] = values[static_cast<std::size_t>(items2[0])];
            a[3] = values[static_cast<std::size_t>(items2[1])];
            bool completes = false;
            for (int i = 1; i <= items && !completes; ++i) {
                if (!problem.Repeat && !laterRepeats && (i == items2[0] || i == items2[1])) continue;
                a[4] = values[static_cast<std::size_t>(i)];
                bool all = true;
                for (int e = 0; e < 3 && all; ++e) all = EvaluateEquation(compiled.List(2 + e), a, problem.Exact, compiled.Stack());
                completes = all;
            }
            EXPECT_FALSE(completes) << "B, C = items " << items2[0] << ", " << items2[1];
        }
        EXPECT_EQ(next, pruned.Found.size());  // nothing reported that the plain search does not report
    }
}

// A problem of DrawRandomProblem's whose values are often listed more than
// once: each item after the first takes an earlier one's value half the time.
Problem ProblemWithCopies(std::mt19937_64& random) {
    Problem problem = DrawRandomProblem(random, {.MaxValues = 8, .MaxVariables = 4});
    for (std::size_t i = 1; i < problem.Items.size(); ++i)
        if (random() % 2 == 0) problem.Items[i] = problem.Items[random() % i];
    return problem;
}

// Whether the positions from `from` on (1 first) take, each, the first item
// of its value that no earlier position holds (with repeats: the first).
bool OnFirstEntries(const Problem& problem, const Items& items, std::size_t from = 1) {
    for (std::size_t p = from - 1; p < items.size(); ++p) {
        const auto value = problem.Items[static_cast<std::size_t>(items[p]) - 1];
        for (int earlier = 1; earlier < items[p]; ++earlier) {
            const bool held = !problem.Repeat && std::find(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(p),
                                                           earlier) != items.begin() + static_cast<std::ptrdiff_t>(p);
            if (problem.Items[static_cast<std::size_t>(earlier) - 1] == value && !held) return false;
        }
    }
    return true;
}

// The brute force's finds whose positions from `from` on take first entries.
Outcome FirstEntriesOf(const Problem& problem, const Outcome& all, std::size_t from = 1) {
    Outcome firsts;
    for (std::size_t f = 0; f < all.Found.size(); ++f) {
        if (!OnFirstEntries(problem, all.Found[f], from)) continue;
        firsts.Found.push_back(all.Found[f]);
        firsts.PassedAtFound.push_back(all.PassedAtFound[f]);
    }
    return firsts;
}

// Passing copies over, a pruned search reports exactly the brute force's
// satisfying selections whose every position takes the first free item of
// its value, counted as far as the brute force has come at each, and passes
// every selection once; a chunk does so below its prefix, and with its
// prefix too when asked, so that its chunks add up to the whole search. A
// plain search passes nothing over.
TEST(SelectionSearch, PassesOverTheCopiesOfTheFirstFreeItemsOfAValue) {
    std::mt19937_64 random(59);
    int withCopies = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const Problem problem = ProblemWithCopies(random);
        CompiledLines compiled;
        ASSERT_TRUE(compiled.Compile(problem.Lines));
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << Describe(problem) << " R " << problem.Variables);
        const Outcome all = BruteForce(problem, compiled);
        const Outcome firsts = FirstEntriesOf(problem, all);
        withCopies += firsts.Found.size() < all.Found.size() ? 1 : 0;
        ScriptedHooks hooks;
        const Outcome pruned = Search(problem, compiled, SearchMode::Pruned, hooks, 1 << 20, {}, {.Skip = true});
        EXPECT_EQ(pruned.Found, firsts.Found);
        EXPECT_EQ(pruned.PassedAtFound, firsts.PassedAtFound);
        EXPECT_EQ(pruned.Passed, all.Passed);
        EXPECT_EQ(pruned.Total, all.Total);
        const Outcome plain = Search(problem, compiled, SearchMode::Plain, hooks, 1 << 20, {}, {.Skip = true});
        EXPECT_EQ(plain.Found, all.Found);

        if (problem.Variables < 2) continue;
        Outcome joined;
        for (int first = 1; first <= static_cast<int>(problem.Items.size()); ++first) {
            const Outcome own = Search(problem, compiled, SearchMode::Pruned, hooks, 1 << 20, {first}, {.Skip = true});
            Outcome expected;
            for (const Items& items : FirstEntriesOf(problem, all, 2).Found)
                if (items[0] == first) expected.Found.push_back(items);
            EXPECT_EQ(own.Found, expected.Found) << "below the prefix " << first;
            const Outcome chunk =
                Search(problem, compiled, SearchMode::Pruned, hooks, 1 << 20, {first}, {.Skip = true, .InPrefix = true});
            joined.Found.insert(joined.Found.end(), chunk.Found.begin(), chunk.Found.end());
            joined.Passed += chunk.Passed;
        }
        EXPECT_EQ(joined.Found, firsts.Found);
        EXPECT_EQ(joined.Passed, all.Total);
        if (HasFailure()) return;
    }
    EXPECT_GT(withCopies, 50);  // the problems have copies to pass over
}

// A search that passes copies over and is told at a tick to meet them after
// all reports what it reported before, and from where it stands at that
// tick every satisfying selection the brute force finds, in order; every
// selection is still passed once.
TEST(SelectionSearch, MeetsTheCopiesAheadOnceToldToAtATick) {
    std::mt19937_64 random(61);
    int putBack = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const Problem problem = ProblemWithCopies(random);
        CompiledLines compiled;
        ASSERT_TRUE(compiled.Compile(problem.Lines));
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << Describe(problem) << " R " << problem.Variables);
        const Outcome all = BruteForce(problem, compiled);
        const Outcome firsts = FirstEntriesOf(problem, all);

        SearchEquations equations;
        equations.Prepare(compiled.Set());
        SearchPlan plan;
        ASSERT_TRUE(plan.Build(equations, ShapeOf(problem, SearchMode::Pruned)));
        const ValueArray values = ValuesOf(problem);
        SearchStart start;
        start.Values = values.data();
        start.Items = static_cast<int>(problem.Items.size());
        start.ExactDivision = problem.Exact;
        start.TickInterval = 1 + static_cast<int>(random() % 3);
        start.SkipCopies = true;
        const int keepAt = 1 + static_cast<int>(random() % 12);
        SearchWorker worker;
        std::uint64_t passedThen = ~std::uint64_t{0};
        ScriptedHooks hooks;
        hooks.Exact = problem.Exact;
        hooks.Script = [&](int tick, SearchTick&) {
            if (tick != keepAt) return;
            worker.KeepCopies();
            passedThen = worker.Passed();
        };
        ASSERT_TRUE(worker.Start(plan, hooks, start));
        const Outcome outcome = Drain(worker, problem.Variables, hooks);
        // A plain tick counts the selection it falls on as passed before
        // testing it, a pruned one the branches before the next: the find
        // there is either way.
        const auto expected = [&](bool withTheTicks) {
            std::vector<Items> found;
            for (std::size_t f = 0; f < all.Found.size(); ++f) {
                const bool ahead = all.PassedAtFound[f] > passedThen || (withTheTicks && all.PassedAtFound[f] == passedThen);
                if (ahead || OnFirstEntries(problem, all.Found[f])) found.push_back(all.Found[f]);
            }
            return found;
        };
        EXPECT_TRUE(outcome.Found == expected(false) || outcome.Found == expected(true))
            << "told at tick " << keepAt << ", passed " << passedThen << ": " << testing::PrintToString(outcome.Found);
        EXPECT_EQ(outcome.Passed, all.Passed);
        putBack += outcome.Found.size() > firsts.Found.size() ? 1 : 0;
        if (HasFailure()) return;
    }
    EXPECT_GT(putBack, 20);  // copies were met again after the tick
}

}  // namespace

// A plain search whose first equation is a product of sums against a sum
// (TWO*TWO=SQUARE), or a sum's remainder by a constant against a sum, tests
// it from kept sums: the same selections, ticks and finds as the brute
// force, with wrap-around, scaled products and remainders, "<>", repeats, a
// later equation after it, and forms it must leave to the prepared form
// (two products, a division).
TEST(SelectionSearch, PlainFormedLeavesAgreeWithTheBruteForce) {
    const std::vector<std::int64_t> kDigits = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<std::int64_t> kWrapping = {INT64_MAX, INT64_MIN, std::int64_t{1} << 62, -3, 0, 7};
    struct ProductCase {
        std::vector<std::string> Lines;
        const std::vector<std::int64_t>* Values;
        int Positions;
        bool Repeat;
    };
    const ProductCase kCases[] = {
        {{"(10*A+B)*(10*A+B)=100*C+10*D+E"}, &kDigits, 5, false},
        {{"3*(A+B)*(C-D)=E-6"}, &kDigits, 5, true},
        {{"E-A*(B+1)=0", "A<B"}, &kDigits, 5, false},
        {{"A*B<>C+D"}, &kDigits, 4, false},
        {{"(A+B)*(C+D)=E"}, &kWrapping, 5, true},
        {{"(A-B)*(A+B)*C=D"}, &kDigits, 4, false},
        {{"A*B/C=D"}, &kDigits, 4, false},
        // A remainder by a constant against a sum: quick where the dividend
        // stays in [0, 2^32), by the evaluator's rule where it may not.
        {{"(A+B) MOD 10=C"}, &kDigits, 3, false},
        {{"2*((10*A+B) MOD 7)+C=D+4"}, &kDigits, 4, true},
        {{"(A-B) MOD 4<>C"}, &kDigits, 3, true},
        {{"(A+B) MOD 0xFFFFFFFFFFFFFFFF=C"}, &kDigits, 3, false},
        {{"(A+B+C) MOD 5=D", "A<B"}, &kWrapping, 4, true},
    };
    for (const ProductCase& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(c.Lines));
        Problem problem;
        problem.Items = *c.Values;
        problem.Variables = c.Positions;
        problem.Repeat = c.Repeat;
        problem.Lines = c.Lines;
        CompiledLines compiled;
        ASSERT_TRUE(compiled.Compile(problem.Lines));
        for (int interval : {1, 3, 1 << 20}) {
            const Outcome expected = BruteForce(problem, compiled, interval, true);
            ScriptedHooks plain;
            plain.Script = [](int, SearchTick& answer) { answer.ExactDivision = !answer.ExactDivision; };
            const Outcome outcome = Search(problem, compiled, SearchMode::Plain, plain, interval);
            EXPECT_EQ(outcome.Found, expected.Found);
            EXPECT_EQ(outcome.PassedAtFound, expected.PassedAtFound);
            EXPECT_EQ(outcome.Tried, expected.Passed);
            EXPECT_EQ(outcome.Evaluations, expected.Evaluations / interval);
        }
        // Not one case without a solution: each shows the leaf finding.
        EXPECT_FALSE(BruteForce(problem, compiled).Found.empty());
    }
}
