// Time per selection of ComboSet::NextSelection against a plain loop that
// visits the same selections in the same order (std::next_permutation for
// the distinct kind, an odometer for the repeat kind), with their ratio.
// Build in Release to measure: combo_bench [rounds]

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <vector>

#include "combo/ComboSet.h"

namespace {

constexpr int kMaxItems = 16;

struct Run {
    std::int64_t selections = 0;
    std::int64_t checksum = 0;
};

// Every consumer reads the first and the fastest-moving position, so that no
// loop can skip work the other one does.
inline void Consume(Run& run, std::int64_t first, std::int64_t last) {
    ++run.selections;
    run.checksum += first * 31 + last;
    benchmark::DoNotOptimize(run.checksum);
}

Run StepComboSet(ComboSet& set, int n, int r, std::uint8_t kind) {
    Run run;
    set.Configure(static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(n), kind);
    while (set.NextSelection()) Consume(run, set.Choice[1], set.Choice[r]);
    return run;
}

// r-prefixes of the permutations of 1..n in lexicographic order: reversing the
// tail after each visit makes next_permutation move the prefix.
Run StepNextPermutation(int n, int r) {
    Run run;
    std::array<std::int64_t, kMaxItems> a{};
    std::iota(a.begin(), a.begin() + n, 1);
    do {
        Consume(run, a[0], a[r - 1]);
        std::reverse(a.begin() + r, a.begin() + n);
    } while (std::next_permutation(a.begin(), a.begin() + n));
    return run;
}

Run StepOdometer(int n, int r) {
    Run run;
    std::array<std::int64_t, kMaxItems> a{};
    std::fill(a.begin(), a.begin() + r, 1);
    for (;;) {
        Consume(run, a[0], a[r - 1]);
        int p = r - 1;
        while (p >= 0 && a[p] == n) a[p--] = 1;
        if (p < 0) break;
        ++a[p];
    }
    return run;
}

// Untimed: both loops must yield the very same sequence.
bool SameSequence(ComboSet& set, int n, int r, std::uint8_t kind, bool permutations) {
    std::vector<std::int64_t> fromSet;
    set.Configure(static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(n), kind);
    while (set.NextSelection()) fromSet.insert(fromSet.end(), &set.Choice[1], &set.Choice[r] + 1);

    std::vector<std::int64_t> fromLoop;
    std::array<std::int64_t, kMaxItems> a{};
    if (permutations) {
        std::iota(a.begin(), a.begin() + n, 1);
        do {
            fromLoop.insert(fromLoop.end(), a.begin(), a.begin() + r);
            std::reverse(a.begin() + r, a.begin() + n);
        } while (std::next_permutation(a.begin(), a.begin() + n));
    } else {
        std::fill(a.begin(), a.begin() + r, 1);
        for (;;) {
            fromLoop.insert(fromLoop.end(), a.begin(), a.begin() + r);
            int p = r - 1;
            while (p >= 0 && a[p] == n) a[p--] = 1;
            if (p < 0) break;
            ++a[p];
        }
    }
    return fromSet == fromLoop;
}

template <typename F>
double NanosPerSelection(F&& step, Run& run) {
    const auto start = std::chrono::steady_clock::now();
    run = step();
    const auto stop = std::chrono::steady_clock::now();
    const double nanos = std::chrono::duration<double, std::nano>(stop - start).count();
    return nanos / static_cast<double>(run.selections);
}

struct Case {
    const char* name;
    std::uint8_t kind;
    int n;
    int r;
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const Case cases[] = {
        {"kindOrderedDistinct N=10 R=8 ", kindOrderedDistinct, 10, 8},
        {"kindOrderedDistinct N=10 R=10", kindOrderedDistinct, 10, 10},
        {"kindOrderedRepeat   N=10 R=6 ", kindOrderedRepeat, 10, 6},
    };
    auto set = std::make_unique<ComboSet>();
    bool ok = true;

    std::printf("%-31s %12s %14s %14s %7s\n", "case", "selections", "ComboSet ns", "plain loop ns",
                "ratio");
    for (const Case& c : cases) {
        // Read through a volatile so that the plain loops see no constants
        // that ComboSet does not see either.
        volatile int nv = c.n;
        volatile int rv = c.r;
        const int n = nv;
        const int r = rv;
        const bool permutations = c.kind == kindOrderedDistinct;
        if (!SameSequence(*set, n, r, c.kind, permutations)) {
            std::printf("%s: the two loops yield different sequences\n", c.name);
            ok = false;
            continue;
        }
        // Best of several interleaved rounds: the least disturbed run of each.
        double bestSet = 1e300;
        double bestLoop = 1e300;
        Run runSet;
        Run runLoop;
        for (int round = 0; round < rounds; ++round) {
            bestSet = std::min(bestSet, NanosPerSelection(
                                            [&] { return StepComboSet(*set, n, r, c.kind); }, runSet));
            bestLoop = std::min(bestLoop, NanosPerSelection(
                                              [&] {
                                                  return permutations ? StepNextPermutation(n, r)
                                                                      : StepOdometer(n, r);
                                              },
                                              runLoop));
        }
        if (runSet.selections != runLoop.selections || runSet.checksum != runLoop.checksum) {
            std::printf("%s: the timed loops disagree\n", c.name);
            ok = false;
            continue;
        }
        std::printf("%-31s %12lld %14.2f %14.2f %7.2f\n", c.name,
                    static_cast<long long>(runSet.selections), bestSet, bestLoop,
                    bestSet / bestLoop);
    }
    return ok ? 0 : 1;
}
