#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "analysis/Evaluator.h"
#include "search/FreeCount.h"
#include "search/SearchPlan.h"
#include "fixtures/RandomProblems.h"
#include "tests/support/SolveBench.h"

namespace {

// A problem compiled as a solve command compiles it, its free-order count's
// plan and its one root: every variable open over every entry.
struct CountCase {
    RandomProblem Problem;
    SolveBench Bench;
    SearchEquations Equations;
    ValueArray Digits{};
    int Variables = 0;
    FreeCountPlan Plan;
    RunSignals Signals;

    bool Prepare() {
        Bench.host.SetOption(SolveOption::SingleLetterVariables, false);
        Bench.host.SetOption(SolveOption::RepeatsAllowed, Problem.Repeat);
        if (!Bench.Compile(Problem.Lines, Problem.Values.c_str(), Problem.Values)) return false;
        Variables = Bench.Equations().Variables.Count();
        const CandidateValues& values = Bench.compiled.Compiled.Values;
        Digits = values.Values;
        Digits[0] = values.Count;
        Equations.Prepare(Bench.Equations().Equations);
        Plan.Build(Equations, Variables, Digits, Problem.Repeat);
        Signals.StartOptions(Problem.Exact, Problem.Repeat);
        return Variables > 0;
    }
    std::vector<CountNode> Roots() const {
        std::vector<CountNode> roots(1);
        roots[0].Unbound = Plan.AllSlots();
        for (int v = 1; v <= Variables; ++v) roots[0].Domain[static_cast<std::size_t>(v)] = Plan.Values().AllRanks();
        roots[0].Share = std::uint64_t{1} << 62;
        return roots;
    }
    FreeCountSettings Settings(int threads) const {
        FreeCountSettings settings;
        settings.Threads = threads;
        settings.ExactDivision = Problem.Exact;
        settings.Repeat = Problem.Repeat;
        settings.WatchExact = settings.WatchRepeat = true;
        return settings;
    }

    // Every assignment of entries (distinct ones unless repeats), its
    // equations tested by the evaluator; the distinct value tuples that
    // satisfy them all.
    std::uint64_t BruteForce() const {
        const EquationSet& set = Bench.Equations().Equations;
        std::set<std::vector<std::int64_t>> solutions;
        ValueArray assignment{};
        OperandStack stack;
        std::vector<bool> used(static_cast<std::size_t>(Digits[0]) + 1, false);
        const std::function<void(int)> place = [&](int v) {
            if (v > Variables) {
                for (int e = 1; e <= set.EquationCount; ++e)
                    if (!EvaluateEquation(set.Lists[static_cast<std::size_t>(e)], assignment, Problem.Exact, stack)) return;
                solutions.emplace(assignment.begin() + 1, assignment.begin() + Variables + 1);
                return;
            }
            for (int item = 1; item <= Digits[0]; ++item) {
                if (!Problem.Repeat && used[static_cast<std::size_t>(item)]) continue;
                used[static_cast<std::size_t>(item)] = true;
                assignment[static_cast<std::size_t>(v)] = Digits[static_cast<std::size_t>(item)];
                place(v + 1);
                used[static_cast<std::size_t>(item)] = false;
            }
        };
        place(1);
        return solutions.size();
    }
};

// The caller's side: optionally asks for a stop, or flips the repeat
// option, at its first call.
class Caller final : public FreeCountWaiting {
public:
    std::function<void()> OnFirst;
    int Calls = 0;
    void Waiting(const FreeCount&) override {
        if (Calls++ == 0 && OnFirst) OnFirst();
    }
};

// Random problems of every operator (wrap-around, both division options,
// values listed more than once, repeats on and off), linear systems and
// the narrowing families: the count in any order, on one thread and on
// three, is the brute force's count of distinct value tuples.
TEST(FreeCount, CountsWhatTheBruteForceCounts) {
    std::mt19937_64 random(20270103);
    const RandomProblemRange range{.MaxValues = 8, .MaxVariables = 5, .WideValues = false};
    int withSolutions = 0;
    int withCopies = 0;
    for (int trial = 0; trial < 450; ++trial) {
        CountCase c;
        switch (trial % 3) {
            case 0: c.Problem = DrawRandomProblem(random, range); break;
            case 1: c.Problem = RandomLinearSystem(random); break;
            default: c.Problem = RandomNarrowingProblem(random); break;
        }
        SCOPED_TRACE(Describe(c.Problem));
        if (!c.Prepare()) continue;
        const std::uint64_t expected = c.BruteForce();
        withSolutions += expected > 0 ? 1 : 0;
        withCopies += c.Plan.Values().Count() > 0 && c.Plan.SameValue(0) != 1 ? 1 : 0;
        for (const int threads : {1, 3}) {
            FreeCount count;
            Caller waiting;
            ASSERT_EQ(count.Run(c.Plan, c.Roots(), c.Signals, c.Settings(threads), waiting), FreeCount::End::Counted);
            ASSERT_EQ(count.Counted(), expected) << threads << " threads";
        }
    }
    EXPECT_GT(withSolutions, 150);
    EXPECT_GT(withCopies, 20);
}

std::vector<std::string> PandiagonalLines(int n) {
    std::vector<std::string> lines;
    const auto cell = [n](int row, int column) {
        return std::string(1, static_cast<char>('A' + ((row % n + n) % n) * n + (column % n + n) % n));
    };
    const std::string sum = std::to_string(n * (n * n + 1) / 2);
    for (int k = 0; k < n; ++k) {
        std::string row, column, down, up;
        for (int j = 0; j < n; ++j) {
            row += (j == 0 ? "" : "+") + cell(k, j);
            column += (j == 0 ? "" : "+") + cell(j, k);
            down += (j == 0 ? "" : "+") + cell(j, k + j);
            up += (j == 0 ? "" : "+") + cell(j, k - j);
        }
        for (const std::string& line : {row, column, down, up}) lines.push_back(line + "=" + sum);
    }
    return lines;
}

// The pandiagonal magic squares (every row, column and wrapped diagonal
// with one sum): 384 of 4, known apart, on one thread and on four. Of 5
// (28800, a long count): a stop asked for at the first look ends the count
// soon with a part of it, and a watched option that changes ends it as
// changed.
TEST(FreeCount, CountsSquaresAndStopsSoon) {
    CountCase four;
    four.Problem.Values = "1-16";
    four.Problem.Lines = PandiagonalLines(4);
    ASSERT_TRUE(four.Prepare());
    CountCase five;
    five.Problem.Values = "1-25";
    five.Problem.Lines = PandiagonalLines(5);
    ASSERT_TRUE(five.Prepare());
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        FreeCount whole;
        Caller waiting;
        ASSERT_EQ(whole.Run(four.Plan, four.Roots(), four.Signals, four.Settings(threads), waiting),
                  FreeCount::End::Counted);
        EXPECT_EQ(whole.Counted(), 384u);

        RunSignals stopping;
        stopping.StartOptions(true, false);
        Caller stopAtOnce;
        stopAtOnce.OnFirst = [&] { stopping.RequestStop(); };
        FreeCount stopped;
        ASSERT_EQ(stopped.Run(five.Plan, five.Roots(), stopping, five.Settings(threads), stopAtOnce),
                  FreeCount::End::Stopped);
        EXPECT_LT(stopped.Counted(), 28800u);

        RunSignals changing;
        changing.StartOptions(true, false);
        Caller flip;
        flip.OnFirst = [&] { changing.SetOptions(true, true); };
        FreeCount changed;
        EXPECT_EQ(changed.Run(five.Plan, five.Roots(), changing, five.Settings(threads), flip),
                  FreeCount::End::OptionsChanged);
    }
}

}  // namespace
