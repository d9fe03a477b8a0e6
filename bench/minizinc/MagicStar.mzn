% Magic star of 12: puzzles/MagicStar.prb. A-F the tips, G-L the inner corners.
include "alldifferent.mzn";
var 1..12: A; var 1..12: B; var 1..12: C; var 1..12: D; var 1..12: E; var 1..12: F;
var 1..12: G; var 1..12: H; var 1..12: I; var 1..12: J; var 1..12: K; var 1..12: L;
constraint alldifferent([A, B, C, D, E, F, G, H, I, J, K, L]);
constraint A + G + H + C = 26 /\ B + H + I + D = 26 /\ C + I + J + E = 26;
constraint D + J + K + F = 26 /\ E + K + L + A = 26 /\ F + L + G + B = 26;
constraint A < B /\ A < C /\ A < D /\ A < E /\ A < F /\ B < F;
solve satisfy;
output [show([A, B, C, D, E, F, G, H, I, J, K, L]), "\n"];
