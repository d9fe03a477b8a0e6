#pragma once

#include <string>
#include <vector>

// zentrix-solve --merge: the parts of a count (see PartFile.h) put together
// as the count of the whole problem.
struct MergeRequest {
    std::vector<std::string> Files;
    std::string Format = "csv";
    std::string CsvFile;
    bool Quiet = false;
};

// Reads every part file and checks that they make one whole count: each of
// one problem with the same options and engine, divided the same way, run to
// its end, and every part there (one given twice counts once). Then prints
// what a --count run of the whole problem prints: its messages, the summary
// (the run time the parts' added up) and the count line on standard error,
// the table in the format asked for on standard output, and the --csv file;
// status 0. Otherwise each file that is missing, unreadable, not a part, or
// does not belong is named on standard error, and the status is 2.
int MergeParts(const MergeRequest& request);
