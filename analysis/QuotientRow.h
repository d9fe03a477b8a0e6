#pragma once

#include "analysis/LinearForm.h"
#include "analysis/PreparedEquation.h"

// The linear equation an exact division implies. Where divisions must leave
// no remainder, L / R = M holds only where R divides L with quotient M:
// L = M * R + 0, and the wrapped quotient keeps that modulo 2^64 (the most
// negative value over -1 too). With R or M a constant the product is a ring
// expression, so  L - M * R  is a linear sum that is 0 modulo 2^64 wherever
// the equation holds. It says nothing of a zero divisor: where R is 0 the row
// may hold, and the equation's own test refuses it.
//
// Only for a run whose exact-division option is on from start to end: with
// the option off the quotient is truncated and the row need not hold.
//
// False (no row) where the equation is not of that form: a division inside a
// sum or under another operator (A/4+B=C), both sides with steps (A/2=B/3),
// a divisor and a quotient that both read variables (A/B=C), a relation
// other than "=".
bool QuotientRowOf(const PreparedEquation& equation, LinearSum& row);
