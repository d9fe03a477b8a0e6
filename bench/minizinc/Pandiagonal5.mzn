% Pandiagonal magic squares of 5: the problem of puzzles/Pandiagonal5.prb.
include "alldifferent.mzn";
array[0..4, 0..4] of var 1..25: x;   % rows A-E, F-J, K-O, P-T, U-Y
constraint alldifferent(x);
constraint forall(r in 0..4)(sum(c in 0..4)(x[r, c]) = 65);
constraint forall(c in 0..4)(sum(r in 0..4)(x[r, c]) = 65);
constraint forall(k in 0..4)(sum(r in 0..4)(x[r, (r + k) mod 5]) = 65);
constraint forall(k in 0..4)(sum(r in 0..4)(x[r, (k - r + 5) mod 5]) = 65);
solve satisfy;
output [show(x), "\n"];
