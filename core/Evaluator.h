#pragma once

#include <array>
#include <cstdint>

#include "Postfix.h"
#include "ValueArray.h"

inline constexpr int kOperandSlots = 50;

// The fixed operand stack, slots 1..50; slot 0 is never used.
struct TOperandStack {
    std::array<TOpObj, kOperandSlots + 1> Slots{};
    std::int32_t StackTop = 0;
};

// Whether the compiled equation holds for the assignment (variable number ->
// value, slot 0 unread). Wraps on overflow; division or remainder by zero, and
// an inexact division when exactDivision, make it false. Allocates nothing.
bool EvaluateEquation(const PostfixList& list, const ValueArray& assignment, bool exactDivision, TOperandStack& stack);
