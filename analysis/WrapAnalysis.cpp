#include "analysis/WrapAnalysis.h"

#include "analysis/IntervalSteps.h"

namespace {

constexpr std::size_t kLongestQuotedText = 60;

}  // namespace

bool MayWrap(const PostfixList& list, const ValueSpan& span) {
    RangeStack stack{};
    int depth = 0;
    for (const OpObj obj : list) {
        RangeStep step = RangeStep::Inside;
        if (obj.Kind == okVariable || obj.Kind == okConstant) {
            // The evaluator's own limits: past them it stops.
            if (depth == kOperandSlots) return false;
            if (obj.Kind == okVariable && static_cast<std::uint64_t>(obj.Value) >= kMaxValues) return false;
            stack[static_cast<std::size_t>(++depth)] =
                obj.Kind == okConstant ? WideRange{obj.Value, obj.Value} : WideRange{span.Low, span.High};
        } else {
            // A relation has no arithmetic: a clean list ends there.
            step = obj.Kind == okOperator ? RangeOperatorStep(obj.Op, stack, depth, false) : RangeStep::Outside;
        }
        if (step == RangeStep::Wraps) return true;
        if (step != RangeStep::Inside) return false;
    }
    return false;
}

std::string WrapNotice(int equation, std::string_view text) {
    std::string shown(text.substr(0, kLongestQuotedText));
    if (text.size() > kLongestQuotedText) shown += "...";
    return "Equation " + std::to_string(equation) + " (" + shown +
           ") may wrap around: a value can leave the signed 64-bit range.";
}
