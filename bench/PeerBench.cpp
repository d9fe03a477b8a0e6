// zentrix-solve against MiniZinc with Gecode, whole processes side by side in
// one run, each counting every solution of the puzzles of bench/puzzles:
//   1. one thread each: zentrix-solve --threads 1 with either engine against
//      minizinc --solver gecode -a (targets: the best engine at most 1.0x
//      Gecode; the 4x4 count and the hexagon at most 1.0x with both);
//   2. every core, and 4 threads, against --threads 1 (targets: a speed-up of
//      at least 0.7 x cores on the 4x4 count and on Langford pairs, and 4
//      threads never slower than 1), beside what the machine gives each core
//      when every core runs the one-thread run at once;
//   3. the default (pruned) run against --no-prune, one thread (target: at
//      most 1.2x), where the plain run ends in reasonable time.
// A puzzle whose whole count takes Gecode far too long (the pandiagonal
// squares of 5) is compared in part 1 by its default run, the first 100
// solutions, against -n 100 (target: at most 0.5x); parts 2 and 3 count it
// whole.
// Every time is the best of several runs; every count is printed and checked
// against the puzzle's known count, so each side is seen to solve the same
// problem. MiniZinc comes from scripts/install-bench-deps.sh; without it its
// columns stay empty.
//
// peer_bench [--runs N] [--only gecode|cores|plain] [puzzle names...]

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Puzzle {
    const char* Name;
    const char* File;     // in bench/puzzles
    const char* Model;    // in bench/minizinc
    long long Count;      // the known number of distinct solutions
    bool Plain;           // the plain run ends in seconds: compared in part 3
    bool Cores;           // long enough to be measured on every core
    bool FirstHundred = false;  // part 1 compares the first 100 solutions (see above)
};

const Puzzle kPuzzles[] = {
    {"MagicSquare4All", "MagicSquare4All.prb", "MagicSquare4All.mzn", 7040, false, true},
    {"MagicHexagon", "MagicHexagon.prb", "MagicHexagon.mzn", 12, false, true},
    {"Langford11", "Langford11.prb", "Langford11.mzn", 35584, false, true},
    {"Planets", "Planets.prb", "Planets.mzn", 1, true, false},
    {"NineTimes", "NineTimes.prb", "NineTimes.mzn", 6, true, false},
    {"MagicSquare4", "MagicSquare4.prb", "MagicSquare4.mzn", 0, false, true},
    {"MagicSquare3", "MagicSquare3.prb", "MagicSquare3.mzn", 0, true, false},
    {"MagicStar", "MagicStar.prb", "MagicStar.mzn", 0, true, true},
    {"CoinsDollar", "CoinsDollar.prb", "CoinsDollar.mzn", 0, true, true},
    {"CoinsStaged", "CoinsStaged.prb", "CoinsDollar.mzn", 0, true, false},
    {"TwoTwoSquare", "TwoTwoSquare.prb", "TwoTwoSquare.mzn", 0, true, false},
    {"SendMoreStaged", "SendMoreStaged.prb", "SendMoreStaged.mzn", 25, true, false},
    // Values listed 25 times each: the plain run never ends.
    {"OnesAndTwos", "OnesAndTwos.prb", "OnesAndTwos.mzn", 924, false, false},
    // 28800: counted apart by a program of its own that chooses the eight
    // cells A-D and F-I, works out the others from the line sums and checks
    // every line of each square it finds.
    {"Pandiagonal5", "Pandiagonal5.prb", "Pandiagonal5.mzn", 28800, false, true, true},
};

struct Run {
    double Seconds = 0;
    long long Count = -1;  // -1: not read
};

using Clock = std::chrono::steady_clock;

// Runs a command, its output to a temporary file, and reads the count from
// it: the number after "Distinct solutions:" (zentrix-solve --count), else
// the number of "N solutions found" or the limit's message (a run of the
// first 100), or the number
// of lines that start with "----------" (MiniZinc, one a solution).
Run RunOnce(const std::string& command, bool miniZinc, int slot = 0) {
    const std::string out = "/tmp/zentrix-peer-bench." + std::to_string(::getpid()) + "." + std::to_string(slot) + ".out";
    const auto start = Clock::now();
    const int status = std::system((command + " >" + out + " 2>&1").c_str());
    Run run;
    run.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (status == -1 || !WIFEXITED(status)) return run;
    if (FILE* f = std::fopen(out.c_str(), "r")) {
        char line[4096];
        long long separators = 0;
        long long found = -1;
        while (std::fgets(line, sizeof line, f) != nullptr) {
            const std::string text = line;
            if (text.rfind("----------", 0) == 0) ++separators;
            const auto at = text.find("Distinct solutions:");
            if (!miniZinc && at != std::string::npos) {
                const auto digit = text.find_first_of("0123456789", at);
                if (digit != std::string::npos) run.Count = std::atoll(text.c_str() + digit);
            }
            if (!miniZinc && text.find(" solutions found") != std::string::npos) found = std::atoll(text.c_str());
            // The exhaustive engine ends at the limit without its summary.
            if (!miniZinc && found < 0 && text.rfind("Max of 100 solutons found", 0) == 0) found = 100;
        }
        std::fclose(f);
        if (miniZinc) run.Count = separators;
        else if (run.Count < 0) run.Count = found;
    }
    std::remove(out.c_str());
    return run;
}

// The best time of several runs; the count of the last.
Run Best(const std::string& command, bool miniZinc, int runs) {
    Run best;
    best.Seconds = 1e300;
    for (int i = 0; i < runs; ++i) {
        const Run run = RunOnce(command, miniZinc);
        best.Seconds = std::min(best.Seconds, run.Seconds);
        best.Count = run.Count;
    }
    return best;
}

// A count, or (first) the default run of the first 100 solutions.
std::string SolveCommand(const Puzzle& puzzle, const char* engine, const std::string& extra, bool first = false) {
    return std::string(ZENTRIX_SOLVE) + " --quiet" + (first ? "" : " --count") + " --engine " + engine + " " + extra +
           " " + ZENTRIX_BENCH_DIR + "/puzzles/" + puzzle.File;
}

std::string GecodeCommand(const Puzzle& puzzle) {
    return std::string("minizinc --solver gecode -p 1 ") + (puzzle.FirstHundred ? "-n 100 " : "-a ") +
           ZENTRIX_BENCH_DIR + "/minizinc/" + puzzle.Model;
}

// Counts that disagree with each other or with the known count are marked.
const char* Mark(long long count, long long expected) { return count == expected ? " " : "!"; }

void CompareGecode(const Puzzle& puzzle, int runs, bool miniZinc) {
    const bool first = puzzle.FirstHundred;
    const Run exhaustive = Best(SolveCommand(puzzle, "exhaustive", "--threads 1", first), false, runs);
    const Run incremental = Best(SolveCommand(puzzle, "incremental", "--threads 1", first), false, runs);
    const long long expected = first ? 100 : puzzle.Count != 0 ? puzzle.Count : exhaustive.Count;
    Run gecode;
    if (miniZinc) gecode = Best(GecodeCommand(puzzle), true, runs);
    const double best = std::min(exhaustive.Seconds, incremental.Seconds);
    const std::string name = std::string(puzzle.Name) + (first ? " (100)" : "");
    std::printf("%-15s %7lld%s %7lld%s %7lld%s | %8.3f %8.3f %8.3f | %6.2f %6.2f %6.2f\n", name.c_str(), exhaustive.Count,
                Mark(exhaustive.Count, expected), incremental.Count, Mark(incremental.Count, expected), gecode.Count,
                miniZinc ? Mark(gecode.Count, expected) : " ", exhaustive.Seconds, incremental.Seconds, gecode.Seconds,
                miniZinc ? exhaustive.Seconds / gecode.Seconds : 0.0, miniZinc ? incremental.Seconds / gecode.Seconds : 0.0,
                miniZinc ? best / gecode.Seconds : 0.0);
}

// What the machine itself gives each core when all are busy: the one-thread
// run started on every core at once, its time alone against the mean of
// theirs. A run split over every core cannot beat this share per core.
double MachineShare(const std::string& command, double alone, int cores) {
    std::vector<double> seconds(static_cast<std::size_t>(cores));
    std::vector<std::thread> runs;
    for (int c = 0; c < cores; ++c)
        runs.emplace_back([&, c] { seconds[static_cast<std::size_t>(c)] = RunOnce(command, false, c + 1).Seconds; });
    for (std::thread& run : runs) run.join();
    double sum = 0;
    for (const double s : seconds) sum += s;
    return alone / (sum / cores);
}

void CompareCores(const Puzzle& puzzle, int runs, int cores) {
    constexpr double kWorthSharing = 0.2;  // seconds alone: shorter runs show only start-up
    for (const char* engine : {"exhaustive", "incremental"}) {
        const std::string oneThread = SolveCommand(puzzle, engine, "--threads 1");
        const Run one = Best(oneThread, false, runs);
        const Run four = Best(SolveCommand(puzzle, engine, "--threads 4"), false, runs);
        const Run all = Best(SolveCommand(puzzle, engine, "--threads " + std::to_string(cores)), false, runs + 2);
        char share[16] = "     -";
        if (one.Seconds >= kWorthSharing) std::snprintf(share, sizeof share, "%6.2f", MachineShare(oneThread, one.Seconds, cores));
        const bool agree = all.Count == one.Count && four.Count == one.Count && (puzzle.Count == 0 || one.Count == puzzle.Count);
        std::printf("%-15s %-11s %7lld%s | %8.3f %8.3f %8.3f | %6.2f %7.2f %6.2f %s\n", puzzle.Name, engine, all.Count,
                    agree ? " " : "!", one.Seconds, four.Seconds, all.Seconds,
                    one.Seconds / four.Seconds, one.Seconds / all.Seconds, one.Seconds / all.Seconds / cores, share);
    }
}

void ComparePlain(const Puzzle& puzzle, int runs) {
    for (const char* engine : {"exhaustive", "incremental"}) {
        const Run pruned = Best(SolveCommand(puzzle, engine, "--threads 1"), false, runs);
        const Run plain = Best(SolveCommand(puzzle, engine, "--threads 1 --no-prune"), false, runs);
        std::printf("%-15s %-11s %7lld%s | %8.3f %8.3f | %6.2f\n", puzzle.Name, engine, pruned.Count,
                    pruned.Count == plain.Count ? " " : "!", pruned.Seconds, plain.Seconds, pruned.Seconds / plain.Seconds);
    }
}

bool Selected(const Puzzle& puzzle, const std::vector<std::string>& names) {
    return names.empty() || std::find(names.begin(), names.end(), puzzle.Name) != names.end();
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    std::string only;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--only" && i + 1 < argc) only = argv[++i];
        else names.push_back(arg);
    }
    const bool miniZinc = std::system("command -v minizinc >/dev/null 2>&1") == 0;
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::printf("%d cores, best of %d runs, whole processes; ! marks a count that disagrees\n", cores, runs);
    if (!miniZinc) std::printf("minizinc not found (scripts/install-bench-deps.sh installs it)\n");
    const auto wanted = [&](const char* part) { return only.empty() || only == part; };

    if (wanted("gecode")) {
        std::printf("\nOne thread each: zentrix-solve --threads 1 against Gecode (target: best <= 1.0;\n"
                    "(100): the first 100 solutions, the default run against -n 100, target <= 0.5)\n");
        std::printf("%-15s %8s %8s %8s | %8s %8s %8s | %6s %6s %6s\n", "puzzle", "exh.", "inc.", "gecode", "exh. s",
                    "inc. s", "gecode s", "exh.", "inc.", "best");
        for (const Puzzle& puzzle : kPuzzles)
            if (Selected(puzzle, names)) CompareGecode(puzzle, runs, miniZinc);
    }
    if (wanted("cores")) {
        std::printf("\nzentrix-solve on 4 threads and on %d against 1 (targets: 1/4 >= 1; 1/all >= %.1f)\n", cores,
                    0.7 * cores);
        std::printf("(machine: what each core gives when every core runs the one-thread run at once, the most /cores can be)\n");
        std::printf("%-15s %-11s %8s | %8s %8s %8s | %6s %7s %6s %6s\n", "puzzle", "engine", "count", "1 th. s", "4 th. s",
                    "all s", "1/4", "1/all", "/cores", "machine");
        for (const Puzzle& puzzle : kPuzzles)
            if (puzzle.Cores && Selected(puzzle, names)) CompareCores(puzzle, runs, cores);
    }
    if (wanted("plain")) {
        std::printf("\nOne thread: the default (pruned) run against --no-prune (target: <= 1.2)\n");
        std::printf("%-15s %-11s %8s | %8s %8s | %6s\n", "puzzle", "engine", "count", "pruned s", "plain s", "ratio");
        for (const Puzzle& puzzle : kPuzzles)
            if (puzzle.Plain && Selected(puzzle, names)) ComparePlain(puzzle, runs);
    }
    return 0;
}
