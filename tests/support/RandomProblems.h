#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Random equations and problems for the tests that hold two ways of solving
// against each other. Variables are whole names A, B, ... (the hexadecimal
// constants stay constants), so a problem is compiled with single-letter
// variables off.

namespace random_problems {

inline const char* Pick(std::mt19937_64& random, std::initializer_list<const char*> choices) {
    return choices.begin()[random() % choices.size()];
}

// One of the first `variables` letters.
inline std::string Variable(std::mt19937_64& random, int variables) {
    return std::string(1, static_cast<char>('A' + random() % static_cast<std::uint64_t>(variables)));
}

inline const char* Relation(std::mt19937_64& random) { return Pick(random, {"=", "<", ">", "<>", "<=", ">="}); }

}  // namespace random_problems

// A random expression over the first `variables` letters, fully
// parenthesized, with every operator, absolute values and constants that wrap.
inline std::string RandomExpression(std::mt19937_64& random, int depth, int variables) {
    using namespace random_problems;
    if (depth == 0 || random() % 4 == 0) {
        if (random() % 3 != 0) return Variable(random, variables);
        return Pick(random, {"0", "1", "2", "3", "7", "10", "0x7FFFFFFFFFFFFFFF", "0x8000000000000000",
                             "0xFFFFFFFFFFFFFFFF", "0x4000000000000000"});
    }
    const std::string left = RandomExpression(random, depth - 1, variables);
    if (random() % 9 == 0) return "(ABS(" + left + "))";
    const std::string right = RandomExpression(random, depth - 1, variables);
    return "(" + left + Pick(random, {"+", "-", "*", "/", "%", "**", "+", "-", "*"}) + right + ")";
}

// Two random expressions, the right one shallower, under any relation. The
// right side is drawn first: the order the tests' cases were made in.
inline std::string RandomEquation(std::mt19937_64& random, int depth, int variables) {
    const std::string right = RandomExpression(random, depth - 1, variables);
    const char* relation = random_problems::Relation(random);
    return RandomExpression(random, depth, variables) + relation + right;
}

// A random linear equation over the first variables (A, B, ...): coefficients
// that wrap, terms on both sides, every relation.
inline std::string RandomLinear(std::mt19937_64& random, int variables) {
    static const char* const kCoefs[] = {"", "", "2*", "3*", "5*", "0x7FFFFFFFFFFFFFFF*", "0x4000000000000000*"};
    static const char* const kRelations[] = {"=", "=", "=", "<", ">", "<>", "<=", ">="};
    std::string left;
    std::string right;
    for (int r = 0; r < variables; ++r) {
        if (random() % 3 == 0) continue;
        std::string& side = random() % 2 == 0 ? left : right;
        const char* coef = kCoefs[random() % std::size(kCoefs)];
        if (!side.empty()) side += random() % 2 == 0 ? "+" : "-";
        side += coef + std::string(1, static_cast<char>('A' + r));
    }
    if (left.empty()) left = "0";
    right += (right.empty() ? "" : "+") + std::to_string(random() % 5);
    return left + kRelations[random() % std::size(kRelations)] + right;
}

// A small random problem: values (listed twice at times, small, and now and
// then extreme), variables A.. at positions 1.., repeats on or off, exact
// division on or off, one to three equations, each linear or any expression.
struct RandomProblem {
    // The values field (for whole solve runs); empty when Items hold values
    // no field can give (64-bit ones, for a search given its items straight).
    std::string Values;
    std::vector<std::int64_t> Items;  // the candidate values, item 1 first
    int Variables = 0;                // the first letters: A, B, ...
    bool Repeat = false;
    bool Exact = true;
    std::vector<std::string> Lines;
};

namespace random_problems {

inline std::string FieldValue(std::int64_t value) {
    if (value >= 0) return std::to_string(value);
    char text[16];
    std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(static_cast<std::uint32_t>(value)));
    return text;
}

// The values field that reads as items of 32 bits: each value in decimal, a
// negative one as its two's complement ($FFFFFFFD is -3), a run of
// consecutive values as a range.
inline std::string ValuesField(const std::vector<std::int64_t>& items) {
    std::string field;
    for (std::size_t i = 0; i < items.size();) {
        std::size_t last = i;
        while (last + 1 < items.size() && items[last] < INT32_MAX && items[last + 1] == items[last] + 1) ++last;
        if (!field.empty()) field += ',';
        field += FieldValue(items[i]);
        if (last > i) field += '-' + FieldValue(items[last]);
        i = last + 1;
    }
    return field;
}

}  // namespace random_problems

// How large a random problem may be and where its values come from.
struct RandomProblemRange {
    int MaxValues = 6;
    int MaxVariables = 5;
    // The extreme values: 64-bit ones for a search given its values straight,
    // else 32-bit ones, which a values field can hold.
    bool WideValues = true;
    // Without repeats, more variables than values may be asked for (a
    // problem the compiler refuses); else never more than the values give.
    bool TooFewValues = false;
};

// Problems for whole solve runs, whose values go through the values field;
// the compiler refuses a few of them.
inline constexpr RandomProblemRange kFieldProblems{
    .MaxValues = 7, .MaxVariables = 4, .WideValues = false, .TooFewValues = true};

inline RandomProblem DrawRandomProblem(std::mt19937_64& random, const RandomProblemRange& range = {}) {
    static const std::int64_t kWide[] = {INT64_MAX, INT64_MIN, std::int64_t{1} << 62, -(std::int64_t{1} << 40)};
    static const std::int64_t kField[] = {INT32_MAX, INT32_MIN, std::int64_t{1} << 30, -(std::int64_t{1} << 20)};
    const std::int64_t* extremes = range.WideValues ? kWide : kField;
    RandomProblem problem;
    const int n = 1 + static_cast<int>(random() % static_cast<std::uint64_t>(range.MaxValues));
    for (int i = 0; i < n; ++i)
        problem.Items.push_back(random() % 8 == 0 ? extremes[random() % std::size(kWide)]
                                                   : static_cast<std::int64_t>(random() % 7) - 3);
    problem.Repeat = random() % 2 == 0;
    const int most = problem.Repeat || range.TooFewValues ? range.MaxVariables : std::min(n, range.MaxVariables);
    problem.Variables = 1 + static_cast<int>(random() % static_cast<std::uint64_t>(most));
    problem.Exact = random() % 2 == 0;
    const int equations = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < equations; ++e)
        problem.Lines.push_back(random() % 2 == 0 ? RandomLinear(random, problem.Variables)
                                                  : RandomEquation(random, 2, problem.Variables));
    if (!range.WideValues) problem.Values = random_problems::ValuesField(problem.Items);
    return problem;
}

// Problems of the families the search narrows for: sums of distinct values
// (A+B+C=12), positions tied by offsets (B=A+3), differences that must
// differ (A-B<>C-D, ABS(A-B)<>ABS(C-D)), and orders between sums, over up to
// six variables, with now and then a value listed twice or a constant that
// wraps.
inline RandomProblem RandomNarrowingProblem(std::mt19937_64& random) {
    using namespace random_problems;
    RandomProblem problem;
    problem.Values = Pick(random, {"1-6", "1-7", "0-6", "1-5,3", "2,3,5,7,11,13", "$FFFFFFFD-3", "1-4,1,2"});
    problem.Repeat = random() % 5 == 0;
    problem.Exact = random() % 2 == 0;
    const int variables = 3 + static_cast<int>(random() % 4);
    const auto var = [&](int i) { return std::string(1, static_cast<char>('A' + i)); };
    const auto any = [&] { return Variable(random, variables); };
    const int equations = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < equations; ++e) {
        std::string line;
        switch (random() % 6) {
            case 0: {  // a sum of distinct values
                const int first = static_cast<int>(random() % static_cast<std::uint64_t>(variables));
                const int terms = 2 + static_cast<int>(random() % 3);
                for (int t = 0; t < terms; ++t) line += (t == 0 ? "" : "+") + var((first + t) % variables);
                line += Pick(random, {"=", "=", "<=", ">"}) + std::to_string(3 + static_cast<int>(random() % 14));
                break;
            }
            case 1:  // an offset
                line = any() + "=" + any() + "+" + std::to_string(1 + static_cast<int>(random() % 4));
                break;
            case 2:  // differences that differ
                line = any() + "-" + any() + "<>" + any() + "-" + any();
                break;
            case 3:
                line = "ABS(" + any() + "-" + any() + ")<>ABS(" + any() + "-" + any() + ")";
                break;
            case 4:  // weighted sums, one of them wrapping now and then
                line = std::string(random() % 6 == 0 ? "0x4000000000000000*" : "3*") + any() + "+2*" + any() + "-" + any() +
                       Relation(random) + std::to_string(static_cast<int>(random() % 15) - 2);
                break;
            default:  // sums against sums
                line = any() + "+" + any() + Relation(random) + any() + "+" + any();
                break;
        }
        problem.Lines.push_back(line);
    }
    return problem;
}
