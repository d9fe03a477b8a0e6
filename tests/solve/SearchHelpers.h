#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/solve/SolveHelpers.h"

// Equations compiled by the session's compiler over the variables A..F, whole
// names, numbered 1..6 (Assignment slots 1..6) whatever the lines use: the
// first equation of the set names them all, so the lines are equations 2, 3, ...
struct TCompiledLines {
    TSolveBench bench;

    bool Compile(const std::vector<std::string>& lines) {
        bench.host.SetOption(TSolveOption::VarSingle, false);
        bench.host.SetOption(TSolveOption::RepeatBox, true);
        TSolveSession& s = *bench.session;
        s.ParseDigits("1");
        std::vector<std::string> all = {"A+B+C+D+E+F=0"};
        all.insert(all.end(), lines.begin(), lines.end());
        return s.CompileEquations(all, "1");
    }
    const TEquationSet& Set() const { return bench.session->EquationSet; }
    const PostfixList& List(int line) const { return Set().Lists[static_cast<std::size_t>(line) + 2]; }
    TOperandStack& Stack() { return bench.session->OperandStack; }
};

// A random expression over the given variables, fully parenthesized, with
// every operator and constants that wrap.
inline std::string RandomExpression(std::mt19937_64& random, int depth, const std::string& variables) {
    static const char* const kConstants[] = {"0", "1", "2", "3", "7", "10", "0x7FFFFFFFFFFFFFFF",
                                             "0x8000000000000000", "0xFFFFFFFFFFFFFFFF", "0x4000000000000000"};
    if (depth == 0 || random() % 4 == 0) {
        if (random() % 3 != 0) return std::string(1, variables[random() % variables.size()]);
        return kConstants[random() % std::size(kConstants)];
    }
    static const char* const kOperators[] = {"+", "-", "*", "/", "%", "**", "+", "-", "*"};
    const std::string left = RandomExpression(random, depth - 1, variables);
    if (random() % 9 == 0) return "(ABS(" + left + "))";
    const std::string right = RandomExpression(random, depth - 1, variables);
    return "(" + left + kOperators[random() % std::size(kOperators)] + right + ")";
}

inline std::string RandomEquation(std::mt19937_64& random, int depth, const std::string& variables) {
    static const char* const kRelations[] = {"=", "<", ">", "<>", "<=", ">="};
    return RandomExpression(random, depth, variables) + kRelations[random() % 6] +
           RandomExpression(random, depth - 1, variables);
}

// A random linear equation over the first positions (A, B, ...): coefficients
// that wrap, every relation.
inline std::string RandomLinear(std::mt19937_64& random, int positions) {
    static const char* const kCoefs[] = {"", "", "2*", "3*", "5*", "0x7FFFFFFFFFFFFFFF*", "0x4000000000000000*"};
    static const char* const kRelations[] = {"=", "=", "=", "<", ">", "<>", "<=", ">="};
    std::string left;
    std::string right;
    for (int r = 0; r < positions; ++r) {
        if (random() % 3 == 0) continue;
        std::string& side = random() % 2 == 0 ? left : right;
        side += (side.empty() ? "" : random() % 2 == 0 ? "+" : "-") + std::string(kCoefs[random() % std::size(kCoefs)]) +
                static_cast<char>('A' + r);
    }
    if (left.empty()) left = "0";
    right += (right.empty() ? "" : "+") + std::to_string(random() % 5);
    return left + kRelations[random() % std::size(kRelations)] + right;
}
