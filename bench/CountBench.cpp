// A count run against a run over the same selections that finds nothing:
// what counting costs per solution past the table, for candidate values
// listed once (each solution simply counted) and twice (each checked for the
// first path to it). Prints both times, their ratio, the solutions counted
// per second, and the process's peak memory after each count, which the
// number of solutions must not move.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "fixtures/SilentObserver.h"
#include "run/Solve.h"

namespace {

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct CountProblem {
    const char* Name;
    const char* Values;
    bool Repeat;
    std::vector<std::string> Counted;  // many solutions
    std::vector<std::string> Empty;    // the same selections, none satisfied
};

// A count run of the lines with the engine: a whole solve command.
SolveRequest CountRequest(const CountProblem& problem, SolveEngine engine, const std::vector<std::string>& lines) {
    SolveRequest request;
    request.ValuesText = problem.Values;
    request.Lines = lines;
    request.Engine = engine;
    request.Count = true;
    return request;
}

void Compare(const CountProblem& problem, SolveEngine engine) {
    SilentObserver observer;
    observer.RepeatsAllowed = problem.Repeat;
    RunSignals signals;
    const SolveRequest counting = CountRequest(problem, engine, problem.Counted);
    const SolveRequest empty = CountRequest(problem, engine, problem.Empty);
    CountResult count;
    const double countedTime = BestTime(3, [&] { count = SolveCommand(counting, signals, observer).Count; });
    const double emptyTime = BestTime(3, [&] { SolveCommand(empty, signals, observer); });
    std::printf("%-34s %-11s %9llu %8.3f s %8.3f s %6.2f %7.2f M/s %7ld kB\n", problem.Name,
                engine == SolveEngine::Exhaustive ? "exhaustive" : "incremental",
                static_cast<unsigned long long>(count.Distinct), countedTime, emptyTime, countedTime / emptyTime,
                static_cast<double>(count.Distinct) / countedTime / 1e6, PeakKilobytes());
}

}  // namespace

int main() {
    const CountProblem problems[] = {
        {"7 sums to 30 over 0-9, repeats", "0-9", true, {"A+B+C+D+E+F+G=30"}, {"A+B+C+D+E+F+G=300"}},
        {"5 sums to 20 over 0-9 twice", "0-9,0-9", false, {"A+B+C+D+E=20"}, {"A+B+C+D+E=200"}},
        {"two levels over 0-9 twice", "0-9,0-9", false, {"A+B+C=D+9", "D+E<F"}, {"A+B+C=D+90", "D+E<F"}},
        // 25 entries of each value: 924 solutions, each on trillions of paths.
        {"12 of 25 ones and 25 twos", "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,"
                                      "2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2",
         false, {"A+B+C+D+E+F+G+H+I+J+K+L=18"}, {"A+B+C+D+E+F+G+H+I+J+K+L=180"}},
    };
    std::printf("%-34s %-11s %9s %10s %10s %6s %11s %10s\n", "problem", "engine", "distinct", "count", "no solution",
                "ratio", "counted", "peak");
    // Smallest first: the peak of the process stays where the first count put it.
    Compare({"two solutions over 0-9", "0-9", false, {"A+B=1"}, {"A+B=100"}}, SolveEngine::Exhaustive);
    for (const auto& problem : problems)
        for (const SolveEngine engine : {SolveEngine::Exhaustive, SolveEngine::Incremental}) Compare(problem, engine);
}
