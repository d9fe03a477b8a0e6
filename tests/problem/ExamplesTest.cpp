#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "problem/ProblemDocument.h"
#include "run/Solve.h"
#include "tests/problem/ProblemTestFiles.h"
#include "tests/support/RecordingObserver.h"

namespace {

std::vector<std::filesystem::path> ExampleFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(ZENTRIX_EXAMPLES_DIR)) {
        if (entry.path().extension() == ".prb") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The number of solutions a description states: the first "<n> solution(s)".
int StatedCount(const ProblemSetup& doc) {
    std::string description;
    for (std::string_view line : doc.DescriptionLines) description.append(line).append(" ");
    std::smatch match;
    if (!std::regex_search(description, match, std::regex(R"(\b(\d+|one) solutions?\b)"))) return -1;
    return match[1] == "one" ? 1 : std::stoi(match[1]);
}

// Every sample reads completely, with its picture, a title, a description
// that states its number of solutions, values and equations. (Whether the
// pictures decode is the pictures tests' part.)
TEST(Examples, EveryExampleReadsCompletely) {
    const auto files = ExampleFiles();
    EXPECT_EQ(files.size(), 11u);
    int withPicture = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const ReadResult result = ReadProblemFile(file);
        EXPECT_EQ(result.Outcome, ReadOutcome::Complete);
        EXPECT_FALSE(result.PictureFailed);
        EXPECT_TRUE(result.Messages.Empty());
        const ProblemSetup& doc = result.Setup;
        ASSERT_TRUE(doc.Title.has_value());
        EXPECT_FALSE(doc.Title->empty());
        EXPECT_FALSE(doc.ValuesText.empty());
        EXPECT_FALSE(doc.EquationLines.Empty());
        EXPECT_GE(StatedCount(doc), 0) << "the description states no number of solutions";
        if (!doc.PicturePath.empty()) ++withPicture;
    }
    EXPECT_EQ(withPicture, 3);
}

using Solutions = std::set<std::vector<std::string>>;

// Runs one engine on the document with its own options; the solutions as
// sets of "label value" cells, so the two engines' tables compare whatever
// order they were found in.
Solutions Solve(const ProblemSetup& doc, bool incremental, std::vector<std::string>& summaries) {
    RecordingObserver observer;
    observer.SetOption(SolveOption::SingleLetterVariables, doc.SingleLetterVariables);
    observer.SetOption(SolveOption::RepeatsAllowed, doc.RepeatsAllowed);
    observer.SetOption(SolveOption::ExactDivision, doc.ExactDivision);
    SolveRequest request;
    request.ValuesText = doc.ValuesText;
    request.Lines = doc.EquationLines;
    request.Engine = incremental ? SolveEngine::Incremental : SolveEngine::Exhaustive;
    RunSignals signals;
    const RunResult run = SolveCommand(request, signals, observer);
    EXPECT_EQ(observer.Messages(), std::vector<std::string>{});
    summaries = observer.TextsOf("ShowSummary");
    const SolutionTable& table = run.Table;
    Solutions solutions;
    for (int s = 0; s < table.Solutions(); ++s) {
        std::vector<std::string> cells;
        for (int row = 0; row < table.Rows(); ++row)
            cells.push_back(table.Label(row) + std::to_string(table.Value(s, row)));
        solutions.insert(cells);
    }
    return solutions;
}

// Every sample solves to the number its description states, with both engines.
TEST(Examples, EveryExampleSolvesToItsStatedCount) {
    for (const auto& file : ExampleFiles()) {
        SCOPED_TRACE(file.filename().string());
        const ProblemSetup doc = ReadProblemFile(file).Setup;
        const int stated = StatedCount(doc);
        std::vector<std::string> summaries;
        const Solutions exhaustive = Solve(doc, false, summaries);
        ASSERT_EQ(summaries.size(), 1u);
        EXPECT_EQ(summaries[0].rfind(std::to_string(stated) + " solutions found\r", 0), 0u) << summaries[0];
        const Solutions incremental = Solve(doc, true, summaries);
        ASSERT_EQ(summaries.size(), 1u);
        EXPECT_EQ(summaries[0].rfind(std::to_string(stated) + " solutions found\r", 0), 0u) << summaries[0];
        EXPECT_EQ(exhaustive.size(), static_cast<std::size_t>(stated));
        EXPECT_EQ(incremental, exhaustive);
    }
}

}  // namespace
