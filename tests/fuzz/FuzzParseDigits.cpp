#include <memory>

#include "tests/fuzz/FuzzInput.h"
#include "fixtures/SilentObserver.h"
#include "run/SolveSession.h"

// The values text through the parser: any text must parse without reading or
// writing outside the value table, and never store more than 50 values.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SilentHost host;
    static auto session = std::make_unique<SolveSession>(host);
    session->ParseDigits(AsText(data, size));
    if (session->DigitCount < 0 || session->DigitCount > kMaxValues) __builtin_trap();
    return 0;
}
