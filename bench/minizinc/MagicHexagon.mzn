% Magic hexagon of order 3: puzzles/MagicHexagon.prb. Rows A-C, D-G, H-L, M-P, Q-S.
include "alldifferent.mzn";
var 1..19: A; var 1..19: B; var 1..19: C; var 1..19: D; var 1..19: E; var 1..19: F; var 1..19: G;
var 1..19: H; var 1..19: I; var 1..19: J; var 1..19: K; var 1..19: L; var 1..19: M; var 1..19: N;
var 1..19: O; var 1..19: P; var 1..19: Q; var 1..19: R; var 1..19: S;
constraint alldifferent([A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S]);
constraint A + B + C = 38 /\ D + E + F + G = 38 /\ H + I + J + K + L = 38 /\ M + N + O + P = 38 /\ Q + R + S = 38;
constraint A + D + H = 38 /\ B + E + I + M = 38 /\ C + F + J + N + Q = 38 /\ G + K + O + R = 38 /\ L + P + S = 38;
constraint C + G + L = 38 /\ B + F + K + P = 38 /\ A + E + J + O + S = 38 /\ D + I + N + R = 38 /\ H + M + Q = 38;
solve satisfy;
output [show([A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S]), "\n"];
