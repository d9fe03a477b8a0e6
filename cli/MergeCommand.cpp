/*
 * Puts the part files of a count together and prints the result as one count. MergeParts reads the
 * files, checks that they belong together, picks one complete run for each part and only then
 * prints, so a set that is refused leaves standard output and the --csv file untouched. The checks
 * build on each other: ChooseParts indexes by part number and relies on ParsePartJson and
 * AllBelong having run before it. The chosen runs are pointers into the vector of parts read,
 * which must stay unchanged until PrintMerged returns.
 */
#include "cli/MergeCommand.h"

#include <signal.h>

#include <cstdint>
#include <utility>

#include "cli/CliObserver.h"
#include "cli/CommandOutput.h"
#include "cli/PartFile.h"
#include "problem/FileBytes.h"
#include "problem/SolutionExport.h"
#include "run/PartMerge.h"
#include "run/RunControl.h"
#include "run/SolutionCounter.h"

namespace {

constexpr int kExitRun = 0;
constexpr int kExitUsage = 2;

// A part holds at most 100 solutions of at most 50 values: far below this.
constexpr std::uintmax_t kMaxPartFileBytes = 16ULL * 1024 * 1024;

const std::string kStandardOutput = "standard output: ";

struct GivenPart {
    std::string File;
    PartFile Part;
};

// Every file read as a part; false when one cannot be (each said so).
bool ReadParts(const std::vector<std::string>& files, CliObserver& observer, std::vector<GivenPart>& parts) {
    bool read = true;
    for (const std::string& file : files) {
        std::string bytes;
        std::string error;
        GivenPart given{file, {}};
        // The parse runs only when the read succeeded, and the one that fails leaves its reason in
        // error. A bad file does not end the loop, so the files after it are still read and
        // reported on.
        if (!ReadFileBytes(file, kMaxPartFileBytes, bytes, error) || !ParsePartJson(bytes, given.Part, error)) {
            observer.ShowMessage(file + ": " + error);
            read = false;
        } else if (ProblemHash(given.Part.Problem, given.Part.Engine) != given.Part.Hash) {
            // The hash is computed again from the problem as read, so AllBelong can compare the
            // stored hashes alone instead of the title, values, lines and options one by one.
            observer.ShowMessage(file + ": its problem does not match its hash (the file was changed)");
            read = false;
        } else {
            parts.push_back(std::move(given));
        }
    }
    return read;
}

// Whether each part is one of the first's count: the same problem, options
// and engine, and the search divided the same way.
bool AllBelong(const std::vector<GivenPart>& parts, CliObserver& observer) {
    bool belong = true;
    const GivenPart& first = parts.front();
    for (const GivenPart& given : parts) {
        const PartFile& a = first.Part;
        const PartFile& b = given.Part;
        std::string why;
        // The tests stop at the first difference, so a file gets one message at most. The first
        // part is also compared with itself, which finds nothing.
        if (b.Hash != a.Hash)
            why = "a part of another problem, other options or the other engine (hash " + b.Hash + ", not " + a.Hash +
                  " as in " + first.File + ")";
        else if (b.Parts != a.Parts)
            why = "one of " + std::to_string(b.Parts) + " parts, not of " + std::to_string(a.Parts) + " as " + first.File;
        else if (b.Depth != a.Depth || b.Subtrees != a.Subtrees)
            why = "its search was divided otherwise than that of " + first.File + " (another zentrix-solve?)";
        if (why.empty()) continue;
        observer.ShowMessage(given.File + ": " + why);
        belong = false;
    }
    return belong;
}

// The run time is left out, so two runs of one part agree even when one took longer.
bool SameRun(const PartFile& a, const PartFile& b) {
    return a.Count.Distinct == b.Count.Distinct && a.Count.Table == b.Count.Table &&
           a.Count.SolutionSubtrees == b.Count.SolutionSubtrees;
}

// "2, 4-6, 9".
std::string NumbersText(const std::vector<int>& numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size();) {
        // Finds the end of the run of consecutive numbers that starts at i, which needs numbers in
        // ascending order. For {2, 4, 5, 6, 9}, i = 1 gives last = 3 and the text "4-6", and the
        // loop goes on at i = 4.
        std::size_t last = i;
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
        if (!text.empty()) text += ", ";
        text += std::to_string(numbers[i]);
        if (last > i) text += "-" + std::to_string(numbers[last]);
        i = last + 1;
    }
    return text;
}

// One run to its end of every part, the first given; false when a part has
// none (missing, or only cut short) or two of its runs disagree.
bool ChooseParts(const std::vector<GivenPart>& parts, CliObserver& observer, std::vector<const GivenPart*>& chosen) {
    const int count = parts.front().Part.Parts;
    chosen.assign(static_cast<std::size_t>(count), nullptr);
    std::vector<const GivenPart*> cut(static_cast<std::size_t>(count), nullptr);
    bool whole = true;
    for (const GivenPart& given : parts) {
        // ParsePartJson keeps Part between 1 and Parts, and AllBelong found the same Parts in each
        // file, so k stays inside both vectors.
        const auto k = static_cast<std::size_t>(given.Part.Part - 1);
        if (!given.Part.Complete) {
            // Kept only for the message below: a complete run of the same part takes its place,
            // whichever file was given first.
            if (cut[k] == nullptr) cut[k] = &given;
        } else if (chosen[k] == nullptr) {
            chosen[k] = &given;
        } else if (!SameRun(chosen[k]->Part, given.Part)) {
            observer.ShowMessage(chosen[k]->File + " and " + given.File + ": two runs of part " +
                                 std::to_string(k + 1) + " that found different solutions");
            whole = false;
        }
    }
    std::vector<int> missing;
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        if (chosen[k] != nullptr) continue;
        if (cut[k] != nullptr) {
            observer.ShowMessage(cut[k]->File + ": part " + std::to_string(k + 1) + " of " + std::to_string(count) +
                                 " did not run to its end (stopped by " + cut[k]->Part.StoppedBy + ")");
            whole = false;
        } else {
            // k ascends, so missing is sorted as NumbersText needs it.
            missing.push_back(static_cast<int>(k + 1));
        }
    }
    if (!missing.empty()) {
        observer.ShowMessage("Missing " + std::string(missing.size() == 1 ? "part " : "parts ") + NumbersText(missing) +
                             " of " + std::to_string(count));
        whole = false;
    }
    return whole;
}

// What the whole count prints, from its parts, in the order a --count run
// prints it.
int PrintMerged(const MergeRequest& request, const std::vector<const GivenPart*>& chosen, CliObserver& observer,
                BrokenPipeGuard& brokenPipes) {
    const PartFile& first = chosen.front()->Part;
    // The messages come from part 1 alone, so they are not repeated for each part.
    for (const std::string& message : first.Messages) observer.ShowMessage(message);
    std::vector<PartCount> counts;
    // ChooseParts returned true, so there is no null here, and the counts go to the merge in part
    // order.
    for (const GivenPart* given : chosen) counts.push_back(given->Part.Count);
    const MergedCount merged = MergePartCounts(counts);
    observer.ShowSummary(RunSummaryText(merged.Table.Solutions(), merged.RunSeconds, observer));
    bool failed = false;
    std::string error;
    struct sigaction interrupt {};
    sigaction(SIGINT, nullptr, &interrupt);
    const std::string title = first.Problem.Title.value_or(std::string());
    // A failed --csv file does not hold back the table: standard output is still written, and the
    // status tells of the failure at the end.
    if (!request.CsvFile.empty() && !WriteCsvFile(request.CsvFile, merged.Table, title, interrupt, error)) {
        observer.ShowMessage(request.CsvFile + ": " + error);
        failed = true;
    }
    observer.ShowMessage(CountLine(merged.Count));
    RunSummary summary;
    summary.Seconds = merged.RunSeconds;
    summary.Count = merged.Count;
    // The table gets the signal's previous handling back, as a run's does.
    brokenPipes.Restore();
    if (!WriteStandardOutput(OutputText(request.Format, first.Problem, merged.Table, summary), error)) {
        observer.ShowMessage(kStandardOutput + error);
        failed = true;
    }
    return failed ? kExitUsage : kExitRun;
}

}  // namespace

int MergeParts(const MergeRequest& request) {
    BrokenPipeGuard brokenPipes;
    CliObserver observer(stderr, false);
    std::string refusal;
    // Checked before any part is read, so a refused target ends the command before the rest of the
    // work.
    if (!request.CsvFile.empty() && !CheckExportTarget(request.CsvFile, "", refusal)) {
        observer.ShowMessage(request.CsvFile + ": " + refusal);
        return kExitUsage;
    }
    std::vector<GivenPart> parts;
    const bool read = ReadParts(request.Files, observer, parts);
    // AllBelong and ChooseParts take the front of parts, so there must be at least one.
    if (parts.empty()) return kExitUsage;
    std::vector<const GivenPart*> chosen;
    // ChooseParts is skipped when a part does not belong, since its vectors are sized by the first
    // part's Parts.
    const bool whole = AllBelong(parts, observer) && ChooseParts(parts, observer, chosen);
    // read is looked at only now, so problems among the readable files are reported as well. With
    // part 2 of 3 unreadable, the file is named and part 2 is also listed as missing.
    if (!read || !whole) return kExitUsage;
    return PrintMerged(request, chosen, observer, brokenPipes);
}
