% Every magic square of 4: puzzles/MagicSquare4All.prb. Rows A-D, E-H, I-L, M-P.
include "alldifferent.mzn";
array[1..4, 1..4] of var 1..16: x;
constraint alldifferent(x);
constraint forall(r in 1..4)(sum(c in 1..4)(x[r, c]) = 34);
constraint forall(c in 1..4)(sum(r in 1..4)(x[r, c]) = 34);
constraint sum(i in 1..4)(x[i, i]) = 34 /\ sum(i in 1..4)(x[i, 5 - i]) = 34;
solve satisfy;
output [show(x), "\n"];
