/*
 * Words the closing line of a count and sets up the counter for a run, deciding once whether equal
 * candidate values make it necessary to tell solutions apart by path.
 */
#include "run/SolutionCounter.h"

#include <algorithm>

#include "lang/Messages.h"

std::string CountLine(const CountResult& result) {
    const std::string count = std::to_string(result.Distinct);
    // A stopped count is a lower bound, so it gets no verdict on uniqueness.
    if (result.Stopped) return std::string(kMsgDistinctSolutions) + std::string(kMsgAtLeast) + count +
                               std::string(kMsgCountStopped);
    const std::string_view verdict = result.Distinct == 0   ? kMsgCountNone
                                     : result.Distinct == 1 ? kMsgCountUnique
                                                            : kMsgCountNotUnique;
    return std::string(kMsgDistinctSolutions) + count + std::string(verdict);
}

void SolutionCounter::Start(int variables, const CandidateValues& values) {
    started_ = true;
    distinct_ = 0;
    variables_ = std::min(variables, kMaxValues);
    const int count = std::clamp(values.Count, 0, kMaxValues);
    valuesDistinct_ = true;
    // Slots count from 1. The first equal pair ends both loops: for 3, 5, 3 that is d = 3, e = 1.
    // With no value or one, the flag stays true.
    for (int d = 2; d <= count && valuesDistinct_; ++d)
        for (int e = 1; e < d && valuesDistinct_; ++e)
            valuesDistinct_ = values.Values[static_cast<std::size_t>(d)] != values.Values[static_cast<std::size_t>(e)];
}
