/*
 * Holds a search worker against a plain enumeration of every selection: both must report the same
 * satisfying selections, in the same order, with matching counts. A problem goes through two
 * paths. BruteForce walks the combination set and evaluates each line directly, while Search
 * compiles a plan from the same lines, starts a worker on it and lets Drain collect what it finds.
 * Both return the same outcome record, which the tests compare field by field. Items, positions
 * and assignment slots count from 1, so index 0 stays out of use throughout.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "SearchHelpers.h"
#include "SelectionSearch.h"
#include "UcomboV2.h"

namespace {

using TItems = std::vector<int>;  // the items of one selection, position 1 first

// Counts the ticks and answers from a script (by default: go on, option unchanged).
class TScriptedHooks final : public TSearchHooks {
public:
    int Ticks = 0;
    bool Exact = true;
    bool LaterAll = false;
    // Runs after the answer has been filled with the defaults, so a script changes just the fields
    // it cares about. The tick number it receives starts at 1.
    std::function<void(int tick, TSearchTick& answer)> Script;

    TSearchTick Tick(const TSearchWorker&) override {
        ++Ticks;
        TSearchTick answer;
        answer.ExactDivision = Exact;
        answer.LaterAllItems = LaterAll;
        if (Script) Script(Ticks, answer);
        // Keeping the answer makes a change last: a script that negates ExactDivision starts from
        // the previous tick's value, so from true the answers run false, true, false.
        Exact = answer.ExactDivision;
        return answer;
    }
};

// One search problem over the variables A..E, position r giving slot r.
struct TProblem {
    std::vector<std::int64_t> Values;  // items 1..N
    int Positions = 0;
    bool Repeat = false;
    bool Exact = true;
    std::vector<std::string> Lines;
};

// What either path reports. Two fields differ by path: BruteForce leaves Tried at 0 and counts
// real evaluations in Evaluations, while Drain puts the number of ticks there. A comparison has to
// allow for that.
struct TOutcome {
    std::vector<TItems> Found;
    std::uint64_t Passed = 0;
    std::uint64_t Total = 0;
    std::uint64_t Tried = 0;
    int Evaluations = 0;
    bool Stopped = false;
};

// Shifts the values up by one so that an item number indexes them directly: {5, 3} gives values[1]
// = 5 and values[2] = 3, with slot 0 left at zero.
ValueArray ValuesOf(const TProblem& problem) {
    ValueArray values{};
    for (std::size_t i = 0; i < problem.Values.size(); ++i) values[i + 1] = problem.Values[i];
    return values;
}

// The engines' loop: TComboSet's selections, each tested with the evaluator
// equation by equation until one fails. A tick falls before every interval-th
// evaluation, and flips the division option when flip says so.
TOutcome BruteForce(const TProblem& problem, TCompiledLines& compiled, int interval = 0, bool flip = false) {
    TComboSet set;
    set.Configure(static_cast<std::uint16_t>(problem.Positions), static_cast<std::uint16_t>(problem.Values.size()),
                  problem.Repeat ? kindOrderedRepeat : kindOrderedDistinct);
    const ValueArray values = ValuesOf(problem);
    TOutcome outcome;
    // Lives outside the selection loop because a flip carries over into the following selections,
    // as the worker's option does between ticks.
    bool exact = problem.Exact;
    while (set.NextSelection()) {
        ++outcome.Passed;
        // Starts from zeros for each selection, so slots beyond the problem's positions read as 0.
        ValueArray a{};
        TItems items;
        for (int r = 1; r <= problem.Positions; ++r) {
            items.push_back(static_cast<int>(set.Choice[static_cast<std::size_t>(r)]));
            a[static_cast<std::size_t>(r)] = values[static_cast<std::size_t>(set.Choice[static_cast<std::size_t>(r)])];
        }
        bool holds = true;
        // Stopping at the first line that fails is what makes Evaluations comparable with the
        // worker's ticks. With no lines at all, every selection holds.
        for (std::size_t e = 0; e < problem.Lines.size() && holds; ++e) {
            ++outcome.Evaluations;
            // The flip comes before the evaluation it is counted with: at interval 3, evaluations
            // 3, 6 and 9 are the first to see a changed option. Testing interval > 0 first keeps
            // the default of 0 out of the remainder.
            if (interval > 0 && outcome.Evaluations % interval == 0 && flip) exact = !exact;
            holds = EvaluateEquation(compiled.List(static_cast<int>(e)), a, exact, compiled.Stack());
        }
        if (holds) outcome.Found.push_back(items);
    }
    outcome.Total = outcome.Passed;
    return outcome;
}

TSearchShape ShapeOf(const TProblem& problem, TSearchMode mode) {
    TSearchShape shape;
    shape.Positions = problem.Positions;
    for (int r = 1; r <= problem.Positions; ++r) shape.SlotOf[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(r);
    shape.Repeat = problem.Repeat;
    shape.Mode = mode;
    for (std::size_t e = 0; e < problem.Lines.size(); ++e) shape.Required.push_back(static_cast<int>(e) + 2);
    return shape;
}

// Runs a worker to its end (or its stop), collecting the satisfying selections.
TOutcome Drain(TSearchWorker& worker, int positions, TScriptedHooks& hooks) {
    TOutcome outcome;
    for (;;) {
        const TSearchResult result = worker.Next();
        if (result == TSearchResult::Stopped) outcome.Stopped = true;
        // Leaves on a stop as well as on the normal end, so the counters below are read once,
        // after the last result.
        if (result != TSearchResult::Found) break;
        TItems items;
        for (int r = 1; r <= positions; ++r) items.push_back(worker.ItemAt(r));
        outcome.Found.push_back(items);
    }
    outcome.Passed = worker.Passed();
    outcome.Total = worker.Total();
    outcome.Tried = worker.Tried();
    outcome.Evaluations = hooks.Ticks;
    return outcome;
}

TOutcome Search(const TProblem& problem, TCompiledLines& compiled, TSearchMode mode, TScriptedHooks& hooks,
                int interval, const TItems& prefix = {}) {
    TSearchEquations equations;
    equations.Prepare(compiled.Set());
    TSearchPlan plan;
    // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function returning
    // void.
    EXPECT_TRUE(plan.Build(equations, ShapeOf(problem, mode)));
    const ValueArray values = ValuesOf(problem);
    TSearchStart start;
    // Points into the local array above, which stays alive until Drain has returned.
    start.Values = values.data();
    start.Items = static_cast<int>(problem.Values.size());
    start.ExactDivision = problem.Exact;
    start.TickInterval = interval;
    start.PrefixLength = static_cast<int>(prefix.size());
    for (std::size_t q = 0; q < prefix.size(); ++q) start.Prefix[q + 1] = static_cast<std::uint8_t>(prefix[q]);
    // Must equal the option the worker starts with; otherwise the first tick would switch the
    // division rule without any script asking for it.
    hooks.Exact = problem.Exact;
    TSearchWorker worker;
    EXPECT_TRUE(worker.Start(plan, hooks, start));
    return Drain(worker, problem.Positions, hooks);
}

// A depth-first search that tries items in rising order (skipping held ones
// without repeats) meets the selections exactly as NextSelection yields them,
// with the set's own adjustments of R and N (R = 0 counts as 1, N = 0 as 1,
// R above N as N without repeats), values listed twice included.
TEST(SelectionSearch, VisitsTheSelectionsInNextSelectionsOrder) {
    // 5 and 3 are listed twice on purpose. Selections are compared by item number, so items 1 and
    // 3 stay distinct although both hold 5.
    const std::vector<std::int64_t> kValues = {5, 3, 5, -1, 3, 0};
    for (bool repeat : {false, true}) {
        for (int n = 0; n <= 6; ++n) {
            for (int r = 0; r <= (repeat ? 4 : 7); ++r) {
                SCOPED_TRACE(testing::Message() << "repeat " << repeat << " N " << n << " R " << r);
                TComboSet set;
                set.Configure(static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(n),
                              repeat ? kindOrderedRepeat : kindOrderedDistinct);
                TProblem problem;
                // Uses N as Configure has adjusted it, not the loop's n: for n = 0 the set works
                // with one item, and the problem needs one value too.
                problem.Values.assign(kValues.begin(), kValues.begin() + set.N);
                problem.Positions = static_cast<int>(set.ChoiceCount());
                problem.Repeat = repeat;
                TCompiledLines compiled;
                // Without lines nothing is rejected, so the selections found are the whole
                // enumeration and its order can be compared directly.
                ASSERT_TRUE(compiled.Compile({}));
                std::vector<TItems> expected;
                while (set.NextSelection()) {
                    TItems items;
                    for (int p = 1; p <= problem.Positions; ++p) items.push_back(static_cast<int>(set.Choice[static_cast<std::size_t>(p)]));
                    expected.push_back(items);
                }
                for (TSearchMode mode : {TSearchMode::Plain, TSearchMode::Pruned}) {
                    TScriptedHooks hooks;
                    const TOutcome outcome = Search(problem, compiled, mode, hooks, 1 << 20);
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
    struct TCountCase {
        int n;
        int r;
        bool repeat;
    };
    // Each case has more than 2^64 selections; 21! is already about 5.1 * 10^19 against 1.8 *
    // 10^19. The expected count therefore wraps, and no brute force could supply it.
    for (const TCountCase& c : {TCountCase{21, 21, false}, TCountCase{30, 22, false}, TCountCase{50, 50, false},
                                TCountCase{10, 30, true}}) {
        SCOPED_TRACE(testing::Message() << "N " << c.n << " R " << c.r);
        TProblem problem;
        for (int i = 1; i <= c.n; ++i) problem.Values.push_back(i);
        problem.Positions = c.r;
        problem.Repeat = c.repeat;
        problem.Lines = {"A=A+1"};  // holds for no selection: the search ends at once
        TCompiledLines compiled;
        ASSERT_TRUE(compiled.Compile(problem.Lines));
        TScriptedHooks hooks;
        const TOutcome outcome = Search(problem, compiled, TSearchMode::Pruned, hooks, 1 << 20);
        std::uint64_t exact = 1;
        // Unsigned multiplication wraps modulo 2^64 by definition. Without repeats the factors
        // fall by one for each position: N 30, R 22 gives 30 * 29 * ... * 9.
        for (int d = 0; d < c.r; ++d) exact *= static_cast<std::uint64_t>(c.repeat ? c.n : c.n - d);
        EXPECT_EQ(outcome.Total, exact);
        EXPECT_EQ(outcome.Passed, exact);
        EXPECT_TRUE(outcome.Found.empty());
        TComboSet set;
        set.Configure(static_cast<std::uint16_t>(c.r), static_cast<std::uint16_t>(c.n),
                      c.repeat ? kindOrderedRepeat : kindOrderedDistinct);
        // Confirms that the case really lies where the two counts part; if they agreed, the checks
        // above would not tell them apart.
        EXPECT_NE(static_cast<std::uint64_t>(set.SelectionCount), exact);
    }
}

// A random linear equation over the first positions: coefficients that wrap,
// every relation.
std::string RandomLinear(std::mt19937_64& random, int positions) {
    // Repeated entries weight the draw: two of seven coefficients are blank, and three of eight
    // relations are "=". The large ones overflow even on small values, as 2^62 * 2 is one past the
    // largest 64-bit integer.
    static const char* const kCoefs[] = {"", "", "2*", "3*", "5*", "0x7FFFFFFFFFFFFFFF*", "0x4000000000000000*"};
    static const char* const kRelations[] = {"=", "=", "=", "<", ">", "<>", "<=", ">="};
    std::string left;
    std::string right;
    for (int r = 0; r < positions; ++r) {
        if (random() % 3 == 0) continue;
        std::string& side = random() % 2 == 0 ? left : right;
        side += (side.empty() ? "" : random() % 2 == 0 ? "+" : "-") + std::string(kCoefs[random() % std::size(kCoefs)]) +
                static_cast<char>('A' + r);
    }
    // All variables may have been skipped or put on the right, and an equation needs something on
    // its left. The right side always receives a constant from 0 to 4. Typical results are
    // A-2*C=B+3 and 0=3.
    if (left.empty()) left = "0";
    right += (right.empty() ? "" : "+") + std::to_string(random() % 5);
    return left + kRelations[random() % std::size(kRelations)] + right;
}

TProblem RandomProblem(std::mt19937_64& random) {
    static const std::int64_t kOdd[] = {INT64_MAX, INT64_MIN, std::int64_t{1} << 62, -(std::int64_t{1} << 40)};
    TProblem problem;
    const int n = 1 + static_cast<int>(random() % 6);
    // About one value in eight is extreme; the others lie in -3..3, a range narrow enough for
    // duplicates to turn up often.
    for (int i = 0; i < n; ++i)
        problem.Values.push_back(random() % 8 == 0 ? kOdd[random() % std::size(kOdd)]
                                                   : static_cast<std::int64_t>(random() % 7) - 3);
    problem.Repeat = random() % 2 == 0;
    // Keeps brute force cheap: at most 6^4 = 1296 selections with repeats and 6*5*4*3*2 = 720
    // without. Capping at n matters because the set would reduce a larger R by itself, and its
    // positions would no longer match the problem's.
    problem.Positions = 1 + static_cast<int>(random() % (problem.Repeat ? 4 : std::min(n, 5)));
    problem.Exact = random() % 2 == 0;
    // Equations may name just the letters that have a position.
    const std::string letters = std::string("ABCDE").substr(0, static_cast<std::size_t>(problem.Positions));
    const int equations = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < equations; ++e)
        problem.Lines.push_back(random() % 2 == 0 ? RandomLinear(random, problem.Positions)
                                                  : RandomEquation(random, 2, letters));
    return problem;
}

// Plain and pruned searches report exactly the brute force's satisfying
// selections, in its order, and count every selection once; a plain search
// also tests exactly the equations the engines test, ticking where they
// pump, with the division option flipped at every tick.
TEST(SelectionSearch, AgreesWithTheEnginesLoopOnRandomProblems) {
    std::mt19937_64 random(31);
    for (int trial = 0; trial < 300; ++trial) {
        const TProblem problem = RandomProblem(random);
        TCompiledLines compiled;
        ASSERT_TRUE(compiled.Compile(problem.Lines));
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << testing::PrintToString(problem.Lines)
                                        << " values " << testing::PrintToString(problem.Values) << " R "
                                        << problem.Positions << " repeat " << problem.Repeat << " exact "
                                        << problem.Exact);
        // The pruned search is compared with a run whose option never changes. It need not
        // evaluate the same equations, so flips tied to evaluation counts would fall at different
        // selections in the two runs.
        const TOutcome expected = BruteForce(problem, compiled);
        TScriptedHooks pruned;
        const TOutcome outcome = Search(problem, compiled, TSearchMode::Pruned, pruned, 1 << 20);
        EXPECT_EQ(outcome.Found, expected.Found);
        EXPECT_EQ(outcome.Passed, expected.Passed);
        EXPECT_EQ(outcome.Total, expected.Total);

        const int interval = 1 + static_cast<int>(random() % 7);
        const TOutcome flipped = BruteForce(problem, compiled, interval, true);
        TScriptedHooks plain;
        plain.Script = [](int, TSearchTick& answer) { answer.ExactDivision = !answer.ExactDivision; };
        const TOutcome outcomePlain = Search(problem, compiled, TSearchMode::Plain, plain, interval);
        EXPECT_EQ(outcomePlain.Found, flipped.Found);
        EXPECT_EQ(outcomePlain.Passed, flipped.Passed);
        EXPECT_EQ(outcomePlain.Tried, flipped.Passed);
        // One tick per full interval: 20 evaluations at interval 7 give 2 ticks, at the 7th and
        // the 14th.
        EXPECT_EQ(outcomePlain.Evaluations, flipped.Evaluations / interval);
        // Ends at the first failing trial, so its trace is not buried under later ones.
        if (HasFailure()) return;
    }
}

}  // namespace
