// Problems at and just past every table size: each gets its defined outcome,
// quickly, with nothing read or written outside a table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/Evaluator.h"
#include "lang/CandidateValues.h"
#include "problem/ProblemDocument.h"
#include "tests/support/SolveBench.h"
#include "tests/support/TextFixtures.h"

namespace {

// "V1", "V2", ... as one equation each: Vk=1.
std::vector<std::string> OneEquationPerVariable(int count) {
    std::vector<std::string> lines;
    for (int k = 1; k <= count; ++k) lines.push_back("V" + std::to_string(k) + "=1");
    return lines;
}

}  // namespace

// Too many values are no failure: ParseValues still returns true, keeps the first 50 and reports
// the rest by message. Values are read from index 1, so the last one sits at 50; counting from
// -2147483648 that is -2147483648+49=-2147483599.
TEST(Limits, CandidateValuesStopAtFifty) {
    struct Case {
        const char* text;
        int messages;
        std::int64_t first;
        std::int64_t last;
    };
    const Case cases[] = {
        {"1-50", 0, 1, 50},
        {"1-51", 1, 1, 50},
        // The whole 32-bit range: stops at 50 values without walking four billion.
        {"$80000000-2147483647", 1, INT64_C(-2147483648), INT64_C(-2147483599)},
        {"0-2147483647,5", 2, 0, 49},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CandidateValues values;
        Diagnostics messages;
        EXPECT_TRUE(ParseValues(c.text, values, messages));
        EXPECT_EQ(values.Count, 50);
        EXPECT_EQ(messages.Size(), static_cast<std::size_t>(c.messages));
        EXPECT_EQ(values.Values[1], c.first);
        EXPECT_EQ(values.Values[50], c.last);
    }
}

TEST(Limits, FiftyEquationsCompileAndTheFiftyFirstIsRefused) {
    SolveBench bench({.single = false, .repeat = true});
    EXPECT_TRUE(bench.Compile(OneEquationPerVariable(50), nullptr, "1-2"));
    EXPECT_EQ(bench.Equations().Equations.EquationCount, 50);

    // The refusal gives two messages, the limit itself and the line that went past it, here the
    // fifty-first.
    EXPECT_FALSE(bench.Compile(OneEquationPerVariable(51), nullptr, "1-2"));
    EXPECT_EQ(bench.host.Messages(), (std::vector<std::string>{"No more than 50 equations can be defined",
                                                               "Error reported in equation V51=1"}));
}

// Repeats must be allowed, since every variable has to take the value 1. With two values, fifty
// variables have 2^50 assignments, far too many to try one by one, so the exhaustive engine gets a
// single value.
TEST(Limits, FiftyVariablesWithRepeatsSolveAndFiftyOneAreRefused) {
    for (Engine engine : {Engine::Exhaustive, Engine::Incremental}) {
        SolveBench bench({.single = false, .repeat = true});
        // Fifty variables in one equation each; the incremental engine walks
        // them level by level, the exhaustive one over a single value.
        const std::string values = engine == Engine::Exhaustive ? "1" : "1-2";
        const RunResult& run = bench.Solve(engine, values, OneEquationPerVariable(50));
        EXPECT_EQ(run.Table.Rows(), 50);
        ASSERT_EQ(bench.Solutions().size(), 1u);
        // Solutions and rows count from 0 here, so 49 is the last of the fifty rows.
        EXPECT_EQ(run.Table.Value(0, 49), 1);

        // Drops the calls recorded by the successful solve, so the count below belongs to the
        // refused problem alone.
        bench.host.ClearCalls();
        bench.Solve(engine, values, OneEquationPerVariable(51));
        EXPECT_EQ(bench.host.CountOf("SetSolvingState"), 0) << "no run may start";
    }

    // All 51 names stand in one equation, because 51 separate equations would already fail on the
    // equation limit.
    SolveBench bench({.single = false, .repeat = true});
    std::string sum = "V1";
    for (int k = 2; k <= 51; ++k) sum += "+V" + std::to_string(k);
    EXPECT_FALSE(bench.Compile({sum + "=51"}, nullptr, "1"));
    EXPECT_EQ(bench.host.Messages(), std::vector<std::string>{"Number of variables (51) exceeds the maximum of 50"});
}

// nested(3) is A=1+(1+(1)): A and three ones wait before the first addition, four operands in all.
// So nested(49) needs exactly the 50 allowed, and nested(51) needs 52.
TEST(Limits, OperandsPendingPastFiftyAreRefused) {
    // Each "1+(" leaves one operand waiting for the group that follows.
    auto nested = [](int depth) { return "A=" + Repeat("1+(", depth - 1) + "1" + Repeat(")", depth - 1); };
    SolveBench bench;
    EXPECT_TRUE(bench.Compile({nested(49)}, nullptr, "0-9"));
    ValueArray assignment{};
    // Slot 1 belongs to A, the only variable, just as Lists[1] is the first equation. The 49
    // nested ones add up to 49.
    assignment[1] = 49;
    OperandStack stack;
    EXPECT_TRUE(EvaluateEquation(bench.Equations().Equations.Lists[1], assignment, true, stack));

    for (int depth : {51, 200}) {
        EXPECT_FALSE(bench.Compile({nested(depth)}, nullptr, "0-9"));
        EXPECT_EQ(bench.host.Messages(), (std::vector<std::string>{"More than 50 operands pending at once",
                                                                   "Error reported in equation " + nested(depth)}));
    }

    // Plain nesting keeps few operands pending, however deep.
    EXPECT_TRUE(bench.Compile({"A=" + Repeat("(", 500) + "7" + Repeat(")", 500)}, nullptr, "0-9"));
}

TEST(Limits, HundredThousandCharacterLine) {
    SolveBench bench({.repeat = true});
    // A=1+1+...+1 with 50,000 ones: long, but shallow.
    const std::string line = "A=" + Repeat("1+", 49'999) + "1";
    // Two characters for "A=", 99,998 for the repeated "1+" and one for the last digit.
    ASSERT_EQ(line.size(), 100'001u);
    // The neighbours 49999 and 50001 are offered too, so a sum that lost or gained a single 1
    // would give a different solution.
    bench.Solve(Engine::Incremental, "49999-50001", {line});
    ASSERT_EQ(bench.Solutions().size(), 1u);
    EXPECT_EQ(bench.Solutions().front(), "A=50000");

    // And a 100,000-character variable name with single letters off.
    bench.host.SetOption(SolveOption::SingleLetterVariables, false);
    // With single letters on, the run of Qs would be read as a number of 100,000 digits instead of
    // one name.
    EXPECT_TRUE(bench.Compile({Repeat("Q", 100'000) + "=1"}, nullptr, "1"));
    EXPECT_EQ(bench.Equations().Variables.Count(), 1);
}

TEST(Limits, TenMegabyteProblemFile) {
    const auto folder = std::filesystem::temp_directory_path() / "zentrix-limits-test";
    std::filesystem::create_directories(folder);
    const auto path = folder / "big.prb";
    const std::string longLine = Repeat("0123456789", 100'000);  // 1 MB
    {
        // The inner block closes the stream, so everything is on disk before the size is checked.
        // Truncating replaces a file left by a run that stopped at an ASSERT before the folder was
        // removed.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // The literals are split after the section bytes because a hex escape takes in every hex
        // digit that follows: \x02 would swallow the D and e of Description.
        out << "\x01" "Title\r\nBig\r\n\x02" "Description\r\n";
        for (int i = 0; i < 9; ++i) out << longLine << "\r\n";
        out << "\x03" "Numbers\r\n1-3\r\n\x04" "Equations\r\nA+B=C\r\n";
    }
    ASSERT_EQ(std::filesystem::file_size(path), 9'000'079u);
    const ReadResult result = ReadProblemFile(path);
    EXPECT_EQ(result.Outcome, ReadOutcome::Complete);
    EXPECT_TRUE(result.Messages.Empty());
    const std::vector<std::string_view> lines(result.Setup.DescriptionLines.begin(),
                                              result.Setup.DescriptionLines.end());
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[8], longLine);
    EXPECT_EQ(result.Setup.ValuesText, "1-3");
    std::filesystem::remove_all(folder);
}
