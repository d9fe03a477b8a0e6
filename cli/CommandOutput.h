#pragma once

#include <signal.h>

#include <string>
#include <string_view>

#include "cli/SolutionFormats.h"
#include "problem/ProblemSetup.h"
#include "run/SolutionTable.h"

// What zentrix-solve writes once a run (or a merge of parts) has its table:
// the solutions in the format asked for, the --csv file, standard output.

// The solutions as format ("csv", "equations" or "json") writes them: CSV
// lines as the export writes them, each ended by a line feed; the
// solutions as their equations; one JSON object.
std::string OutputText(std::string_view format, const ProblemSetup& problem, const SolutionTable& table,
                       const RunSummary& summary);

// Writes the --csv file with the signals that stop or end the command held,
// so that the file is left as it was or written whole, with no temporary
// file beside it. Bytes sent into a stream (a pipe, a FIFO, a device) leave
// nothing half made, and a reader that stalls must not make the command
// deaf: there the signals are answered as while the table is written, Ctrl-C
// with its starting handling.
bool WriteCsvFile(const std::string& path, const SolutionTable& table, const std::string& title,
                  const struct sigaction& startingInterrupt, std::string& error);

// Writes text to standard output and flushes it; false, with the reason,
// when any of it could not be written (a full disk, a closed stream).
bool WriteStandardOutput(std::string_view text, std::string& error);

// Until the --csv file is written, a reader of standard error that has gone
// away must not end the command: SIGPIPE is ignored and such writes just
// fail. The table, printed last, gets the signal's previous handling back,
// so "| head" ends the command there as it ends any other.
class BrokenPipeGuard {
public:
    BrokenPipeGuard();
    BrokenPipeGuard(const BrokenPipeGuard&) = delete;
    BrokenPipeGuard& operator=(const BrokenPipeGuard&) = delete;
    void Restore();

private:
    struct sigaction previous_ {};
};
