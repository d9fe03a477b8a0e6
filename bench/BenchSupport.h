#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

// What the comparison programs share: the best of several timed runs, and
// the hand-written search they hold the engines against.

using BenchClock = std::chrono::steady_clock;

// Seconds one run takes.
inline double Seconds(const std::function<void()>& run) {
    const auto start = BenchClock::now();
    run();
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

// Best of several runs: the machine may be busy with other work.
inline double BestTime(int runs, const std::function<void()>& run) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) best = std::min(best, Seconds(run));
    return best;
}

inline std::vector<std::int64_t> Range(std::int64_t low, std::int64_t high) {
    std::vector<std::int64_t> values;
    for (std::int64_t v = low; v <= high; ++v) values.push_back(v);
    return values;
}

struct LoopCount {
    std::uint64_t Selections = 0;
    std::uint64_t Solutions = 0;
};

// Every ordered selection of k of the values, in lexicographic order
// (next_permutation, skipping the orders of the unused tail), each handed to
// test.
template <class Test>
LoopCount Permutations(std::vector<std::int64_t> values, std::size_t k, Test test) {
    LoopCount count;
    std::sort(values.begin(), values.end());
    do {
        ++count.Selections;
        if (test(values.data())) ++count.Solutions;
        std::reverse(values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    } while (std::next_permutation(values.begin(), values.end()));
    return count;
}
