% Langford pairs of 11: puzzles/Langford11.prb. p[k] and q[k] are the cells of the two copies of k.
include "alldifferent.mzn";
array[1..11] of var 1..22: p;
array[1..11] of var 1..22: q;
constraint alldifferent(p ++ q);
constraint forall(k in 1..11)(q[k] = p[k] + k + 1);
solve satisfy;
output [show(p ++ q), "\n"];
