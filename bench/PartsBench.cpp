// A count split over processes against the same count on threads, whole
// processes side by side in one run: `zentrix-solve --count --part K/N
// --threads 1` for K = 1..N under GNU parallel on N cores, then `--merge` of
// the parts, against `zentrix-solve --count --threads N` of the whole problem
// (target: at most 1.3x). Each side's time is the best of several rounds,
// taken in turns so the load of other programs falls on both; the merge's
// table and count are checked against the whole run's, byte for byte.
// GNU parallel comes from scripts/install-bench-deps.sh; without it nothing
// is timed.
//
// parts_bench [--rounds N] [--parts N] [puzzle names...]

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Puzzle {
    const char* Name;
    const char* File;  // in bench/puzzles
};

// Long enough counts that the start of the processes is not all that is
// timed, and short ones, where it is. A count past its table runs on
// threads in an order of its own; parts keep the ordered way, so a count
// that takes the threads a fraction of a second takes the parts longer.
const Puzzle kPuzzles[] = {
    {"Pandiagonal5", "Pandiagonal5.prb"},
    {"Langford12", "Langford12.prb"},
    {"Langford11", "Langford11.prb"},
    {"MagicSquare4All", "MagicSquare4All.prb"},
};

using Clock = std::chrono::steady_clock;

double Timed(const std::string& command, bool& ok) {
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    ok = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The line a count ends standard error with.
std::string CountLine(const std::string& err) {
    const auto at = err.find("Distinct solutions: ");
    return at == std::string::npos ? std::string("(no count)") : err.substr(at, err.find('\n', at) - at);
}

struct Side {
    double Best = 1e300;
    bool Ok = true;
};

void Compare(const Puzzle& puzzle, const char* engine, int parts, int rounds, const fs::path& folder) {
    const std::string solve = std::string(ZENTRIX_SOLVE) + " --quiet --count --engine " + engine + " ";
    const std::string problem = std::string(ZENTRIX_BENCH_DIR) + "/puzzles/" + puzzle.File;
    const std::string n = std::to_string(parts);
    const fs::path whole = folder / "whole";
    const fs::path merged = folder / "merged";
    const std::string wholeCommand = solve + "--threads " + n + " " + problem + " >" + whole.string() + ".out 2>" +
                                     whole.string() + ".err";
    std::string list;
    for (int k = 1; k <= parts; ++k) list += " " + std::to_string(k);
    const std::string partsCommand = "parallel -j " + n + " --halt now,fail=1 '" + solve + "--threads 1 --part {}/" + n +
                                     " " + problem + " >" + (folder / "part{}.json").string() + " 2>/dev/null' :::" +
                                     list + " && " + ZENTRIX_SOLVE + " --merge " + (folder / "part*.json").string() +
                                     " >" + merged.string() + ".out 2>" + merged.string() + ".err";
    Side threads;
    Side processes;
    for (int round = 0; round < rounds; ++round) {
        bool ok = false;
        threads.Best = std::min(threads.Best, Timed(wholeCommand, ok));
        threads.Ok = threads.Ok && ok;
        processes.Best = std::min(processes.Best, Timed(partsCommand, ok));
        processes.Ok = processes.Ok && ok;
    }
    const std::string count = CountLine(ReadText(whole.string() + ".err"));
    const bool same = threads.Ok && processes.Ok && ReadText(whole.string() + ".out") == ReadText(merged.string() + ".out") &&
                      count == CountLine(ReadText(merged.string() + ".err"));
    std::printf("%-16s %-11s %-40s%s | %8.3f %8.3f | %6.2f\n", puzzle.Name, engine, count.c_str(), same ? " " : "!",
                threads.Best, processes.Best, processes.Best / threads.Best);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    int parts = 8;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--parts" && i + 1 < argc) parts = std::max(1, std::atoi(argv[++i]));
        else names.push_back(arg);
    }
    if (std::system("command -v parallel >/dev/null 2>&1") != 0) {
        std::printf("GNU parallel not found (scripts/install-bench-deps.sh installs it)\n");
        return 0;
    }
    const fs::path folder = fs::temp_directory_path() / ("zentrix-parts-bench." + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::printf("%d parts under GNU parallel, one thread each, then --merge, against one run on %d threads;\n", parts,
                parts);
    std::printf("best of %d rounds in turns; ! marks a merge whose table or count is not the whole run's\n", rounds);
    std::printf("%-16s %-11s %-40s  | %8s %8s | %6s\n", "puzzle", "engine", "count", "threads", "parts", "ratio");
    for (const Puzzle& puzzle : kPuzzles) {
        if (!names.empty() && std::find(names.begin(), names.end(), puzzle.Name) == names.end()) continue;
        for (const char* engine : {"exhaustive", "incremental"}) Compare(puzzle, engine, parts, rounds, folder);
    }
    std::printf("(target: parts / threads <= 1.3 where the count takes a second or more)\n");
    fs::remove_all(folder);
    return 0;
}
