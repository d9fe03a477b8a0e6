#pragma once

#include <array>
#include <cstdint>

#include "lang/Postfix.h"
#include "lang/ValueArray.h"

// The fixed operand stack, slots 1..50; slot 0 is never used.
struct OperandStack {
    std::array<OpObj, kOperandSlots + 1> Slots{};
    std::int32_t StackTop = 0;
};

// Whether the compiled equation holds for the assignment (variable number ->
// value, slot 0 unread). Wraps on overflow; division or remainder by zero, and
// an inexact division when exactDivision, make it false; "**" is an integer
// power (0 to a negative power is false, like a division by zero). A list the
// compiler would refuse (an operator short of operands, more than 50 pending
// operands, a variable beyond slot 50) is false, read and written inside the
// tables. Allocates nothing.
bool EvaluateEquation(const PostfixList& list, const ValueArray& assignment, bool exactDivision, OperandStack& stack);
