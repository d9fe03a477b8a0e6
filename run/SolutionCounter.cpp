#include "run/SolutionCounter.h"

#include <algorithm>

#include "lang/Messages.h"
#include "run/SolveSession.h"

std::string CountLine(const CountResult& result) {
    const std::string count = std::to_string(result.Distinct);
    if (result.Stopped) return std::string(kMsgDistinctSolutions) + std::string(kMsgAtLeast) + count +
                               std::string(kMsgCountStopped);
    const std::string_view verdict = result.Distinct == 0   ? kMsgCountNone
                                     : result.Distinct == 1 ? kMsgCountUnique
                                                            : kMsgCountNotUnique;
    return std::string(kMsgDistinctSolutions) + count + std::string(verdict);
}

void SolutionCounter::Start(const SolveSession& session) {
    started_ = true;
    distinct_ = 0;
    variables_ = std::min(session.VariableTable.Count(), kMaxValues);
    const int digits = std::clamp(session.DigitCount, 0, kMaxValues);
    valuesDistinct_ = true;
    for (int d = 2; d <= digits && valuesDistinct_; ++d)
        for (int e = 1; e < d && valuesDistinct_; ++e)
            valuesDistinct_ =
                session.Digits[static_cast<std::size_t>(d)] != session.Digits[static_cast<std::size_t>(e)];
}
