/*
 * Replays each compiled list over the span from the smallest to the largest candidate value, and
 * words a notice for each list whose run ends at a step that wraps.
 */
#include "analysis/WrapAnalysis.h"

#include <algorithm>

#include "analysis/IntervalSteps.h"

namespace {

constexpr std::size_t kLongestQuotedText = 60;

}  // namespace

bool MayWrap(const PostfixList& list, const ValueSpan& span) {
    RangeStack stack{};
    int depth = 0;
    // Each variable gets the whole span, whichever it is, so the values of different variables are
    // not tied to each other.
    const RangeRun run = RunOverRanges(list, false, stack, depth, [&span](std::int64_t, WideRange& range) {
        range = {span.Low, span.High};
        return true;
    });
    // A relation has no arithmetic: a clean list ends there.
    return run.End == RangeRun::Ending::Step && run.Step == RangeStep::Wraps;
}

std::string WrapNotice(int equation, std::string_view text) {
    std::string shown(text.substr(0, kLongestQuotedText));
    if (text.size() > kLongestQuotedText) shown += "...";
    return "Equation " + std::to_string(equation) + " (" + shown +
           ") may wrap around: a value can leave the signed 64-bit range.";
}

std::vector<std::string> WrapNotices(const CompiledEquations& compiled, const CandidateValues& values) {
    std::vector<std::string> notices;
    if (values.Count <= 0) return notices;
    // Candidates start at index 1. The check above keeps an empty range from being dereferenced
    // here.
    const auto first = values.Values.begin() + 1;
    const auto [low, high] = std::minmax_element(first, first + values.Count);
    const ValueSpan span{*low, *high};
    const EquationSet& equations = compiled.Equations;
    for (int k = 1; k <= equations.EquationCount; ++k) {
        // Lists is indexed from 1 and Lines from 0, hence k and k - 1.
        if (MayWrap(equations.Lists[static_cast<std::size_t>(k)], span))
            notices.push_back(WrapNotice(k, compiled.Lines[static_cast<std::size_t>(k - 1)]));
    }
    return notices;
}
