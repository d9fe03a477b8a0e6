// zentrix-solve: solves a Zentrix problem without the window, on the same
// core, and prints the solution table as the CSV export would write it.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/CliObserver.h"
#include "cli/CommandOutput.h"
#include "cli/MergeCommand.h"
#include "cli/PartFile.h"
#include "cli/SolutionFormats.h"
#include "lang/LeadingZeros.h"
#include "problem/ProblemDocument.h"
#include "problem/SolutionExport.h"
#include "run/Solve.h"

namespace {

// Exit statuses.
constexpr int kExitRun = 0;
constexpr int kExitProblemRefused = 1;  // the values or the equations stopped the command
constexpr int kExitUsage = 2;           // bad options, unreadable or malformed files
constexpr int kExitInterrupted = 130;

// Heads the message of a failed write of the table, as a file name heads the CSV file's.
const std::string kStandardOutput = "standard output: ";

int DefaultThreads() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

struct Command {
    std::string File;
    std::optional<std::string> ValuesText;
    std::vector<std::string> Equations;
    std::optional<bool> SingleLetterVariables;
    std::optional<bool> RepeatsAllowed;
    std::optional<bool> ExactDivision;
    std::string Engine = "incremental";
    std::string CsvFile;
    bool Quiet = false;
    bool NoLeadingZeros = false;
    std::string Format = "csv";
    bool Count = false;
    bool NoPrune = false;
    int Threads = DefaultThreads();
    bool ForceSplit = false;
    std::optional<PartRequest> Part;   // --part K/N
    std::vector<std::string> MergeFiles;  // --merge
};

// The most parts a count may be divided into.
constexpr int kMostParts = 100000;

// "K/N" with 1 <= K <= N <= kMostParts.
std::optional<PartRequest> ReadPart(const std::string& text) {
    const auto slash = text.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == text.size()) return std::nullopt;
    const auto number = [](const std::string& digits) {
        if (digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
        return std::stoi(digits);
    };
    const int part = number(text.substr(0, slash));
    const int parts = number(text.substr(slash + 1));
    if (part < 1 || parts < part || parts > kMostParts) return std::nullopt;
    return PartRequest{part, parts};
}

const CLI::Validator kPartName(
    [](const std::string& text) {
        return ReadPart(text) ? std::string()
                              : "a part is K/N, K from 1 to N, N at most " + std::to_string(kMostParts);
    },
    "K/N");

// An on/off pair of flags; value stays empty when neither is given. Each
// flag takes an optional true/false value (--repeat=no is --no-repeat,
// --no-repeat=false is --repeat); any other value is a usage error.
struct Switch {
    CLI::Option* On;
    CLI::Option* Off;
    std::optional<bool>* Value;
};

Switch AddSwitch(CLI::App& app, const std::string& on, const std::string& off, std::optional<bool>& value,
                  const std::string& onHelp, const std::string& offHelp) {
    return {app.add_flag(on, onHelp), app.add_flag(off, offHelp), &value};
}

// Giving both flags of a pair is a usage error. Checked after parsing, not
// with CLI11's excludes(), so the help keeps one line per flag.
void ReadSwitches(const std::vector<Switch>& switches) {
    for (const Switch& s : switches) {
        if (s.On->count() > 0 && s.Off->count() > 0)
            throw CLI::ValidationError(s.On->get_name() + " and " + s.Off->get_name() + " exclude each other");
        // as<bool>() reads the last value given and refuses one that is not true or false.
        if (s.On->count() > 0) *s.Value = s.On->as<bool>();
        if (s.Off->count() > 0) *s.Value = !s.Off->as<bool>();
    }
}

// An empty name would read as no file at all and be passed over in silence.
const CLI::Validator kFileName(
    [](const std::string& name) { return name.empty() ? std::string("the file name is empty") : std::string(); },
    "");

// The equations editor never gives a line that holds a line break; such a
// text would make names that a line break splits.
const CLI::Validator kOneLine(
    [](const std::string& line) {
        return line.find_first_of("\r\n") == std::string::npos
                   ? std::string()
                   : std::string("an equation holds no line break (give each line its own -e)");
    },
    "");

std::vector<Switch> AddOptions(CLI::App& app, Command& command) {
    app.add_option("file", command.File, "Problem file (.prb); without one a new problem's defaults apply")
        ->check(kFileName);
    app.add_option("--values", command.ValuesText, "Candidate values, as typed in the values field (e.g. 0-9)");
    // One line per -e, as grep -e takes its patterns, so a problem file may
    // follow an equation.
    app.add_option("-e,--equation", command.Equations,
                   "An equation line (repeatable; replaces the file's equations)")
        ->allow_extra_args(false)
        ->check(kOneLine);
    std::vector<Switch> switches = {
        AddSwitch(app, "--single", "--no-single", command.SingleLetterVariables,
                  "Variables are single letters (ABC is a 3-digit number)", "Variables are whole names"),
        AddSwitch(app, "--repeat", "--no-repeat", command.RepeatsAllowed, "Several variables may have the same value",
                  "Every variable takes its own entry of the values"),
        AddSwitch(app, "--exact", "--inexact", command.ExactDivision, "Divisions must leave no remainder",
                  "Divisions truncate toward zero"),
    };
    app.add_option("--engine", command.Engine, "Search engine: exhaustive or incremental (default)")
        ->check(CLI::IsMember({"exhaustive", "incremental"}));
    app.add_flag("--no-leading-zeros", command.NoLeadingZeros,
                 "No word starts with 0 (adds X<>0 for the first letter of each word)");
    app.add_option("--format", command.Format,
                   "Output: csv (default), equations (each solution as its equations, one a line) or json")
        ->check(CLI::IsMember({"csv", "equations", "json"}));
    app.add_option("--csv", command.CsvFile, "Also write the solutions to this CSV file")->check(kFileName);
    app.add_flag("--quiet", command.Quiet, "No progress display");
    app.add_flag("--count", command.Count,
                 "Run on past 100 solutions and end with the number of distinct solutions");
    app.add_flag("--no-prune", command.NoPrune,
                 "Test every selection instead of leaving out the branches that cannot hold a solution (same "
                 "results, slower)");
    app.add_option("--threads", command.Threads, "Threads a run may use (default: every core)")
        ->check(CLI::Range(1, 1024));
    app.add_option_function<std::string>(
           "--part", [&command](const std::string& text) { command.Part = ReadPart(text); },
           "With --count: count only the K-th of N parts of the search and write the part as JSON, for --merge")
        ->check(kPartName);
    app.add_option("--merge", command.MergeFiles,
                   "Put the parts of a count (the JSON of each --part run) together and print the whole count")
        ->expected(1, -1)
        ->check(kFileName);
    // For tests: small runs are split too, so every problem can show that a
    // split run prints what one thread prints.
    app.add_flag("--force-split", command.ForceSplit)->group("");
    app.set_version_flag("--version", std::string("zentrix-solve ") + ZENTRIX_VERSION, "Show the version and exit");
    return switches;
}

// The title a problem without a Title line is solved and exported under.
const std::string kNewTitle = "New";

// Reads the file, if any, into problem; false (with the messages shown) when
// it cannot be used. The picture line is only checked for its file: nothing
// here shows a picture.
bool LoadProblem(const Command& command, CliObserver& observer, ProblemSetup& problem) {
    if (command.File.empty()) return true;
    ReadResult read = ReadProblemFile(command.File);
    for (const std::string& message : read.Messages) observer.ShowMessage(message);
    switch (read.Outcome) {
        case ReadOutcome::Complete: break;
        case ReadOutcome::FormatError: return false;  // its message is already shown
        case ReadOutcome::ConversionError:
        case ReadOutcome::OpenError:
            observer.ShowMessage(command.File + ": " + read.ErrorText);
            return false;
    }
    problem = std::move(read.Setup);
    return true;
}

// What goes with --part and --merge: a part runs a count and writes its own
// JSON; a merge takes part files and the output options alone.
void CheckPartOptions(const CLI::App& app, const Command& command) {
    if (command.Part && !command.Count) throw CLI::ValidationError("--part needs --count");
    if (command.Part && (app.count("--format") > 0 || app.count("--csv") > 0))
        throw CLI::ValidationError("--part writes the part as JSON; --format and --csv go with --merge");
    if (command.MergeFiles.empty()) return;
    for (const char* other : {"file", "--values", "--equation", "--single", "--no-single", "--repeat", "--no-repeat",
                              "--exact", "--inexact", "--engine", "--no-leading-zeros", "--count", "--no-prune",
                              "--threads", "--force-split", "--part"})
        if (app.count(other) > 0)
            throw CLI::ValidationError(std::string("--merge takes part files, --format, --csv and --quiet, not ") + other);
}

void ApplyOptions(const Command& command, ProblemSetup& problem) {
    if (command.ValuesText) problem.ValuesText = *command.ValuesText;
    if (!command.Equations.empty()) problem.EquationLines = command.Equations;
    problem.SingleLetterVariables = command.SingleLetterVariables.value_or(problem.SingleLetterVariables);
    problem.RepeatsAllowed = command.RepeatsAllowed.value_or(problem.RepeatsAllowed);
    problem.ExactDivision = command.ExactDivision.value_or(problem.ExactDivision);
    if (command.NoLeadingZeros)
        for (const std::string& line : LeadingZeroLines(problem.EquationLines, problem.SingleLetterVariables))
            problem.EquationLines.Append(line);
}

// How the command ended, as its status and its output both say it.
struct Ending {
    bool Interrupted = false;
    std::optional<CountResult> Count;  // with --count
};

// The solutions in the format asked for.
std::string OutputText(const Command& command, const ProblemSetup& problem, const RunResult& run,
                       const Ending& ending) {
    RunSummary summary;
    summary.Seconds = run.RunSeconds;
    if (ending.Interrupted)
        summary.StoppedBy = "interrupt";
    else if (run.Outcome == RunOutcome::Limit)
        summary.StoppedBy = "solution limit";
    summary.Count = ending.Count;
    return OutputText(command.Format, problem, run.Table, summary);
}

// A part's end: its JSON on standard output, and on standard error after
// its summary a line on the part instead of the count's.
int FinishPart(const Command& command, const ProblemSetup& problem, const RunResult& run, CliObserver& observer,
               BrokenPipeGuard& brokenPipes) {
    PartFile part;
    part.Problem = problem;
    part.Engine = command.Engine;
    part.Hash = ProblemHash(problem, command.Engine);
    part.Part = run.Part.Request.Part;
    part.Parts = run.Part.Request.Parts;
    part.Depth = run.Part.Depth;
    part.Subtrees = run.Part.Subtrees;
    part.PartSubtrees = run.Part.PartSubtrees;
    part.Messages = observer.Shown();
    part.Count = {run.Table, run.Part.SolutionSubtrees, run.Count.Distinct, run.RunSeconds};
    const bool interrupted = run.Outcome == RunOutcome::Interrupted;
    part.Complete = run.Outcome == RunOutcome::Exhausted;
    if (!part.Complete) part.StoppedBy = interrupted ? "interrupt" : "stop";
    observer.ShowMessage(PartLine(part));
    brokenPipes.Restore();
    std::string error;
    if (!WriteStandardOutput(PartJsonText(part), error)) {
        observer.ShowMessage(kStandardOutput + error);
        return interrupted ? kExitInterrupted : kExitUsage;
    }
    return interrupted ? kExitInterrupted : kExitRun;
}

// The problem the command solves: its file, if any, with the command's own
// values, equations and options over it. False (with the message shown) when
// it cannot be used or its CSV file may not be written there.
bool PrepareProblem(const Command& command, CliObserver& observer, ProblemSetup& problem) {
    if (!LoadProblem(command, observer, problem)) return false;
    std::string refusal;
    if (!command.CsvFile.empty() && !CheckExportTarget(command.CsvFile, command.File, refusal)) {
        observer.ShowMessage(command.CsvFile + ": " + refusal);
        return false;
    }
    ApplyOptions(command, problem);
    observer.SetOption(SolveOption::SingleLetterVariables, problem.SingleLetterVariables);
    observer.SetOption(SolveOption::RepeatsAllowed, problem.RepeatsAllowed);
    observer.SetOption(SolveOption::ExactDivision, problem.ExactDivision);
    if (!problem.Title) problem.Title = kNewTitle;
    return true;
}

SolveRequest BuildRequest(const Command& command, const ProblemSetup& problem) {
    SolveRequest request;
    request.ValuesText = problem.ValuesText;
    request.Lines = problem.EquationLines;
    request.Engine = command.Engine == "exhaustive" ? SolveEngine::Exhaustive : SolveEngine::Incremental;
    request.Count = command.Count;
    request.Part = command.Part;
    request.Search.Prune = !command.NoPrune;
    request.Search.Threads = command.Threads;
    request.Search.ForceSplit = command.ForceSplit;
    return request;
}

// A whole run's end: the CSV file, the count line and the table.
int FinishTable(const Command& command, const ProblemSetup& problem, const RunResult& run, CliObserver& observer,
                BrokenPipeGuard& brokenPipes, const struct sigaction& startingInterrupt) {
    bool failed = false;
    std::string error;
    // The file before the table, so a reader of the table that stops early
    // cannot keep it from being written.
    if (!command.CsvFile.empty() &&
        !WriteCsvFile(command.CsvFile, run.Table, *problem.Title, startingInterrupt, error)) {
        observer.ShowMessage(command.CsvFile + ": " + error);
        failed = true;
    }
    // Before the table, so a reader of the table that stops early cannot keep
    // it from being said; standard error still ends with it.
    if (command.Count) observer.ShowMessage(CountLine(run.Count));
    // One answer for an interrupted command: an interrupt that cut the run
    // short shows in the status and in every output alike; one that comes
    // after the run ended (while the CSV file is written, say) changes
    // nothing of what the run found, and the command ends as it would have.
    // One that comes while the table is written ends the command at once, as
    // it would any other.
    sigaction(SIGINT, &startingInterrupt, nullptr);
    Ending ending;
    ending.Interrupted = run.Outcome == RunOutcome::Interrupted;
    if (command.Count) ending.Count = run.Count;
    brokenPipes.Restore();
    if (!WriteStandardOutput(OutputText(command, problem, run, ending), error)) {
        observer.ShowMessage(kStandardOutput + error);
        failed = true;
    }
    return ending.Interrupted ? kExitInterrupted : failed ? kExitUsage : kExitRun;
}

int Solve(const Command& command) {
    BrokenPipeGuard brokenPipes;
    CliObserver observer(stderr, !command.Quiet && isatty(STDERR_FILENO) == 1);
    ProblemSetup problem;
    if (!PrepareProblem(command, observer, problem)) return kExitUsage;
    RunSignals signals;
    struct sigaction startingInterrupt {};
    sigaction(SIGINT, nullptr, &startingInterrupt);
    InstallInterruptHandler(signals);
    const RunResult run = SolveCommand(BuildRequest(command, problem), signals, observer);
    observer.ClearProgress();
    if (run.Outcome == RunOutcome::OutOfMemory) return kExitUsage;  // it said so
    if (!run.Started) return run.Outcome == RunOutcome::Interrupted ? kExitInterrupted : kExitProblemRefused;
    if (command.Part) {
        sigaction(SIGINT, &startingInterrupt, nullptr);
        return FinishPart(command, problem, run, observer, brokenPipes);
    }
    return FinishTable(command, problem, run, observer, brokenPipes, startingInterrupt);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("Solves a Zentrix problem and prints its solution table as CSV lines.", "zentrix-solve");
    Command command;
    const std::vector<Switch> switches = AddOptions(app, command);
    try {
        app.parse(argc, argv);
        ReadSwitches(switches);
        CheckPartOptions(app, command);
    } catch (const CLI::ParseError& error) {
        std::ostringstream out;  // the help or the version, written below so a failure is seen
        const int status = app.exit(error, out, std::cerr) == 0 ? kExitRun : kExitUsage;
        std::string writeError;
        if (!WriteStandardOutput(out.str(), writeError)) {
            std::cerr << kStandardOutput << writeError << '\n';
            return kExitUsage;
        }
        return status;
    }
    // A run answers memory it cannot have itself (see SolveCommand); this is
    // for what comes before and after it, the problem file's read say.
    try {
        if (!command.MergeFiles.empty())
            return MergeParts({command.MergeFiles, command.Format, command.CsvFile, command.Quiet});
        return Solve(command);
    } catch (const std::bad_alloc&) {
        std::fputs("Not enough memory to go on.\n", stderr);
        return kExitUsage;
    }
}
