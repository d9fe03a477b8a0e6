% SATURN+URANUS+NEPTUNE+PLUTO=PLANETS, each letter a different digit: puzzles/Planets.prb.
include "alldifferent.mzn";
var 0..9: S; var 0..9: A; var 0..9: T; var 0..9: U; var 0..9: R;
var 0..9: N; var 0..9: E; var 0..9: P; var 0..9: L; var 0..9: O;
constraint alldifferent([S, A, T, U, R, N, E, P, L, O]);
constraint (100000 * S + 10000 * A + 1000 * T + 100 * U + 10 * R + N)
         + (100000 * U + 10000 * R + 1000 * A + 100 * N + 10 * U + S)
         + (1000000 * N + 100000 * E + 10000 * P + 1000 * T + 100 * U + 10 * N + E)
         + (10000 * P + 1000 * L + 100 * U + 10 * T + O)
         = 1000000 * P + 100000 * L + 10000 * A + 1000 * N + 100 * E + 10 * T + S;
solve satisfy;
output [show([S, A, T, U, R, N, E, P, L, O]), "\n"];
