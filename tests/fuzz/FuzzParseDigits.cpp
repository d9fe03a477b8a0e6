#include "lang/CandidateValues.h"
#include "tests/fuzz/FuzzInput.h"

// The values text through the parser: any text must parse without reading or
// writing outside the value table, and never store more than 50 values.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CandidateValues values;
    Diagnostics messages;
    ParseValues(AsText(data, size), values, messages);
    if (values.Count < 0 || values.Count > kMaxValues) __builtin_trap();
    return 0;
}
