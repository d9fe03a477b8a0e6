#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Tokens.h"

inline constexpr int kMaxEquations = 50;

// One compiled equation in postfix order: token texts (for the listing only)
// beside their objects (what evaluation reads), kept as parallel arrays so the
// hot loop touches no text.
class PostfixList {
public:
    std::vector<std::string> Texts;
    std::vector<TOpObj> Ops;

    void Clear() { Texts.clear(); Ops.clear(); }
    void Append(std::string text, const TOpObj& obj) { Texts.push_back(std::move(text)); Ops.push_back(obj); }
    std::size_t Size() const { return Ops.size(); }
};

// The compiled equations: slots 1..EquationCount are live.
struct TEquationSet {
    std::int32_t EquationCount = 0;
    std::array<PostfixList, kMaxEquations + 1> Lists;
};
