/*
 * Tests reading and writing problem files on real files in temporary folders. The reading tests
 * put bytes together from marker lines with Join, write them to disk, and compare the outcome, the
 * setup, the messages and the error text that ReadProblemFile returns. The writing tests hand a
 * small setup to WriteProblemFile and either compare the exact bytes or read the file back. The
 * later ones make a write fail at a chosen step, to show that the old problem file and its picture
 * survive together.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <optional>

#include "tests/problem/ProblemTestFiles.h"
#include "problem/ProblemDocument.h"

// The case table names only the fields that differ from the defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using namespace std::string_literals;

// Marker lines as the writer writes them.
const std::string kTitle = "\x01"s + "Title";
// The control byte is a literal of its own because a hex escape takes all the hex digits after it:
// in "\x02Description" the D and the e would become part of the escape.
const std::string kDescription = "\x02"s + "Description";
const std::string kNumbers = "\x03"s + "Numbers";
const std::string kEquations = "\x04"s + "Equations";
const std::string kImagefile = "\x05"s + "Imagefile";
const std::string kSingle = "\x06"s + "SingleCharacterVariables?";
const std::string kDuplicate = "\x07"s + "DuplicateVarValuesOK?";
const std::string kDivides = "\x08"s + "Divides must be exact?";
// Ends in a bare CR; the expected messages append the refused line straight after it, so an empty
// line adds nothing.
const std::string kFormatError =
    "Puzzle file format error, no Title, Description, Numbers, or Equations line found before line\r";

// The line end follows the last line too, so a trailing "" in the list makes a real empty line:
// {"1,2", ""} becomes "1,2\r\n\r\n".
std::string Join(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
    std::string text;
    for (const auto& line : lines) text += line + std::string(end);
    return text;
}

// The defaults are what an empty file must give, as the first row of the table checks with {}.
struct Expect {
    ReadOutcome Outcome = ReadOutcome::Complete;
    // Unset means that no title line was read. A title marker followed by an empty line gives ""
    // instead, and the two must stay distinct.
    std::optional<std::string> Title;
    std::vector<std::string> Description;
    std::string Numbers;
    std::vector<std::string> Equations;
    bool Single = true;
    bool Duplicate = false;
    bool Divides = true;
    std::vector<std::string> Messages;
    // Filled by the conversion error rows; format errors put their text in Messages and leave this
    // empty.
    std::string ErrorText;
};

// The last member has the same name as its type, so the type is written ::Expect, which also finds
// it in the unnamed namespace.
struct ReadCase {
    const char* Name;
    // A std::string and not a char pointer, because the rows with a section 0 marker hold a NUL
    // byte that would end a C string.
    std::string Bytes;
    ::Expect Expect;
};

// Reading stops at the first error but keeps what it had: after "\0zero" no section is open, so
// "after" is refused, Title stays "T" and the Numbers section behind it is not taken. For flags
// the first character decides: "10" and "9" are on, "0junk" is off, "x" is an error, and an empty
// line leaves the value alone. In single-line sections a later line replaces an earlier one, so
// "1,2" then "3,4" gives "3,4", and "1,2" then an empty line gives "".
const ReadCase kReadCases[] = {
    {"empty file", "", {}},
    {"content first", Join({"hello", kTitle, "T"}),
     {.Outcome = ReadOutcome::FormatError, .Messages = {kFormatError + "hello"}}},
    {"empty first line", Join({"", kTitle, "T"}),
     {.Outcome = ReadOutcome::FormatError, .Messages = {kFormatError}}},
    {"byte-order mark", Join({"\xEF\xBB\xBF" + kTitle, "T"}),
     {.Outcome = ReadOutcome::FormatError, .Messages = {kFormatError + "\xEF\xBB\xBF" + kTitle}}},
    {"section 0 keeps what came before", Join({kTitle, "T", "\0zero"s, "after", kNumbers, "1-9"}),
     {.Outcome = ReadOutcome::FormatError, .Title = "T", .Messages = {kFormatError + "after"}}},
    {"last title and numbers line wins", Join({kTitle, "first", "second", kNumbers, "1,2", "3,4"}),
     {.Title = "second", .Numbers = "3,4"}},
    {"numbers ending in an empty line", Join({kNumbers, "1,2", ""}), {.Numbers = ""}},
    {"empty equation lines dropped", Join({kEquations, "A+B=C", "", "C<9", ""}), {.Equations = {"A+B=C", "C<9"}}},
    {"description keeps empty and tab lines", Join({kDescription, "one", "", "\tindented", kTitle, ""}),
     {.Title = "", .Description = {"one", "", "\tindented"}}},
    {"marker text is ignored", Join({"\x01", "A", "\x03whatever", "0-9"}), {.Title = "A", .Numbers = "0-9"}},
    {"sections in any order, repeated", Join({kEquations, "X=1", kTitle, "T", kEquations, "Y=2"}),
     {.Title = "T", .Equations = {"X=1", "Y=2"}}},
    {"flag digits", Join({kSingle, "0", kDuplicate, "9", kDivides, "0junk"}),
     {.Single = false, .Duplicate = true, .Divides = false}},
    {"flag line 10 reads as on", Join({kDivides, "0", kDivides, "10"}), {.Divides = true}},
    {"empty flag line changes nothing", Join({kSingle, "0", "", kDuplicate, "", kTitle, "T"}),
     {.Title = "T", .Single = false}},
    {"flag that is no digit", Join({kTitle, "T", kSingle, "x", kTitle, "U"}),
     {.Outcome = ReadOutcome::ConversionError, .Title = "T", .ErrorText = "'x' is not a valid integer value"}},
    {"flag error names a whole character", Join({kSingle, "\xC3\xA9t\xC3\xA9"}),
     {.Outcome = ReadOutcome::ConversionError, .ErrorText = "'\xC3\xA9' is not a valid integer value"}},
    {"Ctrl-Z ends the input", Join({kTitle, "A"}) + "\x1A" + Join({kTitle, "B", "stray"}), {.Title = "A"}},
    {"Ctrl-Z inside a line", Join({kTitle, "AB\x1A" "C", "D"}), {.Title = "AB"}},
    {"last line without a line end", kTitle + "\r\nT\r\n" + kNumbers + "\r\n1-9", {.Title = "T", .Numbers = "1-9"}},
    {"Windows-1252 file", Join({kTitle, "Caf\xE9 \x80", kDescription, "na\xEFve \x81"}),
     {.Title = "Caf\xC3\xA9 \xE2\x82\xAC", .Description = {"na\xC3\xAFve \xC2\x81"}}},
    {"UTF-8 file", Join({kTitle, "Caf\xC3\xA9 \xE2\x82\xAC"}), {.Title = "Caf\xC3\xA9 \xE2\x82\xAC"}},
    {"messages in line order", Join({kImagefile, "gone.jpg", kTitle, "T", "\0"s, "bad"}),
     {.Outcome = ReadOutcome::FormatError,
      .Title = "T",
      .Messages = {"Image file gone.jpg does not exist.", kFormatError + "bad"}}},
};

TEST(ReadProblemFile, Cases) {
    TempFolder folder;
    for (const auto& c : kReadCases) {
        SCOPED_TRACE(c.Name);
        // All rows share one file name, so a row relies on WriteBytes replacing the bytes of the
        // row before.
        const auto path = folder / "case.prb";
        WriteBytes(path, c.Bytes);
        const ReadResult result = ReadProblemFile(path);
        const ProblemSetup& doc = result.Setup;
        const Expect& e = c.Expect;
        // EXPECT and not ASSERT: a failing row reports all its wrong fields and the rows after it
        // still run.
        EXPECT_EQ(result.Outcome, e.Outcome);
        EXPECT_EQ(doc.Title, e.Title);
        EXPECT_EQ(doc.DescriptionLines, e.Description);
        EXPECT_EQ(doc.ValuesText, e.Numbers);
        EXPECT_EQ(doc.EquationLines, e.Equations);
        EXPECT_EQ(doc.SingleLetterVariables, e.Single);
        EXPECT_EQ(doc.RepeatsAllowed, e.Duplicate);
        EXPECT_EQ(doc.ExactDivision, e.Divides);
        EXPECT_EQ(result.Messages.Messages(), e.Messages);
        EXPECT_EQ(result.ErrorText, e.ErrorText);
    }
}

TEST(ReadProblemFile, LineEndsOfEveryKindReadAlike) {
    // The empty lines are the point: a reader that took CR LF for two line ends would add empty
    // lines to the description, and one that skipped empty lines would lose the one between "one"
    // and "two".
    const std::vector<std::string> lines = {kTitle, "Sums", kDescription, "one", "", "two", kNumbers, "", kSingle, "0"};
    TempFolder folder;
    std::optional<ProblemSetup> first;
    for (const char* end : {"\r\n", "\n", "\r"}) {
        // PrintToString shows the line end as an escape; raw CR or LF would garble the trace.
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        WriteBytes(folder / "ends.prb", Join(lines, end));
        const ReadResult result = ReadProblemFile(folder / "ends.prb");
        ASSERT_EQ(result.Outcome, ReadOutcome::Complete);
        EXPECT_EQ(result.Setup.DescriptionLines, (std::vector<std::string>{"one", "", "two"}));
        EXPECT_FALSE(result.Setup.SingleLetterVariables);
        // The CR LF reading comes first and becomes the standard for the LF and CR readings.
        if (!first) first = result.Setup;
        EXPECT_EQ(result.Setup.Title, first->Title);
        EXPECT_EQ(result.Setup.ValuesText, first->ValuesText);
    }
}

TEST(ReadProblemFile, LinesOfAnyLength) {
    TempFolder folder;
    // A line buffer of fixed size would cut the title or split it, and after a split the last
    // piece would win. Three million bytes are still far below the 64 MB limit tested next.
    const std::string longLine(3'000'000, 'x');
    WriteBytes(folder / "long.prb", Join({kTitle, longLine}));
    EXPECT_EQ(ReadProblemFile(folder / "long.prb").Setup.Title, longLine);
}

// Only a regular file of sensible size is read: a FIFO would block the
// read, a device or a huge file would fill the memory.
TEST(ReadProblemFile, UnopenableFileReadsNothing) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe.prb").c_str(), 0600), 0);
    WriteBytes(folder / "huge.prb", kTitle + "\r\nT\r\n");
    // One byte over the limit, 67,108,865 bytes. The file starts as a valid problem, so only its
    // size can be the reason for the refusal.
    std::filesystem::resize_file(folder / "huge.prb", 64 * 1024 * 1024 + 1);
    const struct {
        std::filesystem::path path;
        const char* reason;
    } cases[] = {
        {folder / "missing.prb", "No such file or directory"},
        {folder.Path(), "Is a directory"},
        {folder / "pipe.prb", "Not a regular file"},
        {folder / "huge.prb", "File too large (more than 64 MB)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const ReadResult result = ReadProblemFile(c.path);
        EXPECT_EQ(result.Outcome, ReadOutcome::OpenError);
        EXPECT_EQ(result.ErrorText, "Cannot open file \"" + c.path.string() + "\". " + c.reason);
        // A file that cannot be opened reports through ErrorText alone; Messages is for what is
        // found while reading the lines.
        EXPECT_TRUE(result.Messages.Empty());
    }
}

TEST(ReadProblemFile, DeviceIsNotRead) {
    TempFolder folder;
    const auto zeros = folder / "zeros.prb";
    // Making a device node takes a privilege that ordinary accounts lack, so the test is skipped
    // there and does not fail.
    if (!MakeDeviceNode(zeros, 1, 5)) GTEST_SKIP() << "this process may not make device nodes";
    const ReadResult result = ReadProblemFile(zeros);
    EXPECT_EQ(result.Outcome, ReadOutcome::OpenError);
    EXPECT_NE(result.ErrorText.find("Not a regular file"), std::string::npos) << result.ErrorText;
}

// The loader stands in for the picture library: a file holding "broken" is
// no picture.
TEST(ReadProblemFile, PictureLinesResolveBesideTheProblemAndLastGoodOneWins) {
    TempFolder folder;
    WriteBytes(folder / "good.jpg", "good");
    WriteBytes(folder / "other.bmp", "other");
    WriteBytes(folder / "broken.jpg", "broken");
    std::filesystem::create_directory(folder / "pictures");
    WriteBytes(folder / "pictures" / "inner.bmp", "inner");
    // The names have no folder and the working folder is elsewhere: they
    // must be found beside the problem file.
    ASSERT_NE(std::filesystem::current_path(), folder.Path());
    // Kept in a variable because the table stores its c_str(), which must stay valid until the
    // loop has ended.
    const std::string otherPath = (folder / "other.bmp").string();
    const struct {
        const char* name;
        std::vector<std::string> pictureLines;
        std::vector<std::string> messages;
        // Set by one bad picture line and not cleared by a good one: "missing then good" ends with
        // good.jpg loaded and this still true.
        bool failed;
        const char* imageFileName;  // "" for none
        const char* loaded;         // what the loader last took
    } cases[] = {
        {"missing then good", {"missing.jpg", "good.jpg"}, {"Image file missing.jpg does not exist."}, true,
         "good.jpg", "good"},
        {"good then invalid keeps good", {"good.jpg", "broken.jpg"}, {"Image file broken.jpg appears to be invalid."},
         true, "good.jpg", "good"},
        {"second good replaces first", {"good.jpg", "other.bmp"}, {}, false, "other.bmp", "other"},
        {"a name with a folder is used as it is", {otherPath}, {}, false, otherPath.c_str(), "other"},
        {"a relative folder starts beside the problem", {"pictures/inner.bmp"}, {}, false, "pictures/inner.bmp",
         "inner"},
        {"empty name", {""}, {"Image file  does not exist."}, true, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = {kTitle, "T"};
        // Gives each picture a marker line of its own, so one file holds several Imagefile
        // sections, read in this order.
        for (const auto& picture : c.pictureLines) lines.insert(lines.end(), {kImagefile, picture});
        WriteBytes(folder / "pic.prb", Join(lines));
        // Fresh for each case, so a picture from the case before cannot pass for this one's.
        std::string loaded;
        ReadHooks hooks;
        // Records the bytes only when it accepts them. With good.jpg then broken.jpg, loaded
        // becomes "good", and the second call returns false before the assignment, so "good"
        // stays. The false return is what leads to the "appears to be invalid" message.
        hooks.LoadPicture = [&loaded](const std::filesystem::path& file) {
            const std::string bytes = ReadBytes(file);
            if (bytes == "broken") return false;
            loaded = bytes;
            return true;
        };
        const ReadResult result = ReadProblemFile(folder / "pic.prb", hooks);
        EXPECT_EQ(result.Outcome, ReadOutcome::Complete);
        EXPECT_EQ(result.Messages.Messages(), c.messages);
        EXPECT_EQ(result.PictureFailed, c.failed);
        EXPECT_EQ(loaded, c.loaded);
        // The name stays as the problem file spells it; only PicturePath is resolved to a place on
        // disk.
        EXPECT_EQ(result.Setup.ImageFileName, c.imageFileName);
        if (*c.imageFileName) {
            const std::filesystem::path name(c.imageFileName);
            const std::filesystem::path expectedPath = name.is_absolute() ? name : folder.Path() / name;
            // Compares the files themselves and not the spelling, as one file can be reached by
            // several paths.
            EXPECT_TRUE(std::filesystem::equivalent(result.Setup.PicturePath, expectedPath));
        } else {
            EXPECT_EQ(result.Setup.PicturePath, "");
        }
    }
}

// Without a loader (zentrix-solve) a picture is only looked for: one that
// exists counts as found, whatever it holds.
TEST(ReadProblemFile, WithoutALoaderAPictureIsOnlyLookedFor) {
    TempFolder folder;
    WriteBytes(folder / "broken.jpg", "broken");
    // The first picture exists and is taken although its bytes are no picture; the second is
    // missing, which sets PictureFailed but must not clear the name and path of the first.
    WriteBytes(folder / "pic.prb", Join({kImagefile, "broken.jpg", kImagefile, "gone.bmp", kNumbers, "1-3"}));
    const ReadResult result = ReadProblemFile(folder / "pic.prb");
    EXPECT_EQ(result.Outcome, ReadOutcome::Complete);
    EXPECT_EQ(result.Messages.Messages(), std::vector<std::string>{"Image file gone.bmp does not exist."});
    EXPECT_TRUE(result.PictureFailed);
    // Title and flags keep their defaults here because the file has no section for them.
    ProblemSetup expected;
    expected.ValuesText = "1-3";
    expected.ImageFileName = "broken.jpg";
    expected.PicturePath = (folder / "broken.jpg").string();
    EXPECT_EQ(result.Setup, expected);
}

// Leaves the three flags at their defaults and names no picture, so the written file ends in 1, 0,
// 1 and has no Imagefile section.
ProblemSetup SumsDocument() {
    ProblemSetup doc;
    doc.Title = "Sums";
    doc.DescriptionLines = {"Two numbers and their", "sum."};
    doc.ValuesText = "1-9";
    doc.EquationLines = {"A+B=C", "C<9"};
    return doc;
}

TEST(WriteProblemFile, WritesTheSixteenLinesOfTheSumsExample) {
    TempFolder folder;
    const WriteResult result = WriteProblemFile(folder / "Sums.prb", SumsDocument());
    ASSERT_TRUE(result.Ok) << result.ErrorText;
    // Compares bytes, so the order of the sections and the CR LF after the last line are fixed
    // too, and the flags are written even at their defaults.
    EXPECT_EQ(ReadBytes(folder / "Sums.prb"),
              Join({kTitle, "Sums", kDescription, "Two numbers and their", "sum.", kNumbers, "1-9", kEquations,
                    "A+B=C", "C<9", kSingle, "1", kDuplicate, "0", kDivides, "1"}));
    // The finished file must be alone in the folder: a temporary file used on the way has to be
    // gone.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Sums.prb"});
}

TEST(WriteProblemFile, RoundTripKeepsEveryCharacter) {
    TempFolder folder;
    ProblemSetup doc;
    // Characters of two, three and four bytes in UTF-8.
    doc.Title = "Caf\xC3\xA9, \xE2\x82\xAC and \xF0\x9F\x98\x80";
    // The literal is split before "ber" because b and e are hex digits and would join the escape.
    doc.DescriptionLines = {"\xC3\x9C" "ber", "", "\tindented", "last"};
    doc.ValuesText = "";
    doc.EquationLines = {"; comment", "A+B=C", "", "  \xC3\xA9=1"};
    // All three flags are the opposite of their defaults, so a reader or writer that dropped them
    // would be noticed.
    doc.SingleLetterVariables = false;
    doc.RepeatsAllowed = true;
    doc.ExactDivision = false;
    ASSERT_TRUE(WriteProblemFile(folder / "round.prb", doc).Ok);
    const ReadResult back = ReadProblemFile(folder / "round.prb");
    ASSERT_EQ(back.Outcome, ReadOutcome::Complete);
    EXPECT_EQ(back.Setup.Title, doc.Title);
    EXPECT_EQ(back.Setup.DescriptionLines, doc.DescriptionLines);
    EXPECT_EQ(back.Setup.ValuesText, doc.ValuesText);
    // The one field that does not come back whole: the reader drops empty equation lines, while it
    // keeps empty description lines. That is why the test compares field by field.
    EXPECT_EQ(back.Setup.EquationLines, (std::vector<std::string>{"; comment", "A+B=C", "  \xC3\xA9=1"}));
    EXPECT_FALSE(back.Setup.SingleLetterVariables);
    EXPECT_TRUE(back.Setup.RepeatsAllowed);
    EXPECT_FALSE(back.Setup.ExactDivision);
    EXPECT_TRUE(back.Messages.Empty());
}

TEST(WriteProblemFile, CharactersThatWouldBreakTheLinesBecomeBlanks) {
    TempFolder folder;
    ProblemSetup doc;
    doc.Title = "two\r\nlines";
    // Written unchanged, the first line would open a title section when read and the second would
    // end the input at the Ctrl-Z.
    doc.DescriptionLines = {"\x01" "not a marker", "stop\x1Ahere"};
    doc.ValuesText = "Caf\xE9";  // not UTF-8: written as what Windows-1252 would mean
    ASSERT_TRUE(WriteProblemFile(folder / "odd.prb", doc).Ok);
    const ReadResult back = ReadProblemFile(folder / "odd.prb");
    ASSERT_EQ(back.Outcome, ReadOutcome::Complete);
    // CR and LF are replaced one for one, hence two blanks and not one.
    EXPECT_EQ(back.Setup.Title, "two  lines");
    EXPECT_EQ(back.Setup.DescriptionLines, (std::vector<std::string>{" not a marker", "stop here"}));
    EXPECT_EQ(back.Setup.ValuesText, "Caf\xC3\xA9");
}

TEST(WriteProblemFile, PictureGoesBesideUnderTheProblemsName) {
    TempFolder folder;
    ProblemSetup setup = SumsDocument();
    // No such file is made: the picture's content comes from PictureBytes, and this name gives
    // only the extension, whose upper case is kept in Knights.JPG.
    setup.ImageFileName = (folder / "photo.JPG").string();
    const WriteResult result =
        WriteProblemFile(folder / "Knights.prb", setup, PictureBytes{PictureKind::Jpeg, "jpeg bytes"});
    ASSERT_TRUE(result.Ok) << result.ErrorText;
    // The problem file gets the bare name, which is looked up beside it when read; the full path
    // is returned separately.
    EXPECT_EQ(result.ImageFileName, "Knights.JPG");
    EXPECT_EQ(result.PictureFilePath, (folder / "Knights.JPG").string());
    EXPECT_EQ(ReadBytes(folder / "Knights.JPG"), "jpeg bytes");
    EXPECT_EQ(ReadBytes(folder / "Knights.prb"),
              Join({kTitle, "Sums", kDescription, "Two numbers and their", "sum.", kNumbers, "1-9", kEquations,
                    "A+B=C", "C<9", kImagefile, "Knights.JPG", kSingle, "1", kDuplicate, "0", kDivides, "1"}));
}

// Each failure leaves the previous files byte for byte and no temporary file.
TEST(WriteProblemFile, FailedWriteLeavesThePreviousFiles) {
    TempFolder folder;
    const std::string oldText = "old problem";
    const std::string oldPicture = "old picture";
    ProblemSetup withPicture = SumsDocument();
    // Lets the picture be written as .jpg under the problem's own name, so P.prb goes with P.jpg.
    withPicture.ImageFileName = "x.jpg";
    const PictureBytes picture{PictureKind::Jpeg, "new picture"};

    {
        SCOPED_TRACE("the folder does not exist");
        const WriteResult result = WriteProblemFile(folder / "none" / "P.prb", SumsDocument());
        EXPECT_FALSE(result.Ok);
        EXPECT_NE(result.ErrorText.find("P.prb"), std::string::npos) << result.ErrorText;
        // The missing folder must not be created on the way.
        EXPECT_TRUE(folder.Names().empty());
    }
    {
        SCOPED_TRACE("the target is a folder");
        std::filesystem::create_directory(folder / "Dir.prb");
        EXPECT_FALSE(WriteProblemFile(folder / "Dir.prb", SumsDocument()).Ok);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"Dir.prb"});
        // Removed so that the list of names in the next block starts from an empty folder.
        std::filesystem::remove(folder / "Dir.prb");
    }
    {
        SCOPED_TRACE("the picture cannot be written");
        WriteBytes(folder / "P.prb", oldText);
        // A folder stands where the picture must go. The problem file has to stay old then, or it
        // would name a picture that was not written.
        std::filesystem::create_directory(folder / "P.jpg");
        const WriteResult result = WriteProblemFile(folder / "P.prb", withPicture, picture);
        EXPECT_FALSE(result.Ok);
        EXPECT_NE(result.ErrorText.find("P.jpg"), std::string::npos) << result.ErrorText;
        EXPECT_EQ(ReadBytes(folder / "P.prb"), oldText);
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"P.jpg", "P.prb"}));
        std::filesystem::remove(folder / "P.jpg");
    }
    {
        SCOPED_TRACE("the disk fills up");
        WriteBytes(folder / "P.prb", oldText);
        WriteBytes(folder / "P.jpg", oldPicture);
        ProblemSetup big = withPicture;
        // 2000 lines of 100 characters and a CR LF make 204,000 bytes, well over the 65,536
        // allowed below, while the picture's few bytes fit. So it is the problem text that fails.
        big.DescriptionLines = std::vector<std::string>(2000, std::string(100, 'd'));
        // A file size limit fails the write itself, as a full disk would, even for root.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        // The signal is ignored before the limit drops: by default SIGXFSZ ends the process, while
        // ignored it lets the write return an error.
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit tight = saved;
        // Only the soft limit is lowered. A lowered hard limit could not be raised again without
        // privilege, and the rest of the run would keep it.
        tight.rlim_cur = 64 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &tight);
        const WriteResult result = WriteProblemFile(folder / "P.prb", big, picture);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // Limit first, then signal, the reverse of the setup, and both before the checks, so that
        // reports are not written under the tight limit.
        std::signal(SIGXFSZ, previous);
        EXPECT_FALSE(result.Ok);
        EXPECT_FALSE(result.ErrorText.empty());
        EXPECT_EQ(ReadBytes(folder / "P.prb"), oldText);
        EXPECT_EQ(ReadBytes(folder / "P.jpg"), oldPicture);
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"P.jpg", "P.prb"}));
    }
    {
        SCOPED_TRACE("the picture would replace the problem file");
        // A problem saved as Q.jpg with a .jpg picture gives both the same name, so the picture
        // would land on the problem itself.
        WriteBytes(folder / "Q.jpg", oldText);
        EXPECT_FALSE(WriteProblemFile(folder / "Q.jpg", withPicture, picture).Ok);
        EXPECT_EQ(ReadBytes(folder / "Q.jpg"), oldText);
    }
}

// A folder closed to new files still lets a writable file be rewritten in
// place; with the file closed too, nothing can be written.
TEST(WriteProblemFile, ReadOnlyFolderAndFileLeaveThePreviousFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    TempFolder folder;
    WriteBytes(folder / "P.prb", "old");
    std::filesystem::permissions(folder / "P.prb", std::filesystem::perms::owner_read);
    // Without write permission no file can be created, renamed or removed in the folder; the
    // execute bit stays so that P.prb can still be reached.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const WriteResult result = WriteProblemFile(folder / "P.prb", SumsDocument());
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(ReadBytes(folder / "P.prb"), "old");
}

// Works on a copy of the setup. Only the extension of the name shows in the result: saved with
// Knights.prb, the picture is Knights.jpg.
ProblemSetup WithJpegName(ProblemSetup doc) {
    doc.ImageFileName = "x.jpg";
    return doc;
}

const PictureBytes kNewJpeg{PictureKind::Jpeg, "new picture"};

// A folder in a file's place: a rename over it fails.
void BlockWithAFolder(const std::filesystem::path& path) {
    // The file has to go first, as a folder cannot be created over it; a path that does not exist
    // is no error.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    // Something inside keeps the folder from being removed or replaced as an empty one could be.
    WriteBytes(path / "inside", "");
}

// The picture lands first; when the problem file then cannot, the picture
// that belongs to the old problem file must come back, or at least stay
// on disk under a name the message gives.
TEST(WriteProblemFile, PictureIsPutBackWhenTheProblemFileCannotLand) {
    const struct {
        const char* name;
        bool oldPicture;
        bool pictureBlocked;  // the old picture cannot go back either
    } cases[] = {
        {"an old picture", true, false},
        {"no old picture", false, false},
        {"an old picture that cannot go back", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto problem = folder / "Knights.prb";
        const auto picture = folder / "Knights.jpg";
        WriteBytes(problem, "old problem");
        if (c.oldPicture) WriteBytes(picture, "old picture");
        bool landed = false;
        // This callback runs between the two landings, the only moment at which blocking the
        // problem file leaves a new picture beside an old problem.
        const WriteResult result = WriteProblemFile(problem, WithJpegName(SumsDocument()), kNewJpeg, [&] {
            // With an old picture, other bytes under its name prove that the new one is already in
            // place. It stays false if the callback is not run at all.
            landed = ReadBytes(picture) != "old picture";
            BlockWithAFolder(problem);
            if (c.pictureBlocked) BlockWithAFolder(picture);
        });
        EXPECT_TRUE(landed);
        EXPECT_FALSE(result.Ok);
        EXPECT_NE(result.ErrorText.find("Knights.prb"), std::string::npos) << result.ErrorText;
        if (c.pictureBlocked) {
            const std::string head = "The previous picture is kept as ";
            const auto at = result.ErrorText.find(head);
            ASSERT_NE(at, std::string::npos) << result.ErrorText;
            // Takes all the text after the head as the path, so the message must end with the file
            // name and nothing may follow it.
            EXPECT_EQ(ReadBytes(result.ErrorText.substr(at + head.size())), "old picture");
            // The checks below expect a file or nothing under the picture's name, but here a
            // folder stands there.
            continue;
        }
        // Where there was no picture before, the new one must be taken away again and not left
        // behind.
        EXPECT_EQ(std::filesystem::exists(picture), c.oldPicture);
        if (c.oldPicture) {
            EXPECT_EQ(ReadBytes(picture), "old picture");
        }
        EXPECT_EQ(folder.Names(), c.oldPicture ? (std::vector<std::string>{"Knights.jpg", "Knights.prb"})
                                               : (std::vector<std::string>{"Knights.prb"}));
    }
}

// The link stays, its file gets the new text; the picture goes beside the
// name the problem was saved under, where reading it through the link finds it.
TEST(WriteProblemFile, SymlinkedProblemFileIsWrittenThrough) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "store");
    WriteBytes(folder / "store" / "Real.prb", "old");
    // The target is relative and is resolved from the link's own folder, not from the working
    // folder.
    std::filesystem::create_symlink("store/Real.prb", folder / "Knights.prb");
    const WriteResult result = WriteProblemFile(folder / "Knights.prb", WithJpegName(SumsDocument()), kNewJpeg);
    ASSERT_TRUE(result.Ok) << result.ErrorText;
    // A rename over the link would replace it with a plain file and leave Real.prb with the old
    // text.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "Knights.prb"));
    EXPECT_NE(ReadBytes(folder / "store" / "Real.prb").find("Knights.jpg"), std::string::npos);
    // Neither the picture nor a temporary file may stay beside the real file.
    EXPECT_EQ(TempFolder::NamesIn(folder / "store"), std::vector<std::string>{"Real.prb"});
    const ReadResult back = ReadProblemFile(folder / "Knights.prb");
    EXPECT_EQ(back.Setup.Title, "Sums");
    // The picture name is looked up beside the link, where Knights.jpg was put; a search in store
    // would fail and set this flag.
    EXPECT_FALSE(back.PictureFailed);
}

}  // namespace
