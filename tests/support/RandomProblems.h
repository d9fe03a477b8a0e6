#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Small random problems over the variables A..D (whole names, so the
// hexadecimal constants stay constants) that reach every corner a search may
// treat on its own: linear sums and any other expression, every relation and
// operator, constants that wrap, division with the exact option on and off,
// values listed twice, negative and extreme values, repeats on and off, more
// than 100 solutions.
struct TRandomProblem {
    std::string Values;
    std::vector<std::string> Lines;
    bool Repeat = false;
    bool Exact = true;
};

namespace random_problems {

inline const char* Pick(std::mt19937_64& random, std::initializer_list<const char*> choices) {
    return choices.begin()[random() % choices.size()];
}

inline std::string Variable(std::mt19937_64& random, int variables) {
    return std::string(1, static_cast<char>('A' + random() % static_cast<std::uint64_t>(variables)));
}

inline std::string Expression(std::mt19937_64& random, int depth, int variables) {
    if (depth == 0 || random() % 4 == 0) {
        if (random() % 3 != 0) return Variable(random, variables);
        return Pick(random, {"0", "1", "2", "3", "7", "10", "0x7FFFFFFFFFFFFFFF", "0x8000000000000000",
                             "0xFFFFFFFFFFFFFFFF", "0x4000000000000000"});
    }
    const std::string left = Expression(random, depth - 1, variables);
    if (random() % 9 == 0) return "ABS(" + left + ")";
    const std::string right = Expression(random, depth - 1, variables);
    return "(" + left + Pick(random, {"+", "-", "*", "/", " MOD ", "**", "+", "-", "*"}) + right + ")";
}

// A sum of small multiples of the variables against a constant: what the
// search folds into coefficients and may solve for.
inline std::string LinearSum(std::mt19937_64& random, int variables) {
    std::string sum;
    const int terms = 1 + static_cast<int>(random() % 4);
    for (int t = 0; t < terms; ++t) {
        const int coef = static_cast<int>(random() % 7) - 3;
        sum += (t == 0 ? "" : "+") + std::string(coef < 0 ? "0-" : "") + std::to_string(coef < 0 ? -coef : coef) + "*" +
               Variable(random, variables);
    }
    return sum;
}

inline const char* Relation(std::mt19937_64& random) { return Pick(random, {"=", "<", ">", "<>", "<=", ">="}); }

}  // namespace random_problems

inline TRandomProblem RandomProblem(std::mt19937_64& random) {
    using namespace random_problems;
    TRandomProblem problem;
    problem.Values = Pick(random, {"0-4", "1-5", "1,1,2,3", "$FFFFFFFE-2", "0,2,4,6", "1-3,1", "3,3,3,1", "1-7",
                                   "$7FFFFFFF,$80000000,1,0,$FFFFFFFF", "$FFFFFFFD-$FFFFFFFF,5"});
    problem.Repeat = random() % 3 == 0;
    problem.Exact = random() % 2 == 0;
    const int variables = 1 + static_cast<int>(random() % 4);
    const int equations = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < equations; ++e) {
        if (random() % 2 == 0) {
            problem.Lines.push_back(LinearSum(random, variables) + Relation(random) +
                                    std::to_string(static_cast<int>(random() % 15) - 4));
        } else {
            problem.Lines.push_back(Expression(random, 2, variables) + Relation(random) + Expression(random, 1, variables));
        }
    }
    return problem;
}

// Problems of the families the search narrows for: sums of distinct values
// (A+B+C=12), positions tied by offsets (B=A+3), differences that must
// differ (A-B<>C-D, ABS(A-B)<>ABS(C-D)), and orders between sums, over up to
// six variables, with now and then a value listed twice or a constant that
// wraps.
inline TRandomProblem RandomNarrowingProblem(std::mt19937_64& random) {
    using namespace random_problems;
    TRandomProblem problem;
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
