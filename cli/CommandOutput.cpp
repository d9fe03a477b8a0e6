/*
 * Turns a finished run's table into text and writes it to the --csv file or to standard output.
 * Both CSV routes start from SolutionsCsvText, and only the text for standard output loses the
 * carriage returns at its line ends. A write that fails returns false with the reason in error.
 */
#include "cli/CommandOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/SignalHold.h"
#include "problem/AtomicFile.h"
#include "problem/SolutionExport.h"

namespace {

SolutionColumns ColumnsOf(const SolutionTable& table) { return {table.Labels(), table.Values(), table.Solutions()}; }

// The CSV export's lines, each ended by a line feed instead of CR LF.
std::string TableText(const SolutionTable& table, const std::string& title) {
    const std::string csv = SolutionsCsvText(ColumnsOf(table), title);
    std::string text;
    text.reserve(csv.size());
    for (std::size_t i = 0; i < csv.size(); ++i) {
        // "a\r\nb" gives "a\nb"; a carriage return with no line feed after it is kept.
        if (csv[i] == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') continue;
        text += csv[i];
    }
    return text;
}

}  // namespace

std::string OutputText(std::string_view format, const ProblemSetup& problem, const SolutionTable& table,
                       const RunSummary& summary) {
    if (format == "equations") return EquationsText(table, problem.EquationLines, problem.SingleLetterVariables);
    if (format == "json") return JsonText(problem, table, summary);
    return TableText(table, problem.Title.value_or(std::string()));
}

bool WriteCsvFile(const std::string& path, const SolutionTable& table, const std::string& title,
                  const struct sigaction& startingInterrupt, std::string& error) {
    SignalHold hold;
    AtomicFile file(path);
    if (!file.Stage(SolutionsCsvText(ColumnsOf(table), title), error)) return false;
    // Release has to come first: it puts back the handling the hold found, which would otherwise
    // replace startingInterrupt. Both come before Commit, so signals are answered during the
    // write.
    if (file.WritesToStream()) {
        hold.Release();
        sigaction(SIGINT, &startingInterrupt, nullptr);
    }
    return file.Commit(error);
}

bool WriteStandardOutput(std::string_view text, std::string& error) {
    // Cleared so that an older errno is not reported; if it is still zero after a failure, EIO is
    // used.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (std::fflush(stdout) == 0 && written && std::ferror(stdout) == 0) return true;
    error = std::strerror(errno != 0 ? errno : EIO);
    return false;
}

BrokenPipeGuard::BrokenPipeGuard() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // Nothing undoes this at the end of the object: SIGPIPE stays ignored until Restore is called.
    sigaction(SIGPIPE, &ignore, &previous_);
}

void BrokenPipeGuard::Restore() { sigaction(SIGPIPE, &previous_, nullptr); }
