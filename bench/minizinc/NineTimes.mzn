% ABCDE/FGHIJ=9 with exact division, the ten digits each once: puzzles/NineTimes.prb.
% An exact quotient of 9 is ABCDE = 9 * FGHIJ with FGHIJ not 0.
include "alldifferent.mzn";
var 0..9: A; var 0..9: B; var 0..9: C; var 0..9: D; var 0..9: E;
var 0..9: F; var 0..9: G; var 0..9: H; var 0..9: I; var 0..9: J;
constraint alldifferent([A, B, C, D, E, F, G, H, I, J]);
constraint 10000 * F + 1000 * G + 100 * H + 10 * I + J > 0;
constraint 10000 * A + 1000 * B + 100 * C + 10 * D + E = 9 * (10000 * F + 1000 * G + 100 * H + 10 * I + J);
solve satisfy;
output [show([A, B, C, D, E, F, G, H, I, J]), "\n"];
