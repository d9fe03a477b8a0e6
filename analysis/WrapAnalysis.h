#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lang/CandidateValues.h"
#include "lang/Compiler.h"
#include "lang/Postfix.h"

// The candidate values as the wrap analysis sees them: every variable may
// take any value from Low to High.
struct ValueSpan {
    std::int64_t Low = 0;
    std::int64_t High = 0;
};

// Whether some assignment of values from span to the list's variables may
// take a step of the list outside the signed 64-bit range, where the
// evaluator wraps around without a word. Worked out once over intervals,
// exactly (128-bit) as long as every step so far stayed inside the range, so
// the intervals are the wrapped values too. False only when proven: a range
// the analysis cannot bound, such as a power too large to compute, counts as
// wrapping. A constant subexpression (2**64, a folded product) wraps like
// any other step. Steps after which the evaluator always stops (a division by
// the constant 0, an operator short of operands) are not followed.
bool MayWrap(const PostfixList& list, const ValueSpan& span);

// The postfix window's line for equation number `equation` (1-based) whose
// text as typed is `text`; a long text is cut short.
std::string WrapNotice(int equation, std::string_view text);

// The postfix window's notices under the listing: one line for each compiled
// equation that may wrap around for some assignment of the values; none
// without values, as nothing can run then.
std::vector<std::string> WrapNotices(const CompiledEquations& compiled, const CandidateValues& values);
