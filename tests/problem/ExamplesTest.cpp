#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <set>

#include "tests/problem/ProblemTestFiles.h"
#include "problem/ProblemDocument.h"
#include "tests/support/RecordingHost.h"
#include "run/SolveSession.h"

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
        RecordingSink sink;
        const ReadResult result = ReadProblemFile(file, sink);
        EXPECT_EQ(result.Outcome, ReadOutcome::Complete);
        EXPECT_FALSE(result.PictureFailed);
        EXPECT_TRUE(sink.Messages.empty());
        const ProblemSetup& doc = result.Setup;
        ASSERT_TRUE(doc.Title.has_value());
        EXPECT_FALSE(doc.Title->empty());
        EXPECT_FALSE(doc.NumbersText.empty());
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
    RecordingHost host;
    host.SetOption(SolveOption::VarSingle, doc.SingleCharacterVariables);
    host.SetOption(SolveOption::RepeatBox, doc.DuplicateVarValuesOK);
    host.SetOption(SolveOption::DivideBox, doc.DividesMustBeExact);
    auto session = std::make_unique<SolveSession>(host);
    if (incremental) {
        session->RunIncremental(doc.NumbersText, doc.EquationLines);
    } else {
        session->RunExhaustive(doc.NumbersText, doc.EquationLines);
    }
    EXPECT_EQ(host.Messages(), std::vector<std::string>{});
    summaries = host.TextsOf("ShowSummary");
    const StringGrid& grid = session->SolutionGrid;
    Solutions solutions;
    for (int col = 1; col < grid.ColCount(); ++col) {
        std::vector<std::string> cells;
        for (int row = 1; row < grid.RowCount(); ++row) cells.push_back(grid.Cell(0, row) + grid.Cell(col, row));
        solutions.insert(cells);
    }
    return solutions;
}

// Every sample solves to the number its description states, with both engines.
TEST(Examples, EveryExampleSolvesToItsStatedCount) {
    for (const auto& file : ExampleFiles()) {
        SCOPED_TRACE(file.filename().string());
        RecordingSink sink;
        const ProblemSetup doc = ReadProblemFile(file, sink).Setup;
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
