% Twelve of 25 ones and 25 twos: puzzles/OnesAndTwos.prb, over the values
% themselves: at most 25 cells take each value.
array[1..12] of var 1..2: x;
constraint forall(v in 1..2)(sum(i in 1..12)(bool2int(x[i] = v)) <= 25);
constraint sum(x) = 18;
solve satisfy;
output [show(x), "\n"];
