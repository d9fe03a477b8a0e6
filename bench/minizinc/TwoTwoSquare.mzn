% TWO * TWO = SQUARE, different letters different digits: puzzles/TwoTwoSquare.prb.
include "alldifferent.mzn";
var 0..9: T; var 0..9: W; var 0..9: O; var 0..9: S; var 0..9: Q;
var 0..9: U; var 0..9: A; var 0..9: R; var 0..9: E;
constraint alldifferent([T, W, O, S, Q, U, A, R, E]);
constraint (100 * T + 10 * W + O) * (100 * T + 10 * W + O) =
           100000 * S + 10000 * Q + 1000 * U + 100 * A + 10 * R + E;
solve satisfy;
output [show([T, W, O, S, Q, U, A, R, E]), "\n"];
