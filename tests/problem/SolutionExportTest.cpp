/*
 * Tests the CSV text made from a table of solutions, the name of the CSV file, and the check that
 * keeps an export off the problem file. A Table is given solution by solution and its Columns go
 * to SolutionsCsvText, which writes one line a solution under a title line and a line of labels.
 * The text and name tests work in memory; the export and target tests use real files, folders and
 * links in a temporary folder.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/problem/ProblemTestFiles.h"
#include "problem/SolutionExport.h"

namespace {

// A solution table as the export reads it: the labels and each solution's
// values, a value a label.
struct Table {
    std::vector<std::string> labels;
    // One solution after the other: {{1, 2}, {2, 1}} is stored as 1, 2, 2, 1, so with two labels
    // the second solution starts at index 2.
    std::vector<std::int64_t> values;
    int solutions = 0;

    // The lengths are not checked: a column must have one value for each label, or the solutions
    // after it shift.
    Table(std::vector<std::string> rowLabels, const std::vector<std::vector<std::int64_t>>& columns)
        : labels(std::move(rowLabels)), solutions(static_cast<int>(columns.size())) {
        for (const auto& column : columns) values.insert(values.end(), column.begin(), column.end());
    }
    SolutionColumns Columns() const { return {labels, values, solutions}; }
};

// The label line starts with an empty cell above the "#1" column. A table without solutions still
// gives the title and label lines.
TEST(SolutionsCsv, OneLinePerColumnEveryCellFollowedByAComma) {
    const struct {
        const char* name;
        Table table;
        std::string title;
        std::string expected;
    } cases[] = {
        {"two solutions", Table({"A=", "B="}, {{1, 2}, {2, 1}}), "Sums",
         "Sums\r\n,A=,B=,\r\n#1,1,2,\r\n#2,2,1,\r\n"},
        {"one solution, three variables", Table({"A=", "B=", "C="}, {{-3, 0, 7}}), "Sums; small",
         "Sums; small\r\n,A=,B=,C=,\r\n#1,-3,0,7,\r\n"},
        {"empty title, labels only", Table({"X="}, {}), "", "\r\n,X=,\r\n"},
        // Only a cell that would cut or shift the line is quoted.
        {"cells that break the line are quoted",
         Table({"a,b=", "\"q\"=", "C\n=", "D\r=", "E=", "x;y'z="}, {{1, 2, 3, 4, 5, 6}}), "T",
         "T\r\n,\"a,b=\",\"\"\"q\"\"=\",\"C\n=\",\"D\r=\",E=,x;y'z=,\r\n#1,1,2,3,4,5,6,\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SolutionsCsvText(c.table.Columns(), c.title), c.expected);
    }
}

// The title line is quoted as a cell is, where it would merge or split the
// header; any other title, odd bytes and all, stands as it is.
TEST(SolutionsCsv, TitleIsQuotedOnlyWhereItWouldBreakTheLine) {
    // One label and one value keep the lines below the title the same in all cases, so only the
    // first line can differ.
    const auto table = Table({"A="}, {{5}});
    const struct {
        std::string title;
        std::string line;  // the first line, without its CR LF
    } cases[] = {
        {"Sums, small", "\"Sums, small\""},
        {"Say \"hi\"", "\"Say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lf\nonly", "\"lf\nonly\""},
        {"cr\ronly", "\"cr\ronly\""},
        {"plain title", "plain title"},
        {" 'single'; tab\there ", " 'single'; tab\there "},
        {"caf\xE9 \xC3\xA9", "caf\xE9 \xC3\xA9"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(SolutionsCsvText(table.Columns(), c.title), c.line + "\r\n,A=,\r\n#1,5,\r\n");
    }
}

// Only a dot in the last part of the path counts: the one in "/a.folder/Knights" stays, and
// "x.tar.gz" loses just ".gz".
TEST(SolutionsCsv, FileNameReplacesTheLastExtension) {
    const struct {
        const char* saveTargetName;
        const char* expected;
    } cases[] = {
        {"/puzzles/Knights.prb", "/puzzles/Knights.CSV"},
        {"", ".CSV"},
        {"Knights", "Knights.CSV"},
        {"/a.folder/Knights", "/a.folder/Knights.CSV"},
        {"x.tar.gz", "x.tar.CSV"},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvFileNameFor(c.saveTargetName), c.expected) << c.saveTargetName;
}

TEST(SolutionsCsv, ExportWritesTheTextOrLeavesTheOldFile) {
    TempFolder folder;
    const Table table({"A="}, {{5}});
    std::string error;
    ASSERT_TRUE(ExportSolutionsCsv(folder / "S.CSV", table.Columns(), "T", error)) << error;
    EXPECT_EQ(ReadBytes(folder / "S.CSV"), "T\r\n,A=,\r\n#1,5,\r\n");
    std::filesystem::create_directory(folder / "Dir.CSV");
    EXPECT_FALSE(ExportSolutionsCsv(folder / "Dir.CSV", table.Columns(), "T", error));
    EXPECT_FALSE(ExportSolutionsCsv(folder / "none" / "S.CSV", table.Columns(), "T", error));
    // "S.CSV" does not occur in "Dir.CSV", so this text must come from the last call and not be
    // left from the one before.
    EXPECT_NE(error.find("S.CSV"), std::string::npos) << error;
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Dir.CSV", "S.CSV"}));
}

// The problem being solved is never overwritten by its own solutions, under
// whatever name it is reached.
TEST(SolutionsCsv, ExportRefusesTheProblemFileUnderAnyName) {
    TempFolder folder;
    const auto problem = folder / "p.prb";
    WriteBytes(problem, "problem");
    std::filesystem::create_symlink("p.prb", folder / "link.csv");
    // A hard link is a second name for the same file with no target to follow, so comparing
    // resolved paths would miss it; the check has to compare the files.
    std::filesystem::create_hard_link(problem, folder / "hard.csv");
    const struct {
        std::filesystem::path target;
        std::filesystem::path problem;
        bool allowed;
    } cases[] = {
        {problem, problem, false},
        {folder / "." / "p.prb", problem, false},
        {folder / "link.csv", problem, false},
        {folder / "hard.csv", problem, false},
        {folder / "p.csv", problem, true},
        {problem, "", true},  // no problem file in use
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        std::string error;
        EXPECT_EQ(CheckExportTarget(c.target, c.problem, error), c.allowed);
        if (!c.allowed) {
            EXPECT_EQ(error, "Cannot create file \"" + c.target.string() +
                                 "\". The solutions would be written over the problem file itself.");
        }
    }
    // The check only answers: even the allowed case that names the problem file leaves its bytes
    // alone.
    EXPECT_EQ(ReadBytes(problem), "problem");
}

}  // namespace
