/*
 * Runs a postfix list over value ranges instead of values to learn whether a step can wrap, and
 * words the notice for it.
 */
#include "core/WrapAnalysis.h"

#include "core/IntervalSteps.h"

namespace {

constexpr std::size_t kLongestQuotedText = 60;

}  // namespace

bool MayWrap(const PostfixList& list, const TValueSpan& span) {
    TRangeStack stack{};
    int depth = 0;
    for (const TOpObj obj : list) {
        TRangeStep step = TRangeStep::Inside;
        if (obj.Kind == okVariable || obj.Kind == okConstant) {
            // The evaluator's own limits: past them it stops.
            if (depth == kOperandSlots) return false;
            // The unsigned cast turns a negative position into a huge one, so one comparison
            // rejects both ends.
            if (obj.Kind == okVariable && static_cast<std::uint64_t>(obj.Value) >= kMaxValues) return false;
            stack[static_cast<std::size_t>(++depth)] =
                obj.Kind == okConstant ? TWideRange{obj.Value, obj.Value} : TWideRange{span.Low, span.High};
        } else {
            // A relation has no arithmetic: a clean list ends there.
            step = obj.Kind == okOperator ? RangeOperatorStep(obj.Op, stack, depth, false) : TRangeStep::Outside;
        }
        if (step == TRangeStep::Wraps) return true;
        // Outside ends the walk with no wrap found, since earlier steps all stayed inside.
        if (step != TRangeStep::Inside) return false;
    }
    return false;
}

std::string WrapNotice(int equation, std::string_view text) {
    // A text of 60 bytes is shown whole; one of 61 loses its last byte and gains the dots.
    std::string shown(text.substr(0, kLongestQuotedText));
    if (text.size() > kLongestQuotedText) shown += "...";
    return "Equation " + std::to_string(equation) + " (" + shown +
           ") may wrap around: a value can leave the signed 64-bit range.";
}
