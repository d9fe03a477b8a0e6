// Times, side by side in one run, on each benchmark puzzle (bench/puzzles):
// the search kernel over all variables, plain and pruned; a hand-written C++
// loop over the same selections (std::next_permutation or an odometer, the
// equations as C++ expressions with an early exit); MiniZinc with Gecode, the
// whole process; zentrix-solve as it stands, the whole process; the plain
// kernel on one thread and on all cores through the threaded runner; and the
// incremental engine's whole run on one thread and on all cores. Prints the
// counts, so every side is seen to solve the same problem, and the ratios.
//
// MiniZinc comes from scripts/install-bench-deps.sh; without it its columns
// stay empty.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "fixtures/QuietHooks.h"
#include "fixtures/SilentObserver.h"
#include "problem/ProblemDocument.h"
#include "run/Solve.h"
#include "search/SelectionSearch.h"

namespace {

// A puzzle read and compiled, ready for kernel runs over all its variables
// and for whole solve commands with its options.
struct LoadedPuzzle {
    SilentObserver observer;
    RunSignals signals;
    ProblemSetup document;
    Compilation compiled;
    SearchEquations equations;

    bool Load(const std::string& path) {
        const ReadResult read = ReadProblemFile(path);
        if (read.Outcome != ReadOutcome::Complete) return false;
        document = read.Setup;
        observer.SingleLetterVariables = document.SingleLetterVariables;
        observer.RepeatsAllowed = document.RepeatsAllowed;
        observer.ExactDivision = document.ExactDivision;
        Diagnostics messages;
        CandidateValues values;
        if (!ParseValues(document.ValuesText, values, messages)) return false;
        CompileOptions options;
        options.SingleLetterVariables = document.SingleLetterVariables;
        options.RepeatsAllowed = document.RepeatsAllowed;
        compiled = Compile(document.EquationLines, options, document.ValuesText, values);
        if (compiled.Outcome != CompileOutcome::Compiled) return false;
        equations.Prepare(compiled.Equations.Equations);
        return true;
    }

    // A solve command of the document as it stands, with these settings.
    RunResult Solve(SolveEngine engine, bool count, const SearchSettings& search) {
        SolveRequest request;
        request.ValuesText = document.ValuesText;
        request.Lines = document.EquationLines;
        request.Engine = engine;
        request.Count = count;
        request.Search = search;
        return SolveCommand(request, signals, observer);
    }
};

struct KernelCount {
    std::uint64_t Found = 0;
    std::uint64_t Tried = 0;
};

SearchShape ShapeOf(const LoadedPuzzle& puzzle, SearchMode mode) {
    const CompiledEquations& compiled = puzzle.compiled.Equations;
    SearchShape shape;
    shape.Positions = compiled.Variables.Count();
    for (int r = 1; r <= shape.Positions; ++r) shape.SlotOf[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(r);
    shape.Repeat = puzzle.document.RepeatsAllowed;
    shape.Mode = mode;
    for (int k = 1; k <= compiled.Equations.EquationCount; ++k) shape.Required.push_back(k);
    return shape;
}

SearchStart StartOf(const LoadedPuzzle& puzzle, SearchMode mode) {
    const CandidateValues& values = puzzle.compiled.Values;
    SearchStart start;
    start.Values = values.Values.data();
    start.Items = values.Count;
    start.ExactDivision = puzzle.document.ExactDivision;
    start.TickInterval = mode == SearchMode::Plain ? 1 << 20 : 1 << 12;
    return start;
}

KernelCount RunKernel(LoadedPuzzle& puzzle, SearchMode mode) {
    SearchPlan plan;
    plan.Build(puzzle.equations, ShapeOf(puzzle, mode));
    QuietHooks hooks;
    hooks.Exact = puzzle.document.ExactDivision;
    SearchWorker worker;
    worker.Start(plan, hooks, StartOf(puzzle, mode));
    KernelCount count;
    while (worker.Next() == SearchResult::Found) ++count.Found;
    count.Tried = worker.Tried();
    return count;
}

// The exhaustive engine's whole count run, split over the threads (as its
// trial decides) or on one.
KernelCount RunThreaded(LoadedPuzzle& puzzle, SearchMode mode, int threads) {
    SearchSettings search;
    search.Prune = mode == SearchMode::Pruned;
    search.Threads = threads;
    const RunResult run = puzzle.Solve(SolveEngine::Exhaustive, true, search);
    KernelCount count;
    count.Found = run.Count.Distinct;
    count.Tried = run.Work;
    return count;
}

// ---- The hand-written loops

// Every k-tuple of low..high, the last position fastest.
template <class Test>
LoopCount Odometer(std::int64_t low, std::int64_t high, std::size_t k, Test test) {
    LoopCount count;
    std::array<std::int64_t, 8> v{};
    v.fill(low);
    for (;;) {
        ++count.Selections;
        if (test(v.data())) ++count.Solutions;
        std::size_t i = k;
        while (i > 0 && v[i - 1] == high) v[--i] = low;
        if (i == 0) break;
        ++v[i - 1];
    }
    return count;
}

// Variables in the order of first appearance, as the engines number them.
LoopCount MagicSquare3Loop() {
    return Permutations(Range(1, 15), 9, [](const std::int64_t* v) {
        const std::int64_t a = v[0], b = v[1], c = v[2], d = v[3], e = v[4], f = v[5], g = v[6], h = v[7], i = v[8];
        return a + b + c == 24 && d + e + f == 24 && g + h + i == 24 && a + d + g == 24 && b + e + h == 24 &&
               c + f + i == 24 && a + e + i == 24 && c + e + g == 24 && a < c && a < g && a < i && c < g;
    });
}

LoopCount MagicStarLoop() {
    return Permutations(Range(1, 12), 12, [](const std::int64_t* v) {
        // A G H C B I D J E K F L
        const std::int64_t a = v[0], g = v[1], h = v[2], c = v[3], b = v[4], i = v[5], d = v[6], j = v[7], e = v[8],
                           k = v[9], f = v[10], l = v[11];
        return a + g + h + c == 26 && b + h + i + d == 26 && c + i + j + e == 26 && d + j + k + f == 26 &&
               e + k + l + a == 26 && f + l + g + b == 26 && a < b && a < c && a < d && a < e && a < f && b < f;
    });
}

LoopCount CoinsDollarLoop() {
    return Odometer(0, 49, 5, [](const std::int64_t* v) {  // N D Q H S
        return 5 * v[0] + 10 * v[1] + 25 * v[2] + 50 * v[3] + 100 * v[4] == 100;
    });
}

LoopCount CoinsStagedLoop() {
    return Odometer(0, 49, 5, [](const std::int64_t* v) {  // S H Q D N
        const std::int64_t s = v[0], h = v[1], q = v[2], d = v[3], n = v[4];
        return 100 * s + 50 * h <= 100 && 100 * s + 50 * h + 25 * q <= 100 &&
               100 * s + 50 * h + 25 * q + 10 * d <= 100 && 100 * s + 50 * h + 25 * q + 10 * d + 5 * n <= 100 &&
               100 * s + 50 * h + 25 * q + 10 * d + 5 * n >= 100;
    });
}

LoopCount SendMoreStagedLoop() {
    return Permutations(Range(0, 9), 8, [](const std::int64_t* v) {  // D E Y N R O S M
        const std::int64_t d = v[0], e = v[1], y = v[2], n = v[3], r = v[4], o = v[5], s = v[6], m = v[7];
        return (d + e) % 10 == y && (10 * n + d + 10 * r + e) % 100 == 10 * e + y &&
               (100 * e + 10 * n + d + 100 * o + 10 * r + e) % 1000 == 100 * n + 10 * e + y &&
               1000 * s + 100 * e + 10 * n + d + 1000 * m + 100 * o + 10 * r + e ==
                   10000 * m + 1000 * o + 100 * n + 10 * e + y;
    });
}

LoopCount TwoTwoSquareLoop() {
    return Permutations(Range(0, 9), 9, [](const std::int64_t* v) {  // T W O S Q U A R E
        const std::int64_t two = 100 * v[0] + 10 * v[1] + v[2];
        return two * two == 100000 * v[3] + 10000 * v[4] + 1000 * v[5] + 100 * v[6] + 10 * v[7] + v[8];
    });
}

// ---- Whole processes

bool HaveMiniZinc() { return std::system("command -v minizinc >/dev/null 2>&1") == 0; }

// Runs a command, its standard output to a temporary file; returns the
// seconds and how many lines of the output start with the prefix.
double RunProcess(const std::string& command, const std::string& prefix, int& lines) {
    const std::string out = "/tmp/zentrix-search-bench.out";
    const double seconds = Seconds([&] { [[maybe_unused]] const int rc = std::system((command + " >" + out + " 2>/dev/null").c_str()); });
    lines = 0;
    if (FILE* f = std::fopen(out.c_str(), "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, f) != nullptr)
            if (std::string(line).rfind(prefix, 0) == 0) ++lines;
        std::fclose(f);
    }
    std::remove(out.c_str());
    return seconds;
}

struct Puzzle {
    const char* Name;
    const char* File;
    const char* Model;
    const char* Engine;                  // zentrix-solve's engine for it
    std::function<LoopCount()> Loop;    // the hand-written loop; empty where it could not finish
    bool Threads = false;                // measured on all cores
};

const Puzzle kPuzzles[] = {
    {"MagicSquare4", "MagicSquare4.prb", "MagicSquare4.mzn", "incremental", {}},
    {"MagicSquare3", "MagicSquare3.prb", "MagicSquare3.mzn", "exhaustive", MagicSquare3Loop},
    {"MagicStar", "MagicStar.prb", "MagicStar.mzn", "exhaustive", MagicStarLoop, true},
    {"CoinsDollar", "CoinsDollar.prb", "CoinsDollar.mzn", "exhaustive", CoinsDollarLoop, true},
    {"CoinsStaged", "CoinsStaged.prb", "CoinsDollar.mzn", "exhaustive", CoinsStagedLoop},
    {"TwoTwoSquare", "TwoTwoSquare.prb", "TwoTwoSquare.mzn", "exhaustive", TwoTwoSquareLoop},
    {"SendMoreStaged", "SendMoreStaged.prb", "SendMoreStaged.mzn", "exhaustive", SendMoreStagedLoop},
};

std::string PuzzlePath(const Puzzle& puzzle) { return std::string(ZENTRIX_BENCH_DIR) + "/puzzles/" + puzzle.File; }

// Pruned kernel against MiniZinc + Gecode (target: at most 1), with
// zentrix-solve's engines as they stand for scale.
void ComparePruned(const Puzzle& puzzle, LoadedPuzzle& loaded, bool miniZinc) {
    KernelCount pruned;
    const double prunedTime = BestTime(3, [&] { pruned = RunKernel(loaded, SearchMode::Pruned); });
    int zincSolutions = 0;
    const double zincTime =
        miniZinc ? RunProcess("minizinc --solver gecode -a " + std::string(ZENTRIX_BENCH_DIR) + "/minizinc/" + puzzle.Model,
                              "----------", zincSolutions)
                 : 0;
    int solveLines = 0;
    const double solveTime =
        RunProcess(std::string(ZENTRIX_SOLVE) + " --quiet --engine " + puzzle.Engine + " " + PuzzlePath(puzzle), "#", solveLines);
    std::printf("%-13s %6llu %6d %6d | %9.4f %8.3f %7.3f | %-11s %8.3f\n", puzzle.Name,
                static_cast<unsigned long long>(pruned.Found), zincSolutions, solveLines, prunedTime, zincTime,
                miniZinc ? prunedTime / zincTime : 0.0, puzzle.Engine, solveTime);
}

// Plain kernel against the hand-written loop (target: at most 1.5 where
// there are more than 10^6 selections).
void ComparePlain(const Puzzle& puzzle, LoadedPuzzle& loaded) {
    KernelCount plain;
    const double plainTime = BestTime(2, [&] { plain = RunKernel(loaded, SearchMode::Plain); });
    LoopCount loop;
    const double loopTime = BestTime(2, [&] { loop = puzzle.Loop(); });
    std::printf("%-13s %12llu %6llu %6llu | %8.3f %8.3f %7.2f\n", puzzle.Name, static_cast<unsigned long long>(plain.Tried),
                static_cast<unsigned long long>(plain.Found), static_cast<unsigned long long>(loop.Solutions), plainTime,
                loopTime, plainTime / loopTime);
    if (plain.Found != loop.Solutions || plain.Tried != loop.Selections)
        std::printf("%-13s the plain kernel and the loop disagree: %llu/%llu against %llu/%llu\n", "",
                    static_cast<unsigned long long>(plain.Found), static_cast<unsigned long long>(plain.Tried),
                    static_cast<unsigned long long>(loop.Solutions), static_cast<unsigned long long>(loop.Selections));
}

// The plain kernel through the threaded runner on one thread and on all
// cores (target: a speedup of at least 0.7 per core).
void CompareThreads(const Puzzle& puzzle, LoadedPuzzle& loaded, int cores) {
    KernelCount one;
    KernelCount all;
    const double oneTime = BestTime(2, [&] { one = RunThreaded(loaded, SearchMode::Plain, 1); });
    // A run on every core is short and the most disturbed by other work: it gets more tries.
    const double allTime = BestTime(7, [&] { all = RunThreaded(loaded, SearchMode::Plain, cores); });
    const double speedup = oneTime / allTime;
    std::printf("%-13s %6llu %6llu | %8.3f %8.3f %7.2f %7.2f\n", puzzle.Name, static_cast<unsigned long long>(one.Found),
                static_cast<unsigned long long>(all.Found), oneTime, allTime, speedup, speedup / cores);
}

// Incremental runs long enough to be split: plain, and a pruned count.
struct IncrementalPuzzle {
    const char* Name;
    const char* File;
    bool Prune;
    bool Count;  // on past the table's 100 solutions
};

const IncrementalPuzzle kIncrementalPuzzles[] = {
    {"MagicSquare4", "MagicSquare4.prb", false, false},
    {"MagicSquare4All", "MagicSquare4All.prb", true, true},
};

// The whole incremental run on one thread and split over all cores (target:
// a speedup of at least 0.7 per core); the solutions (or the count) show that
// both solve the same problem.
void CompareIncrementalThreads(const IncrementalPuzzle& puzzle, int cores) {
    LoadedPuzzle loaded;
    if (!loaded.Load(std::string(ZENTRIX_BENCH_DIR) + "/puzzles/" + puzzle.File)) {
        std::printf("%s cannot be read or compiled\n", puzzle.File);
        return;
    }
    const auto run = [&](int threads) {
        SearchSettings search;
        search.Prune = puzzle.Prune;
        search.Threads = threads;
        const RunResult result = loaded.Solve(SolveEngine::Incremental, puzzle.Count, search);
        return puzzle.Count ? result.Count.Distinct : static_cast<std::uint64_t>(result.Table.Solutions());
    };
    std::uint64_t one = 0;
    std::uint64_t all = 0;
    const double oneTime = BestTime(2, [&] { one = run(1); });
    const double allTime = BestTime(7, [&] { all = run(cores); });
    const double speedup = oneTime / allTime;
    std::printf("%-15s %-6s %6llu %6llu | %8.3f %8.3f %7.2f %7.2f\n", puzzle.Name, puzzle.Prune ? "pruned" : "plain",
                static_cast<unsigned long long>(one), static_cast<unsigned long long>(all), oneTime, allTime, speedup,
                speedup / cores);
}

bool Selected(const Puzzle& puzzle, const std::vector<std::string>& names) {
    return names.empty() || std::find(names.begin(), names.end(), puzzle.Name) != names.end();
}

}  // namespace

// search_bench [--only pruned|plain|threads|incremental] [puzzle names...]
int main(int argc, char** argv) {
    std::string only;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--only" && i + 1 < argc) only = argv[++i];
        else names.push_back(arg);
    }
    const bool miniZinc = HaveMiniZinc();
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::printf("%d cores\n", cores);
    if (!miniZinc) std::printf("minizinc not found (scripts/install-bench-deps.sh installs it)\n");
    std::vector<std::unique_ptr<LoadedPuzzle>> loaded;
    for (const Puzzle& puzzle : kPuzzles) {
        loaded.push_back(std::make_unique<LoadedPuzzle>());
        if (!loaded.back()->Load(PuzzlePath(puzzle))) {
            std::printf("%s cannot be read or compiled\n", puzzle.File);
            return 1;
        }
    }
    const auto each = [&](const char* part, const auto& run) {
        if (!only.empty() && only != part) return;
        for (std::size_t p = 0; p < std::size(kPuzzles); ++p)
            if (Selected(kPuzzles[p], names)) run(kPuzzles[p], *loaded[p]);
    };
    std::printf("\nPruned kernel, all variables in the exhaustive order, against MiniZinc + Gecode (target: ratio <= 1)\n");
    std::printf("%-13s %6s %6s %6s | %9s %8s %7s | %s\n", "puzzle", "kernel", "mzn", "cli", "kernel s", "mzn s", "ratio",
                "cli engine, s");
    each("pruned", [&](const Puzzle& puzzle, LoadedPuzzle& l) { ComparePruned(puzzle, l, miniZinc); });
    std::printf("\nPlain kernel against a hand-written loop (target: ratio <= 1.5 above 10^6 selections)\n");
    std::printf("%-13s %12s %6s %6s | %8s %8s %7s\n", "puzzle", "selections", "kernel", "loop", "kernel s", "loop s",
                "ratio");
    each("plain", [&](const Puzzle& puzzle, LoadedPuzzle& l) {
        if (puzzle.Loop) ComparePlain(puzzle, l);
    });
    std::printf("\nPlain kernel, threaded runner, 1 thread against %d (target: speedup / cores >= 0.7)\n", cores);
    std::printf("%-13s %6s %6s | %8s %8s %7s %7s\n", "puzzle", "sols 1", "sols n", "1 th. s", "n th. s", "speedup",
                "/ cores");
    each("threads", [&](const Puzzle& puzzle, LoadedPuzzle& l) {
        if (puzzle.Threads) CompareThreads(puzzle, l, cores);
    });
    if (only.empty() || only == "incremental") {
        std::printf("\nIncremental engine, whole run, 1 thread against %d (target: speedup / cores >= 0.7)\n", cores);
        std::printf("%-15s %-6s %6s %6s | %8s %8s %7s %7s\n", "puzzle", "search", "sols 1", "sols n", "1 th. s", "n th. s",
                    "speedup", "/ cores");
        for (const IncrementalPuzzle& puzzle : kIncrementalPuzzles)
            if (names.empty() || std::find(names.begin(), names.end(), puzzle.Name) != names.end())
                CompareIncrementalThreads(puzzle, cores);
    }
    return 0;
}
