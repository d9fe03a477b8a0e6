#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "problem/ProblemSetup.h"
#include "run/PartMerge.h"

// One part of a count, as `zentrix-solve --count --part K/N` writes it on
// standard output and `zentrix-solve --merge` reads it back: one JSON object
// on one line. Texts keep every byte: one that is not UTF-8 is written as
// {"bytes":"<hex>"}, so the merge prints what the whole run prints.
struct PartFile {
    // The problem as solved (title, values, equation lines, the three
    // options) and the engine, and their hash (see ProblemHash).
    ProblemSetup Problem;
    std::string Engine;
    std::string Hash;
    int Part = 0;
    int Parts = 0;
    // How the search was divided (see PartResult).
    int Depth = 0;
    std::uint64_t Subtrees = 0;
    std::uint64_t PartSubtrees = 0;
    // The messages the run showed before its summary.
    std::vector<std::string> Messages;
    // The table (the part's first 100 distinct solutions, rows in label
    // order), each solution's subtree, the distinct solutions, the run time.
    PartCount Count;
    // Whether the run went to its end; if not, what stopped it.
    bool Complete = false;
    std::string StoppedBy;
};

// 16 hexadecimal digits over everything the parts' results follow from: the
// title, the values text, the equation lines, the three options and the
// engine (whose walk is divided). Parts of one count share it.
std::string ProblemHash(const ProblemSetup& problem, std::string_view engine);

// What a part's run says last on standard error: "Part 3 of 8: 871 distinct
// solutions in 64 of 512 subtrees", with "at least" and "(stopped)" for a
// part that did not run to its end.
std::string PartLine(const PartFile& part);

// The part as one line of JSON, ended by a line feed.
std::string PartJsonText(const PartFile& part);

// Reads a part back; false, with what is wrong, when the text is not one.
bool ParsePartJson(std::string_view text, PartFile& part, std::string& error);
