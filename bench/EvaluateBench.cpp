// Cost of one EvaluateEquation call on the compiled SEND+MORE=MONEY
// (single-letter variables), fed a stream of distinct assignments as the
// exhaustive search would.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "analysis/Evaluator.h"
#include "lang/CandidateValues.h"
#include "lang/Compiler.h"

namespace {

// Random orderings of 0..9 for S E N D M O R Y, one in 4096 the solution.
std::vector<ValueArray> AssignmentStream() {
    std::mt19937 random(12345);
    std::vector<ValueArray> stream(4096);
    std::array<std::int64_t, 10> digits{};
    std::iota(digits.begin(), digits.end(), 0);
    for (auto& a : stream) {
        a = ValueArray{};
        std::shuffle(digits.begin(), digits.end(), random);
        std::copy(digits.begin(), digits.begin() + 8, a.begin() + 1);
    }
    stream[100] = ValueArray{0, 9, 5, 6, 7, 1, 0, 8, 2};
    return stream;
}

void BM_EvaluateSendMoreMoney(benchmark::State& state) {
    CandidateValues values;
    Diagnostics messages;
    ParseValues("0-9", values, messages);
    const Compilation compiled = Compile({"SEND+MORE=MONEY"}, CompileOptions{}, "", values);
    if (compiled.Outcome != CompileOutcome::Compiled) {
        state.SkipWithError("compile failed");
        return;
    }
    const PostfixList& list = compiled.Equations.Equations.Lists[1];
    OperandStack stack;
    const std::vector<ValueArray> stream = AssignmentStream();
    std::size_t i = 0;
    std::int64_t holds = 0;
    for (auto _ : state) {
        holds += EvaluateEquation(list, stream[i], false, stack) ? 1 : 0;
        i = (i + 1) & (stream.size() - 1);
    }
    benchmark::DoNotOptimize(holds);
    state.counters["tokens"] = static_cast<double>(list.Size());
    state.counters["holds"] = static_cast<double>(holds);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateSendMoreMoney);

}  // namespace

BENCHMARK_MAIN();
