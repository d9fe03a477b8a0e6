% Magic square of 4 with fixed corners: the problem of puzzles/MagicSquare4.prb.
include "alldifferent.mzn";
array[1..4, 1..4] of var 1..16: x;   % rows A-D, E-H, I-L, M-P
constraint alldifferent(x);
constraint x[1, 1] = 1 /\ x[4, 4] = 16;
constraint forall(r in 1..4)(sum(c in 1..4)(x[r, c]) = 34);
constraint forall(c in 1..4)(sum(r in 1..4)(x[r, c]) = 34);
constraint sum(i in 1..4)(x[i, i]) = 34 /\ sum(i in 1..4)(x[i, 5 - i]) = 34;
constraint x[1, 2] < x[2, 1];        % B < E
solve satisfy;
output [show(x), "\n"];
