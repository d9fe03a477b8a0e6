#!/usr/bin/env python3
"""Runs two zentrix-solve binaries on the same problems and says where their
outputs differ: standard output, standard error (the run time masked) and the
exit status, for the examples and for random problems, over both engines,
every format, counts, plain and pruned runs, one thread and split runs, and
parts of counts; among the random problems some list their values several
times over.

    scripts/compare-solvers.py OLD_ZENTRIX_SOLVE NEW_ZENTRIX_SOLVE [--problems N] [--seed S]

Exits 1 when any run differs. A tool for changes that must not change
behaviour; the tests do not run it.
"""

import argparse
import os
import random
import re
import subprocess
import sys
import tempfile

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")
RUN_TIME = re.compile(r"Run time was +[0-9.]+ seconds|\"run_time_seconds\":[0-9.e+-]+")
COEFS = ["", "", "2*", "3*", "5*", "0x7FFFFFFFFFFFFFFF*", "0x4000000000000000*"]
OPERATORS = ["+", "-", "*", "/", "%", "**", "+", "-", "*"]
CONSTANTS = ["0", "1", "2", "3", "7", "10", "0x7FFFFFFFFFFFFFFF", "0x8000000000000000", "0xFFFFFFFFFFFFFFFF"]
RELATIONS = ["=", "<", ">", "<>", "<=", ">="]


def expression(rng, depth, variables):
    if depth == 0 or rng.random() < 0.25:
        if rng.random() < 0.66:
            return chr(ord("A") + rng.randrange(variables))
        return rng.choice(CONSTANTS)
    left = expression(rng, depth - 1, variables)
    if rng.random() < 0.11:
        return "(ABS(" + left + "))"
    return "(" + left + rng.choice(OPERATORS) + expression(rng, depth - 1, variables) + ")"


def linear(rng, variables):
    sides = [[], []]
    for r in range(variables):
        if rng.random() < 0.33:
            continue
        side = sides[rng.randrange(2)]
        term = rng.choice(COEFS) + chr(ord("A") + r)
        side.append(("+" if rng.random() < 0.5 else "-") + term if side else term)
    left = "".join(sides[0]) or "0"
    right = "".join(sides[1])
    right += ("+" if right else "") + str(rng.randrange(5))
    return left + rng.choice(["=", "=", "=", "<", ">", "<>", "<=", ">="]) + right


def random_problem(rng):
    variables = rng.randint(1, 5)
    values = [str(rng.randint(-4, 9)) for _ in range(rng.randint(variables, 8))]
    if rng.random() < 0.2:
        values.append(values[0])  # a value listed twice
    args = ["--values", ",".join(values), "--no-single"]
    for _ in range(rng.randint(1, 3)):
        equation = linear(rng, variables) if rng.random() < 0.5 else (
            expression(rng, 3, variables) + rng.choice(RELATIONS) + expression(rng, 2, variables))
        args += ["-e", equation]
    if rng.random() < 0.3:
        args.append("--repeat")
    if rng.random() < 0.3:
        args.append("--inexact")
    return args


def copies_problem(rng):
    """Values each listed several times: the search meets every solution on
    several paths. A third have one loose equation over many values, so a
    default run often stops at 100 distinct solutions with copies left."""
    wide = rng.random() < 0.33
    variables = rng.randint(4, 5) if wide else rng.randint(2, 5)
    distinct = rng.sample(range(-3, 9), rng.randint(5, 7) if wide else rng.randint(1, 7))
    values = [str(v) for v in distinct for _ in range(rng.randint(2, 4))]
    rng.shuffle(values)
    values = values[:14]
    while len(values) < variables:
        values.append(values[0])
    args = ["--values", ",".join(values), "--no-single"]
    if wide:
        terms = [chr(ord("A") + r) for r in range(variables)]
        rng.shuffle(terms)
        args += ["-e", "+".join(terms) + rng.choice(["<", ">", "<>", ">="]) + str(rng.randint(0, 4 * variables))]
    for _ in range(0 if wide else rng.randint(1, 2)):
        if rng.random() < 0.4:
            first, second = rng.sample(range(variables), 2)
            equation = chr(ord("A") + first) + rng.choice(["<", ">", "<>", "<="]) + chr(ord("A") + second)
        elif rng.random() < 0.7:
            equation = linear(rng, variables)
        else:
            equation = expression(rng, 2, variables) + rng.choice(RELATIONS) + expression(rng, 2, variables)
        args += ["-e", equation]
    if rng.random() < 0.4:
        args.append("--repeat")
    return args


def linear_system(rng):
    """Linear equations sharing their variables, made true by one assignment
    drawn first, now and then a "<>", "<=", a product or a wrapping
    coefficient: where the pruned search narrows with what they imply."""
    variables = rng.randint(4, 6)
    values = rng.choice([list(range(0, 8)), list(range(1, 10)), list(range(-3, 4)), [2, 3, 5, 7, 11, 13, 17]])
    repeat = rng.random() < 0.2
    pool = list(values)
    witness = []
    for _ in range(variables):
        value = rng.choice(pool)
        witness.append(value)
        if not repeat:
            pool.remove(value)
    lines = []
    for _ in range(rng.randint(2, 5)):
        first = rng.randrange(variables)
        terms = []
        total = 0
        for t in range(rng.randint(2, 4)):
            v = (first + t * rng.randint(1, 2)) % variables
            coef = rng.choice([1, 1, 1, 2, 3, -1])
            terms.append(("-" if coef < 0 else "+") + ("" if abs(coef) == 1 else f"{abs(coef)}*") + chr(ord("A") + v))
            total += coef * witness[v]
        left = "".join(terms).lstrip("+")
        if left.startswith("-"):
            left = "0" + left
        right = str(total) if total >= 0 else f"0-{-total}"
        kind = rng.randrange(10)
        if kind == 0:
            lines.append(left + "<>" + right)
        elif kind == 1:
            lines.append(left + "<=" + right)
        elif kind == 2:
            lines.append(rng.choice(["0x4000000000000000*", "0x1000000000000000*"]) + left + "=" + right)
        elif kind == 3:
            lines.append(chr(ord("A") + rng.randrange(variables)) + "*" + left + "=" + right)
        else:
            lines.append(left + "=" + right)
    field = ",".join(str(v) if v >= 0 else f"${v & 0xFFFFFFFF:08X}" for v in values)
    args = ["--values", field, "--no-single"]
    for line in lines:
        args += ["-e", line]
    if repeat:
        args.append("--repeat")
    return args


def problems(count, seed):
    for name in sorted(os.listdir(EXAMPLES)):
        if name.endswith(".prb"):
            yield [os.path.join(EXAMPLES, name)]
    yield ["--values", "0-9", "-e", "SEND+MORE=MONEY"]
    yield ["--values", "1-9", "-e", "A+B+C=15", "-e", "D+E+F=15", "-e", "A+D=10"]
    yield ["--values", "1-3", "-e", "A<B", "-e", "B<>"]  # a compile error
    yield ["--values", "", "-e", "A=1"]
    yield ["--values", "1-4,x", "-e", "A+B=5"]
    yield ["--values", "1,1,2,2,3", "--no-single", "-e", "A+B=C"]
    yield ["--values", "1,1,1,2,2,2,3,3,3", "--no-single", "-e", "A+B=C+D"]
    yield ["--values", "0,0,1,1,2,2,3,3,4,4", "--no-single", "-e", "A+B+C<9"]
    # Exactly 100 distinct solutions: with copies after the last of them
    # (the run ends at the limit), and with none after it (it does not).
    yield ["--values", "0,0,1,1,2,2,3,3,4,4,5,5,6,6,7,7,8,8,9,9", "--no-single", "-e", "A+B>=0"]
    yield ["--values", "1,1,1,2,2,2,3,3,3,4,4,4,5,5,5", "--no-single", "-e", "A+B>0", "-e", "C<5"]
    yield ["--values", "0,0,1,1,2,2,3,3,4,4,5,5,6,6,7,7,8,8,9,9", "--no-single", "-e", "A>=0", "-e", "B>=0"]
    yield ["--values", "0-9,0-9", "--no-single", "--repeat", "-e", "A+B>=0"]
    yield ["--values", "4,5,1,2,3,4,5,6,7,8,9,10,11", "--no-single", "-e", "A+B<18"]
    yield ["--values", "1,1,2,3,4,5,6,7,8,9,10,11,12", "--no-single", "-e", "A+B>9"]
    rng = random.Random(seed)
    for _ in range(count):
        yield random_problem(rng)
    for _ in range(count // 3):
        yield copies_problem(rng)
        yield linear_system(rng)


MODES = [
    [],
    ["--engine", "exhaustive"],
    ["--no-prune"],
    ["--engine", "exhaustive", "--no-prune"],
    ["--format", "json"],
    ["--format", "equations", "--engine", "exhaustive"],
    ["--count"],
    ["--count", "--engine", "exhaustive", "--format", "json"],
    ["--threads", "4", "--force-split"],
    ["--threads", "3", "--force-split", "--engine", "exhaustive", "--count"],
    ["--threads", "3", "--force-split", "--engine", "exhaustive"],
    ["--count", "--part", "2/3"],
    ["--count", "--part", "1/2", "--engine", "exhaustive", "--threads", "3", "--force-split"],
    ["--threads", "4", "--force-split", "--count"],
]


def run(binary, args, folder):
    csv = os.path.join(folder, "out.csv")
    if os.path.exists(csv):
        os.remove(csv)
    # A part writes its JSON alone (no --csv).
    extra = [] if "--part" in args else ["--csv", csv]
    done = subprocess.run([binary, "--quiet", "--threads", "1", *args, *extra],
                          capture_output=True, timeout=600)
    written = open(csv, "rb").read() if os.path.exists(csv) else None
    def masked(data):
        return RUN_TIME.sub("(time)", data.decode("utf-8", "replace"))
    return done.returncode, masked(done.stdout), masked(done.stderr), written


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--problems", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    options = parser.parse_args()
    differences = 0
    runs = 0
    # Parts of counts only where both builds know them.
    parts = all("--part" in subprocess.run([binary, "--help"], capture_output=True, text=True).stdout
                for binary in (options.old, options.new))
    modes = [mode for mode in MODES if parts or "--part" not in mode]
    with tempfile.TemporaryDirectory() as folder:
        for problem in problems(options.problems, options.seed):
            for mode in modes:
                args = problem + mode
                old = run(options.old, args, folder)
                new = run(options.new, args, folder)
                runs += 1
                old = (old[0], old[1], old[2].replace(options.old, "ZS"), old[3])
                new = (new[0], new[1], new[2].replace(options.new, "ZS"), new[3])
                if old != new:
                    differences += 1
                    print("differs:", " ".join(args))
                    for label, a, b in zip(("status", "stdout", "stderr", "csv"), old, new):
                        if a != b:
                            print(f"  {label}:\n    old {a!r:.400}\n    new {b!r:.400}")
    print(f"{runs} runs, {differences} differ")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
