// The default (pruned) search against --no-prune on random problems, one
// thread, each problem counted whole (as zentrix-solve --count) with both
// engines, the two sides timed in turns in one run (target: the pruned run at
// most 1.2x the plain one). The sets:
//   - the random problems of the sameness tests, as they are drawn there
//     (tiny: what a run costs beyond its search shows);
//   - the same generators with more values and variables, so the search is
//     most of the run;
//   - checks that never cut anything: ten products of three variables over
//     values near 2^31, which wrap.
// Prints, for each set, the time of all its runs on either side, their ratio,
// the worst single problem among those whose plain run takes at least 0.2 ms,
// and how many of those are above 1.2x (the first few printed).
//
// prune_bench [--rounds N] [--only TEXT]   (TEXT: part of a set's name)

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "fixtures/RandomProblems.h"
#include "fixtures/SilentObserver.h"
#include "run/Solve.h"

namespace {

struct ProblemSet {
    std::string Name;
    std::vector<RandomProblem> Problems;
};

// Seconds one count of the problem takes on one side, over enough repeats
// that the clock's grain does not show.
class TimedSide {
public:
    TimedSide(const RandomProblem& problem, SolveEngine engine, bool prune) {
        observer_.SingleLetterVariables = false;
        observer_.RepeatsAllowed = problem.Repeat;
        observer_.ExactDivision = problem.Exact;
        request_.ValuesText = problem.Values;
        request_.Lines = problem.Lines;
        request_.Engine = engine;
        request_.Count = true;
        request_.Search.Prune = prune;
        request_.Search.Threads = 1;
    }
    std::uint64_t Count() { return SolveCommand(request_, signals_, observer_).Count.Distinct; }
    double Time(int repeats) {
        return Seconds([&] {
                   for (int i = 0; i < repeats; ++i) Count();
               }) /
               repeats;
    }

private:
    SilentObserver observer_;
    RunSignals signals_;
    SolveRequest request_;
};

struct Pair {
    double Pruned = 0;
    double Plain = 0;
    bool CountsAgree = true;
};

Pair TimePair(const RandomProblem& problem, SolveEngine engine, int rounds) {
    TimedSide pruned(problem, engine, true);
    TimedSide plain(problem, engine, false);
    Pair pair;
    pair.CountsAgree = pruned.Count() == plain.Count();
    // Repeats that make one timing last about a millisecond at least.
    const double once = std::max(plain.Time(1), 1e-7);
    const int repeats = std::clamp(static_cast<int>(1e-3 / once), 1, 2000);
    pair.Pruned = pair.Plain = 1e300;
    for (int r = 0; r < rounds; ++r) {
        pair.Pruned = std::min(pair.Pruned, pruned.Time(repeats));
        pair.Plain = std::min(pair.Plain, plain.Time(repeats));
    }
    return pair;
}

void CompareSet(const ProblemSet& set, int rounds) {
    constexpr double kMeasurable = 2e-4;  // seconds of a plain run
    for (const SolveEngine engine : {SolveEngine::Exhaustive, SolveEngine::Incremental}) {
        double pruned = 0, plain = 0, worst = 0, worstPruned = 0, worstPlain = 0;
        int measurable = 0, above = 0, disagree = 0;
        std::string worstProblem;
        std::vector<std::string> aboveLines;
        for (const RandomProblem& problem : set.Problems) {
            const Pair pair = TimePair(problem, engine, rounds);
            pruned += pair.Pruned;
            plain += pair.Plain;
            disagree += pair.CountsAgree ? 0 : 1;
            if (pair.Plain < kMeasurable) continue;
            ++measurable;
            const double ratio = pair.Pruned / pair.Plain;
            if (ratio > 1.2 && ++above <= 5) {
                char times[64];
                std::snprintf(times, sizeof times, "%.3f ms against %.3f ms", pair.Pruned * 1e3, pair.Plain * 1e3);
                aboveLines.push_back(std::string("    above (") + times + "): " + Describe(problem));
            }
            if (ratio > worst) {
                worst = ratio;
                worstPruned = pair.Pruned;
                worstPlain = pair.Plain;
                worstProblem = Describe(problem);
            }
        }
        std::printf("%-28s %-11s %5zu %9.4f %9.4f %6.2f | %5d %6.2f %5d%s\n", set.Name.c_str(),
                    engine == SolveEngine::Exhaustive ? "exhaustive" : "incremental", set.Problems.size(), pruned, plain,
                    pruned / plain, measurable, worst, above, disagree != 0 ? "  ! counts disagree" : "");
        if (!worstProblem.empty())
            std::printf("    worst (%.3f ms against %.3f ms): %s\n", worstPruned * 1e3, worstPlain * 1e3, worstProblem.c_str());
        for (const std::string& line : aboveLines) std::printf("%s\n", line.c_str());
    }
}

ProblemSet SamenessProblems() {
    ProblemSet set{"sameness: random", {}};
    std::mt19937_64 random(20261223);
    for (int i = 0; i < 600; ++i) set.Problems.push_back(DrawRandomProblem(random, kFieldProblems));
    return set;
}

ProblemSet SamenessNarrowingProblems() {
    ProblemSet set{"sameness: narrowing", {}};
    std::mt19937_64 random(20270101);
    for (int i = 0; i < 300; ++i) set.Problems.push_back(RandomNarrowingProblem(random));
    return set;
}

ProblemSet LargerProblems() {
    ProblemSet set{"larger: random", {}};
    std::mt19937_64 random(7);
    const RandomProblemRange range{.MaxValues = 12, .MaxVariables = 6, .WideValues = false, .TooFewValues = false};
    while (set.Problems.size() < 120) {
        RandomProblem problem = DrawRandomProblem(random, range);
        if (problem.Items.size() >= 8 && problem.Variables >= 5) set.Problems.push_back(problem);
    }
    return set;
}

ProblemSet LargerNarrowingProblems() {
    ProblemSet set{"larger: narrowing", {}};
    std::mt19937_64 random(11);
    for (int i = 0; i < 120; ++i) {
        RandomProblem problem = RandomNarrowingProblem(random);
        problem.Values = random() % 2 == 0 ? "1-12" : "0-9,3,5";
        set.Problems.push_back(problem);
    }
    return set;
}

ProblemSet WrappingProducts() {
    RandomProblem problem;
    problem.Values = "2000000001-2000000010";
    problem.Repeat = false;
    problem.Exact = true;
    problem.Lines = {"A*B*C<>1", "A*B*D<>2", "B*C*E<>3", "C*D*F<>4", "D*E*G<>5",
                     "E*F*H<>6", "A*F*G<>7", "B*G*H<>8", "A*C*H<>9", "D*F*H<>10"};
    return {"ten wrapping products", {problem}};
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    std::string only;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
    }
    std::printf("The default (pruned) search against --no-prune, one thread, every solution counted, best of %d\n",
                rounds);
    std::printf("(target: <= 1.2; the worst and the count above 1.2 among problems whose plain run takes >= 0.2 ms)\n");
    std::printf("%-28s %-11s %5s %9s %9s %6s | %5s %6s %5s\n", "set", "engine", "probs", "pruned s", "plain s", "ratio",
                "meas.", "worst", ">1.2");
    for (const ProblemSet& set :
         {SamenessProblems(), SamenessNarrowingProblems(), LargerProblems(), LargerNarrowingProblems(), WrappingProducts()})
        if (set.Name.find(only) != std::string::npos) CompareSet(set, rounds);
    return 0;
}
