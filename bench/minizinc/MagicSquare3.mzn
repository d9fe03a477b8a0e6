% Magic square of 3 over 1 to 15 with sums of 24: puzzles/MagicSquare3.prb.
include "alldifferent.mzn";
var 1..15: A; var 1..15: B; var 1..15: C;
var 1..15: D; var 1..15: E; var 1..15: F;
var 1..15: G; var 1..15: H; var 1..15: I;
constraint alldifferent([A, B, C, D, E, F, G, H, I]);
constraint A + B + C = 24 /\ D + E + F = 24 /\ G + H + I = 24;
constraint A + D + G = 24 /\ B + E + H = 24 /\ C + F + I = 24;
constraint A + E + I = 24 /\ C + E + G = 24;
constraint A < C /\ A < G /\ A < I /\ C < G;
solve satisfy;
output [show([A, B, C, D, E, F, G, H, I]), "\n"];
