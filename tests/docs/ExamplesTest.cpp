/*
 * Reads the sample problems of the examples folder through the reader and checks that each gives a
 * complete document. One helper collects the paths and the test walks them, with a trace that
 * names the file behind a failure.
 */
#include <gtest/gtest.h>

#include <regex>

#include "DocsTestFiles.h"
#include "ProblemDocument.h"

namespace {

std::vector<std::filesystem::path> ExampleFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(ZENTRIX_EXAMPLES_DIR)) {
        if (entry.path().extension() == ".prb") files.push_back(entry.path());
    }
    // A directory is iterated in no fixed order; sorting keeps the order of failures the same
    // between runs.
    std::sort(files.begin(), files.end());
    return files;
}

// Every sample reads completely, with its picture, a title, a description
// that states its number of solutions, values and equations.
TEST(Examples, EveryExampleReadsCompletely) {
    const auto files = ExampleFiles();
    // Without a minimum, an empty folder would pass with nothing checked.
    EXPECT_GE(files.size(), 8u);
    int withPicture = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        TRecordingSink sink;
        const TReadResult result = ReadProblemFile(file, sink);
        EXPECT_EQ(result.Outcome, TReadOutcome::Complete);
        EXPECT_FALSE(result.PictureFailed);
        EXPECT_TRUE(sink.Messages.empty());
        const ProblemDocument& doc = result.Document;
        // The next line dereferences the title, so a missing one must end the test here.
        ASSERT_TRUE(doc.Title.has_value());
        EXPECT_FALSE(doc.Title->empty());
        EXPECT_FALSE(doc.NumbersText.empty());
        EXPECT_FALSE(doc.EquationLines.empty());
        std::string description;
        // Joined with blanks, "3" ending one line and "solutions" starting the next still match.
        for (const auto& line : doc.DescriptionLines) description += line + " ";
        EXPECT_TRUE(std::regex_search(description, std::regex(R"(\b(\d+|one) solutions?\b)"))) << description;
        if (doc.Picture.IsShown()) ++withPicture;
    }
    EXPECT_GE(withPicture, 2);
}

}  // namespace
