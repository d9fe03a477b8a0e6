#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "search/CopyOrder.h"
#include "search/LevelWalk.h"
#include "search/ThreadedSearch.h"
#include "search/WalkPlan.h"
#include "fixtures/RandomProblems.h"
#include "tests/support/SolveBench.h"

namespace {

// At its ticks, flips the exact-division option the walk reads (on the
// ticks in `flips`) and pauses the walk (on those in `pauses`).
class ScriptedWalkHooks final : public WalkHooks {
public:
    ScriptedWalkHooks(RunSignals& signals, std::set<int> flips, std::set<int> pauses)
        : signals_(signals), flips_(std::move(flips)), pauses_(std::move(pauses)) {}
    bool Tick(const LevelWalk&) override {
        ++ticks_;
        if (flips_.count(ticks_) != 0) signals_.SetOptions(!signals_.ExactDivision(), signals_.RepeatsAllowed());
        return pauses_.count(ticks_) != 0;
    }
    int Ticks() const { return ticks_; }

private:
    RunSignals& signals_;
    std::set<int> flips_;
    std::set<int> pauses_;
    int ticks_ = 0;
};

// The finds of a walk, each with its first-path mark ('), in order.
using Finds = std::vector<std::string>;

std::string FindOf(const LevelWalk& walk) {
    const ValueArray& values = walk.Assignment();
    std::string text = walk.FirstPath() ? "" : "'";
    for (std::int64_t v = 1; v <= values[0]; ++v) text += std::to_string(values[static_cast<std::size_t>(v)]) + " ";
    return text;
}

// A problem's incremental walk in one mode, compiled as a solve command
// compiles it.
struct IncrementalCase {
    SolveBench Bench;
    WalkPlan Plan;
    WalkStart Start;
    RunSignals Signals;

    bool Prepare(const RandomProblem& problem, SearchMode mode) {
        Bench.host.SetOption(SolveOption::SingleLetterVariables, false);
        Bench.host.SetOption(SolveOption::RepeatsAllowed, problem.Repeat);
        if (!Bench.Compile(problem.Lines, problem.Values.c_str(), problem.Values)) return false;
        Plan.SetIncremental(Bench.Equations().Equations, Bench.Equations().Variables.Count(), mode);
        const CandidateValues& values = Bench.compiled.Compiled.Values;
        Start.Values = values.Values;
        Start.Values[0] = values.Count;
        Start.Repeat = problem.Repeat;
        Plan.SetDigits(Start.Values);
        Signals.SetOptions(problem.Exact, problem.Repeat);
        return true;
    }

    // Every find of the walk (a count's walk: first paths marked), the
    // pauses gone on from.
    Finds Walk(WalkHooks& hooks) {
        LevelWalk walk;
        walk.Start(Plan, hooks, Start, Signals, true);
        Finds finds;
        for (WalkEvent event; (event = walk.Next()) != WalkEvent::Done;)
            if (event == WalkEvent::Found) finds.push_back(FindOf(walk));
        return finds;
    }
};

// The finds on first paths, in order: what a count counts.
Finds FirstPaths(const Finds& finds) {
    Finds first;
    for (const std::string& find : finds)
        if (find[0] != '\'') first.push_back(find);
    return first;
}

// Whether every find of some walk is one of `plain`'s, in its order.
bool WithinPlain(const Finds& some, const Finds& plain) {
    auto at = plain.begin();
    for (const std::string& find : some) {
        at = std::find(at, plain.end(), find);
        if (at == plain.end()) return false;
        ++at;
    }
    return true;
}

// Problems a level walk takes in every way: values listed more than once
// (repeats off and on), levels without variables of their own, a level that
// chooses nothing the first one's equation could not, sums the narrowing
// bounds.
std::vector<RandomProblem> WalkProblems() {
    std::vector<RandomProblem> problems;
    const auto add = [&](const char* values, bool repeat, std::vector<std::string> lines) {
        RandomProblem problem;
        problem.Values = values;
        problem.Repeat = repeat;
        problem.Lines = std::move(lines);
        problems.push_back(problem);
    };
    add("1-6", false, {"A+B=7", "A>B"});
    add("1,1,2,2,3,3", false, {"A+B=4", "C+D=A+2", "B<>D"});
    add("1,2,1,3,2", true, {"A+B=C", "D=A"});
    add("3,1,2,1", false, {"A>0", "B>A-3", "C+D>1"});
    add("1-9", false, {"A+B+C=15", "D+E+F=15", "A+D+G=15", "B+E+H=15", "C+F+I=15", "G+H+I=15"});
    add("1-8", true, {"A+B+C=12", "A<B", "B<C", "D+E=A+C"});
    add("0-5,0-5", false, {"A+B+C+D=10", "E=A+1", "F+E<>B"});
    std::mt19937_64 random(20270317);
    for (int i = 0; i < 150; ++i) problems.push_back(DrawRandomProblem(random, kFieldProblems));
    for (int i = 0; i < 150; ++i) problems.push_back(RandomNarrowingProblem(random));
    return problems;
}

// The pruned walk, as one path or level by level with each level's domains
// handed on, meets every choice the plain walk meets, in its order and on
// the same paths (what a count counts). Where a value is listed twice, a
// count's pruned walk passes copies over (the same values off their first
// path): it meets every first path the plain walk meets, and nothing else
// but some of the plain walk's copies, in its order.
TEST(LevelWalk, PrunedWalksMeetWhatThePlainWalkMeets) {
    int compared = 0;
    int withCopies = 0;
    for (const RandomProblem& problem : WalkProblems()) {
        SCOPED_TRACE(Describe(problem));
        IncrementalCase plain;
        IncrementalCase pruned;
        if (!plain.Prepare(problem, SearchMode::Plain) || !pruned.Prepare(problem, SearchMode::Pruned)) continue;
        ScriptedWalkHooks quiet(plain.Signals, {}, {});
        ScriptedWalkHooks alsoQuiet(pruned.Signals, {}, {});
        const Finds expected = plain.Walk(quiet);
        const Finds finds = pruned.Walk(alsoQuiet);
        if (!HasEqualEntries(plain.Start.Values)) {
            ASSERT_EQ(finds, expected);
        } else {
            ASSERT_EQ(FirstPaths(finds), FirstPaths(expected));
            ASSERT_TRUE(WithinPlain(finds, expected)) << testing::PrintToString(finds);
            withCopies += finds.size() < expected.size() ? 1 : 0;
        }
        ++compared;
    }
    EXPECT_GT(compared, 200);
    EXPECT_GT(withCopies, 0);
}

// The division option changed at ticks of the pruned walk (on equations
// that divide nothing, so that it changes no outcome), now and then with a
// pause there: the walk leaves its path where it stands and goes on level
// by level, and meets what it meets unchanged; so does a split of it over
// threads after a change.
TEST(LevelWalk, AnOptionChangedAtATickLosesNothingOfThePath) {
    std::mt19937_64 random(20270318);
    int changed = 0;
    for (int trial = 0; trial < 600; ++trial) {
        const RandomProblem problem = RandomNarrowingProblem(random);
        SCOPED_TRACE(Describe(problem));
        IncrementalCase c;
        if (!c.Prepare(problem, SearchMode::Pruned)) continue;
        c.Plan.SetTickInterval(1 + static_cast<std::int32_t>(random() % 7));
        ScriptedWalkHooks quiet(c.Signals, {}, {});
        const Finds expected = c.Walk(quiet);
        const int ticks = quiet.Ticks();
        if (ticks < 2) continue;
        const int first = 1 + static_cast<int>(random() % static_cast<std::uint64_t>(ticks));
        const int second = first + static_cast<int>(random() % 5);
        const std::set<int> pauses = random() % 2 == 0 ? std::set<int>{first} : std::set<int>{};
        c.Signals.SetOptions(problem.Exact, problem.Repeat);
        ScriptedWalkHooks flipping(c.Signals, {first, second}, pauses);
        EXPECT_EQ(c.Walk(flipping), expected) << "changed at ticks " << first << " and " << second;
        ++changed;

        // Changed between two finds, then split.
        c.Signals.SetOptions(problem.Exact, problem.Repeat);
        if (expected.size() < 2) continue;
        ScriptedWalkHooks again(c.Signals, {}, {});
        LevelWalk walk;
        walk.Start(c.Plan, again, c.Start, c.Signals, true);
        Finds finds;
        ASSERT_EQ(walk.Next(), WalkEvent::Found);
        finds.push_back(FindOf(walk));
        c.Signals.SetOptions(!problem.Exact, problem.Repeat);
        ThreadOptions options;
        options.Threads = 3;
        options.Counting = options.FirstPaths = true;
        ThreadedSearch search;
        ASSERT_TRUE(search.Start(c.Plan, walk, c.Signals, options));
        while (search.Next(nullptr, 1) == SearchResult::Found) {
            std::string find = search.FirstPath() ? "" : "'";
            const ValueArray& values = search.Assignment();
            for (std::int64_t v = 1; v <= values[0]; ++v) find += std::to_string(values[static_cast<std::size_t>(v)]) + " ";
            finds.push_back(find);
        }
        Finds firstPaths;
        for (const std::string& find : expected)
            if (firstPaths.empty() || find[0] != '\'') firstPaths.push_back(find);
        EXPECT_EQ(finds, firstPaths) << "split after one find";
    }
    EXPECT_GT(changed, 150);
}

// A level's search starts from the domains the level above narrowed and
// settles there the equations the giver did not narrow: an equation of the
// taker's is paired only with the same one of the giver's, a user's by the
// equation it comes from, an implied one (which has no equation of its own)
// by what it reads; the two levels' eliminations need not give the same.
TEST(LevelWalk, LevelsPairOnlyTheSameNarrowEquations) {
    RandomProblem problem;
    problem.Values = "1-16";
    problem.Lines = {"A+B+C+D=34", "E+F+G+H=34", "A+E+I+M=34", "B+F+J+N=34", "I+J+K+L=34",
                     "C+G+K+O=34", "M+N+O+P=34", "D+H+L+P=34", "A+F+K+P=34", "D+G+J+M=34"};
    IncrementalCase c;
    ASSERT_TRUE(c.Prepare(problem, SearchMode::Pruned));
    int impliedPaired = 0;
    int impliedLeft = 0;
    for (int k = 2; k <= c.Plan.Levels(); ++k) {
        const SearchPlan* giver = c.Plan.Plan(k - 1, false);
        const SearchPlan* taker = c.Plan.Plan(k, false);
        ASSERT_TRUE(giver != nullptr && taker != nullptr);
        LevelLink link;
        link.Build(*giver, *taker);
        const auto& gives = giver->Narrowing().Equations;
        const auto& takes = taker->Narrowing().Equations;
        for (std::size_t n = 0; n < takes.size(); ++n) {
            SCOPED_TRACE("level " + std::to_string(k) + " narrow equation " + std::to_string(n));
            const int g = link.GiverEquation(static_cast<int>(n));
            if (g < 0) {
                impliedLeft += takes[n].Implied ? 1 : 0;
                continue;
            }
            const auto& given = gives[static_cast<std::size_t>(g)];
            ASSERT_EQ(given.Implied, takes[n].Implied);
            if (!given.Implied) {
                EXPECT_EQ(giver->EquationAt(given.Equation).Source, taker->EquationAt(takes[n].Equation).Source);
                continue;
            }
            const ImpliedEquation& x = giver->Implied().Rows()[given.Row];
            const ImpliedEquation& y = taker->Implied().Rows()[takes[n].Row];
            EXPECT_EQ(x.Constant, y.Constant);
            EXPECT_EQ(x.Coef, y.Coef);
            ++impliedPaired;
        }
    }
    EXPECT_GT(impliedPaired, 0);
    EXPECT_GT(impliedLeft, 0);
}

}  // namespace
