% A dollar in coins, several kinds in the same number allowed: puzzles/CoinsDollar.prb
% and puzzles/CoinsStaged.prb.
var 0..49: N; var 0..49: D; var 0..49: Q; var 0..49: H; var 0..49: S;
constraint 5 * N + 10 * D + 25 * Q + 50 * H + 100 * S = 100;
solve satisfy;
output [show([N, D, Q, H, S]), "\n"];
