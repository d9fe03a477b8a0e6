/*
 * Checks how problem files are read and written, with real files in a temporary folder. Reading is
 * driven by a table of raw bytes and the document, messages and error each must give; writing is
 * checked by the exact bytes or by reading the result back. The later tests make a write fail at
 * different points and require the old problem file and its picture to survive, or the message to
 * say where the picture is. Join builds the file text, and the marker constants head its sections.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <optional>

#include "tests/docs/DocsTestFiles.h"
#include "docs/ProblemDocument.h"

// The case table names only the fields that differ from the defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using namespace std::string_literals;

// Marker lines as the writer writes them.
const std::string kTitle = "\x01"s + "Title";
// The marker byte and its text are separate literals because a hex escape takes in every hex digit
// that follows: in one literal, the D and e of "Description" would become part of the number.
const std::string kDescription = "\x02"s + "Description";
const std::string kNumbers = "\x03"s + "Numbers";
const std::string kEquations = "\x04"s + "Equations";
const std::string kImagefile = "\x05"s + "Imagefile";
const std::string kSingle = "\x06"s + "SingleCharacterVariables?";
const std::string kDuplicate = "\x07"s + "DuplicateVarValuesOK?";
const std::string kDivides = "\x08"s + "Divides must be exact?";
// Ends in a carriage return; the offending line follows directly, so an empty one leaves the
// message ending here.
const std::string kFormatError =
    "Puzzle file format error, no Title, Description, Numbers, or Equations line found before line\r";

// The last line gets a line end too: "a" and "b" give "a\r\nb\r\n". Cases that need an unfinished
// last line add it by hand.
std::string Join(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
    std::string text;
    for (const auto& line : lines) text += line + std::string(end);
    return text;
}

// The defaults describe what an empty file reads as, so a case with nothing to add can use empty
// braces.
struct TExpect {
    TReadOutcome Outcome = TReadOutcome::Complete;
    // Unset means that no title was read, while an empty string means that the title line was
    // empty.
    std::optional<std::string> Title;
    std::vector<std::string> Description;
    std::string Numbers;
    std::vector<std::string> Equations;
    // The three flags start as on, off, on; a file without flag lines must give exactly these
    // values.
    bool Single = true;
    bool Duplicate = false;
    bool Divides = true;
    std::vector<std::string> Messages;
    std::string ErrorText;
};

struct TReadCase {
    const char* Name;
    std::string Bytes;
    TExpect Expect;
};

// Must stay below the marker constants, which it uses while it is being initialized. Literals with
// a zero byte need the s suffix, or the string would end there. After a format error nothing more
// is read: in the section 0 case the title "T" stays, "after" is reported and the numbers behind
// it are not taken. Only the first character of a flag line counts, so "10" is on, "0junk" is off,
// and an error quotes one whole character even if it takes two bytes.
const TReadCase kReadCases[] = {
    {"empty file", "", {}},
    {"content first", Join({"hello", kTitle, "T"}),
     {.Outcome = TReadOutcome::FormatError, .Messages = {kFormatError + "hello"}}},
    {"empty first line", Join({"", kTitle, "T"}),
     {.Outcome = TReadOutcome::FormatError, .Messages = {kFormatError}}},
    {"byte-order mark", Join({"\xEF\xBB\xBF" + kTitle, "T"}),
     {.Outcome = TReadOutcome::FormatError, .Messages = {kFormatError + "\xEF\xBB\xBF" + kTitle}}},
    {"section 0 keeps what came before", Join({kTitle, "T", "\0zero"s, "after", kNumbers, "1-9"}),
     {.Outcome = TReadOutcome::FormatError, .Title = "T", .Messages = {kFormatError + "after"}}},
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
     {.Outcome = TReadOutcome::ConversionError, .Title = "T", .ErrorText = "'x' is not a valid integer value"}},
    {"flag error names a whole character", Join({kSingle, "\xC3\xA9t\xC3\xA9"}),
     {.Outcome = TReadOutcome::ConversionError, .ErrorText = "'\xC3\xA9' is not a valid integer value"}},
    {"Ctrl-Z ends the input", Join({kTitle, "A"}) + "\x1A" + Join({kTitle, "B", "stray"}), {.Title = "A"}},
    {"Ctrl-Z inside a line", Join({kTitle, "AB\x1A" "C", "D"}), {.Title = "AB"}},
    {"last line without a line end", kTitle + "\r\nT\r\n" + kNumbers + "\r\n1-9", {.Title = "T", .Numbers = "1-9"}},
    {"Windows-1252 file", Join({kTitle, "Caf\xE9 \x80", kDescription, "na\xEFve \x81"}),
     {.Title = "Caf\xC3\xA9 \xE2\x82\xAC", .Description = {"na\xC3\xAFve \xC2\x81"}}},
    {"UTF-8 file", Join({kTitle, "Caf\xC3\xA9 \xE2\x82\xAC"}), {.Title = "Caf\xC3\xA9 \xE2\x82\xAC"}},
    {"messages in line order", Join({kImagefile, "gone.jpg", kTitle, "T", "\0"s, "bad"}),
     {.Outcome = TReadOutcome::FormatError,
      .Title = "T",
      .Messages = {"Image file gone.jpg does not exist.", kFormatError + "bad"}}},
};

TEST(ReadProblemFile, Cases) {
    TTempFolder folder;
    for (const auto& c : kReadCases) {
        SCOPED_TRACE(c.Name);
        const auto path = folder / "case.prb";
        WriteBytes(path, c.Bytes);
        TRecordingSink sink;
        const TReadResult result = ReadProblemFile(path, sink);
        const ProblemDocument& doc = result.Document;
        const TExpect& e = c.Expect;
        EXPECT_EQ(result.Outcome, e.Outcome);
        EXPECT_EQ(doc.Title, e.Title);
        EXPECT_EQ(doc.DescriptionLines, e.Description);
        EXPECT_EQ(doc.NumbersText, e.Numbers);
        EXPECT_EQ(doc.EquationLines, e.Equations);
        EXPECT_EQ(doc.SingleCharacterVariables, e.Single);
        EXPECT_EQ(doc.DuplicateVarValuesOK, e.Duplicate);
        EXPECT_EQ(doc.DividesMustBeExact, e.Divides);
        // Compared as a whole list, so an extra message or a changed order fails too.
        EXPECT_EQ(sink.Messages, e.Messages);
        EXPECT_EQ(result.ErrorText, e.ErrorText);
    }
}

TEST(ReadProblemFile, LineEndsOfEveryKindReadAlike) {
    // The empty lines carry the test: taking "\r\n" for two line ends would add empty description
    // lines, and skipping empty lines would lose the one between "one" and "two".
    const std::vector<std::string> lines = {kTitle, "Sums", kDescription, "one", "", "two", kNumbers, "", kSingle, "0"};
    TTempFolder folder;
    std::optional<ProblemDocument> first;
    for (const char* end : {"\r\n", "\n", "\r"}) {
        // PrintToString shows the line end in escaped form, so a failure tells which kind it was.
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        WriteBytes(folder / "ends.prb", Join(lines, end));
        TRecordingSink sink;
        const TReadResult result = ReadProblemFile(folder / "ends.prb", sink);
        ASSERT_EQ(result.Outcome, TReadOutcome::Complete);
        EXPECT_EQ(result.Document.DescriptionLines, (std::vector<std::string>{"one", "", "two"}));
        EXPECT_FALSE(result.Document.SingleCharacterVariables);
        // The first kind of line end sets the title and numbers that the other two must match.
        if (!first) first = result.Document;
        EXPECT_EQ(result.Document.Title, first->Title);
        EXPECT_EQ(result.Document.NumbersText, first->NumbersText);
    }
}

TEST(ReadProblemFile, LinesOfAnyLength) {
    TTempFolder folder;
    // Three million characters in one line, so a fixed line buffer or a length limit would cut the
    // title.
    const std::string longLine(3'000'000, 'x');
    WriteBytes(folder / "long.prb", Join({kTitle, longLine}));
    TRecordingSink sink;
    EXPECT_EQ(ReadProblemFile(folder / "long.prb", sink).Document.Title, longLine);
}

// Only a regular file of sensible size is read: a FIFO would block the
// read, a device or a huge file would fill the memory.
TEST(ReadProblemFile, UnopenableFileReadsNothing) {
    TTempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe.prb").c_str(), 0600), 0);
    WriteBytes(folder / "huge.prb", kTitle + "\r\nT\r\n");
    // Growing the small file to 67,108,865 bytes puts it one byte over the limit. Its start is
    // still a valid problem, so the size alone must cause the refusal.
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
    // One sink serves all four cases, because a file that cannot be opened is reported through
    // ErrorText and must not show a message as well.
    TRecordingSink sink;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const TReadResult result = ReadProblemFile(c.path, sink);
        EXPECT_EQ(result.Outcome, TReadOutcome::OpenError);
        EXPECT_EQ(result.ErrorText, "Cannot open file \"" + c.path.string() + "\". " + c.reason);
    }
    EXPECT_TRUE(sink.Messages.empty());
}

TEST(ReadProblemFile, DeviceIsNotRead) {
    TTempFolder folder;
    const auto zeros = folder / "zeros.prb";
    // A character device reports a size of 0 on Linux, so a size limit would not stop it; the file
    // type has to be checked.
    if (!MakeDeviceNode(zeros, 1, 5)) GTEST_SKIP() << "this process may not make device nodes";
    TRecordingSink sink;
    const TReadResult result = ReadProblemFile(zeros, sink);
    EXPECT_EQ(result.Outcome, TReadOutcome::OpenError);
    EXPECT_NE(result.ErrorText.find("Not a regular file"), std::string::npos) << result.ErrorText;
}

TEST(ReadProblemFile, PictureLinesResolveBesideTheProblemAndLastGoodOneWins) {
    TTempFolder folder;
    // The second argument is the height. The pictures are 8, 7 and 4 high, so the height alone
    // tells which of them was loaded.
    const std::string jpeg = JpegBytes(TestImage(12, 8));
    WriteBytes(folder / "good.jpg", jpeg);
    WriteBytes(folder / "other.bmp", BmpBytes(TestImage(5, 7)));
    // Cut off after 20 bytes, the file exists but cannot be decoded, which must give a different
    // message from a missing file.
    WriteBytes(folder / "broken.jpg", jpeg.substr(0, 20));
    std::filesystem::create_directory(folder / "pictures");
    WriteBytes(folder / "pictures" / "inner.bmp", BmpBytes(TestImage(3, 4)));
    // The names have no folder and the working folder is elsewhere: they
    // must be found beside the problem file.
    ASSERT_NE(std::filesystem::current_path(), folder.Path());
    const struct {
        const char* name;
        std::vector<std::string> pictureLines;
        std::vector<std::string> messages;
        // Set as soon as one picture line fails, even if another line supplies a good picture.
        bool failed;
        // Empty means that the name is expected exactly as the last picture line gives it.
        const char* imageFileName;
        // Zero means that no picture is loaded; the name and path are then not checked.
        int height;
    } cases[] = {
        {"missing then good", {"missing.jpg", "good.jpg"}, {"Image file missing.jpg does not exist."}, true,
         "good.jpg", 8},
        {"good then invalid keeps good", {"good.jpg", "broken.jpg"}, {"Image file broken.jpg appears to be invalid."},
         true, "good.jpg", 8},
        {"second good replaces first", {"good.jpg", "other.bmp"}, {}, false, "other.bmp", 7},
        {"a name with a folder is used as it is", {(folder / "other.bmp").string()}, {}, false, "", 7},
        {"a relative folder starts beside the problem", {"pictures/inner.bmp"}, {}, false, "", 4},
        {"empty name", {""}, {"Image file  does not exist."}, true, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = {kTitle, "T"};
        // Each name gets a marker line of its own, so two pictures make two separate sections.
        for (const auto& picture : c.pictureLines) lines.insert(lines.end(), {kImagefile, picture});
        WriteBytes(folder / "pic.prb", Join(lines));
        TRecordingSink sink;
        const TReadResult result = ReadProblemFile(folder / "pic.prb", sink);
        EXPECT_EQ(result.Outcome, TReadOutcome::Complete);
        EXPECT_EQ(sink.Messages, c.messages);
        EXPECT_EQ(result.PictureFailed, c.failed);
        EXPECT_EQ(result.Document.Picture.Height(), c.height);
        const std::string expectedName = *c.imageFileName ? c.imageFileName : c.pictureLines.back();
        if (c.height > 0) {
            EXPECT_EQ(result.Document.ImageFileName, expectedName);
            // An absolute name stands by itself; any other counts from the problem's folder, so
            // pictures/inner.bmp is looked for in its pictures subfolder.
            const std::filesystem::path expectedPath = std::filesystem::path(expectedName).is_absolute()
                                                           ? std::filesystem::path(expectedName)
                                                           : folder.Path() / expectedName;
            // equivalent compares the files themselves, so a different spelling of the same path
            // still passes.
            EXPECT_TRUE(std::filesystem::equivalent(result.PictureFilePath, expectedPath));
        }
    }
}

// Leaves the flags and the picture at their defaults, so a file written from it has no picture
// section.
ProblemDocument SumsDocument() {
    ProblemDocument doc;
    doc.Title = "Sums";
    doc.DescriptionLines = {"Two numbers and their", "sum."};
    doc.NumbersText = "1-9";
    doc.EquationLines = {"A+B=C", "C<9"};
    return doc;
}

// Fixes the format byte for byte: the order of the sections, "\r\n" after every line including the
// last, and the flags as 1, 0 and 1.
TEST(WriteProblemFile, WritesTheSixteenLinesOfTheSumsExample) {
    TTempFolder folder;
    const TWriteResult result = WriteProblemFile(folder / "Sums.prb", SumsDocument());
    ASSERT_TRUE(result.Ok) << result.ErrorText;
    EXPECT_EQ(ReadBytes(folder / "Sums.prb"),
              Join({kTitle, "Sums", kDescription, "Two numbers and their", "sum.", kNumbers, "1-9", kEquations,
                    "A+B=C", "C<9", kSingle, "1", kDuplicate, "0", kDivides, "1"}));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Sums.prb"});
}

TEST(WriteProblemFile, RoundTripKeepsEveryCharacter) {
    TTempFolder folder;
    ProblemDocument doc;
    // Characters of two, three and four bytes in UTF-8, so damage to any of these lengths shows.
    doc.Title = "Caf\xC3\xA9, \xE2\x82\xAC and \xF0\x9F\x98\x80";
    // The first literal is split because the b of "ber" is a hex digit and would be drawn into the
    // escape.
    doc.DescriptionLines = {"\xC3\x9C" "ber", "", "\tindented", "last"};
    doc.NumbersText = "";
    // The reader drops empty equation lines, so this one is missing from the expected result,
    // while the comment line and the leading blanks must survive.
    doc.EquationLines = {"; comment", "A+B=C", "", "  \xC3\xA9=1"};
    // Each flag is the opposite of its default; a flag that was not written or not read would fall
    // back and fail the test.
    doc.SingleCharacterVariables = false;
    doc.DuplicateVarValuesOK = true;
    doc.DividesMustBeExact = false;
    ASSERT_TRUE(WriteProblemFile(folder / "round.prb", doc).Ok);
    TRecordingSink sink;
    const TReadResult back = ReadProblemFile(folder / "round.prb", sink);
    ASSERT_EQ(back.Outcome, TReadOutcome::Complete);
    EXPECT_EQ(back.Document.Title, doc.Title);
    EXPECT_EQ(back.Document.DescriptionLines, doc.DescriptionLines);
    EXPECT_EQ(back.Document.NumbersText, doc.NumbersText);
    EXPECT_EQ(back.Document.EquationLines, (std::vector<std::string>{"; comment", "A+B=C", "  \xC3\xA9=1"}));
    EXPECT_FALSE(back.Document.SingleCharacterVariables);
    EXPECT_TRUE(back.Document.DuplicateVarValuesOK);
    EXPECT_FALSE(back.Document.DividesMustBeExact);
    EXPECT_TRUE(sink.Messages.empty());
}

TEST(WriteProblemFile, CharactersThatWouldBreakTheLinesBecomeBlanks) {
    TTempFolder folder;
    ProblemDocument doc;
    // Carriage return and line feed each become one blank, hence the two blanks in the expected
    // title. Written as they are, they would split the title, and the reader keeps its last line.
    doc.Title = "two\r\nlines";
    // At the start of a line the byte 1 would open a title section, and Ctrl-Z would end the input
    // at "stop".
    doc.DescriptionLines = {"\x01" "not a marker", "stop\x1Ahere"};
    doc.NumbersText = "Caf\xE9";  // not UTF-8: written as what Windows-1252 would mean
    ASSERT_TRUE(WriteProblemFile(folder / "odd.prb", doc).Ok);
    TRecordingSink sink;
    const TReadResult back = ReadProblemFile(folder / "odd.prb", sink);
    ASSERT_EQ(back.Outcome, TReadOutcome::Complete);
    EXPECT_EQ(back.Document.Title, "two  lines");
    EXPECT_EQ(back.Document.DescriptionLines, (std::vector<std::string>{" not a marker", "stop here"}));
    EXPECT_EQ(back.Document.NumbersText, "Caf\xC3\xA9");
}

TEST(WriteProblemFile, PictureGoesBesideUnderTheProblemsName) {
    TTempFolder folder;
    const std::string jpeg = JpegBytes(TestImage(16, 10));
    WriteBytes(folder / "photo.JPG", jpeg);
    ProblemDocument doc = SumsDocument();
    std::string error;
    ASSERT_TRUE(LoadPicture(folder / "photo.JPG", doc.Picture, error)) << error;
    doc.ImageFileName = (folder / "photo.JPG").string();
    const TWriteResult result = WriteProblemFile(folder / "Knights.prb", doc);
    ASSERT_TRUE(result.Ok) << result.ErrorText;
    // The picture takes the problem's name but keeps its own extension, capitals included. The
    // stored name has no folder, so the reader looks for it beside the problem file.
    EXPECT_EQ(result.ImageFileName, "Knights.JPG");
    EXPECT_EQ(result.PictureFilePath, (folder / "Knights.JPG").string());
    // A JPEG must be saved from its original bytes; encoding it again could change them and lose
    // quality.
    EXPECT_EQ(ReadBytes(folder / "Knights.JPG"), jpeg);
    const std::string text = ReadBytes(folder / "Knights.prb");
    // The picture section belongs between the last equation and the first flag.
    EXPECT_NE(text.find("C<9\r\n" + kImagefile + "\r\nKnights.JPG\r\n" + kSingle), std::string::npos);

    TRecordingSink sink;
    const TReadResult back = ReadProblemFile(folder / "Knights.prb", sink);
    EXPECT_FALSE(back.PictureFailed);
    EXPECT_EQ(back.Document.ImageFileName, "Knights.JPG");
    EXPECT_EQ(back.Document.Picture.JpegBytes.toStdString(), jpeg);
}

TEST(WriteProblemFile, BitmapSavedTwiceRewritesTheSameFile) {
    TTempFolder folder;
    WriteBytes(folder / "cat.bmp", BmpBytes(TestImage(9, 6)));
    ProblemDocument doc = SumsDocument();
    std::string error;
    ASSERT_TRUE(LoadPicture(folder / "cat.bmp", doc.Picture, error)) << error;
    doc.ImageFileName = "cat.bmp";
    // The second round saves under the name the first one returned, as a program does after a
    // save. The target is then the picture's own current file, and the name must stay Knights.bmp.
    for (int i = 0; i < 2; ++i) {
        const TWriteResult result = WriteProblemFile(folder / "Knights.prb", doc);
        ASSERT_TRUE(result.Ok) << result.ErrorText;
        EXPECT_EQ(result.ImageFileName, "Knights.bmp");
        doc.ImageFileName = result.ImageFileName;
    }
    // The source picture stays. Names are sorted by byte value, which puts the capital K before
    // the small c.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Knights.bmp", "Knights.prb", "cat.bmp"}));
    TProblemPicture back;
    ASSERT_TRUE(LoadPicture(folder / "Knights.bmp", back, error)) << error;
    // A loaded image may come back in another pixel format, so both are converted to the same one
    // before comparing.
    EXPECT_EQ(back.Image.convertToFormat(QImage::Format_RGB32), doc.Picture.Image.convertToFormat(QImage::Format_RGB32));
}

// Each failure leaves the previous files byte for byte and no temporary file.
TEST(WriteProblemFile, FailedWriteLeavesThePreviousFiles) {
    TTempFolder folder;
    const std::string oldText = "old problem";
    const std::string oldPicture = "old picture";
    // The name x.jpg supplies only the extension: saved as P.prb, the picture goes to P.jpg.
    ProblemDocument withPicture = SumsDocument();
    withPicture.Picture.Kind = TPictureKind::Jpeg;
    withPicture.Picture.Image = TestImage(4, 4);
    withPicture.Picture.JpegBytes = QByteArray::fromStdString(JpegBytes(withPicture.Picture.Image));
    withPicture.ImageFileName = "x.jpg";

    {
        SCOPED_TRACE("the folder does not exist");
        const TWriteResult result = WriteProblemFile(folder / "none" / "P.prb", SumsDocument());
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
        std::filesystem::remove(folder / "Dir.prb");
    }
    {
        SCOPED_TRACE("the picture cannot be written");
        WriteBytes(folder / "P.prb", oldText);
        // A folder under the picture's name stops the picture from landing. The problem file could
        // still be written, but must keep its old text, or it would refer to a picture that was
        // not saved.
        std::filesystem::create_directory(folder / "P.jpg");
        const TWriteResult result = WriteProblemFile(folder / "P.prb", withPicture);
        EXPECT_FALSE(result.Ok);
        EXPECT_NE(result.ErrorText.find("P.jpg"), std::string::npos) << result.ErrorText;
        EXPECT_EQ(ReadBytes(folder / "P.prb"), oldText);
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"P.jpg", "P.prb"}));
        // Clears the name, because the next block needs P.jpg as an ordinary file.
        std::filesystem::remove(folder / "P.jpg");
    }
    {
        SCOPED_TRACE("the disk fills up");
        WriteBytes(folder / "P.prb", oldText);
        WriteBytes(folder / "P.jpg", oldPicture);
        ProblemDocument big = withPicture;
        // 2000 lines of 100 characters and a line end make about 204,000 bytes, well over the
        // limit of 65,536 set below.
        big.DescriptionLines = std::vector<std::string>(2000, std::string(100, 'd'));
        // A file size limit fails the write itself, as a full disk would, even for root.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit tight = saved;
        // Only the soft limit is lowered. Raising a hard limit again needs special rights, and the
        // old limit must return in this same process.
        tight.rlim_cur = 64 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &tight);
        const TWriteResult result = WriteProblemFile(folder / "P.prb", big);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // The limit and the signal handler apply to the whole process, so both are put back before
        // the checks, whose output could be written to a file as well.
        std::signal(SIGXFSZ, previous);
        EXPECT_FALSE(result.Ok);
        EXPECT_FALSE(result.ErrorText.empty());
        EXPECT_EQ(ReadBytes(folder / "P.prb"), oldText);
        // Checked along with the problem file, because a picture replaced before the failure would
        // no longer fit the old text.
        EXPECT_EQ(ReadBytes(folder / "P.jpg"), oldPicture);
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"P.jpg", "P.prb"}));
    }
    {
        SCOPED_TRACE("the picture would replace the problem file");
        WriteBytes(folder / "Q.jpg", oldText);
        // Saving as Q.jpg with a JPEG picture gives both files the same path, so the write must be
        // refused before either of them touches the old file.
        EXPECT_FALSE(WriteProblemFile(folder / "Q.jpg", withPicture).Ok);
        EXPECT_EQ(ReadBytes(folder / "Q.jpg"), oldText);
    }
}

// A folder closed to new files still lets a writable file be rewritten in
// place; with the file closed too, nothing can be written.
TEST(WriteProblemFile, ReadOnlyFolderAndFileLeaveThePreviousFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    TTempFolder folder;
    WriteBytes(folder / "P.prb", "old");
    std::filesystem::permissions(folder / "P.prb", std::filesystem::perms::owner_read);
    // Reading and entering stay allowed, but no name can be added, so a temporary file is
    // impossible. The file's own mode rules out rewriting it in place.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const TWriteResult result = WriteProblemFile(folder / "P.prb", SumsDocument());
    // Opened again before the checks, so that the old file can be read and the folder removed
    // afterwards.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(ReadBytes(folder / "P.prb"), "old");
}

// Takes the document by value, so the caller's own copy stays without a picture.
ProblemDocument WithJpegPicture(ProblemDocument doc) {
    doc.Picture.Kind = TPictureKind::Jpeg;
    doc.Picture.Image = TestImage(4, 4);
    doc.Picture.JpegBytes = QByteArray::fromStdString(JpegBytes(doc.Picture.Image));
    doc.ImageFileName = "x.jpg";
    return doc;
}

// A folder in a file's place: a rename over it fails.
void BlockWithAFolder(const std::filesystem::path& path) {
    // Does nothing if the path does not exist, so this also works where no file stands yet.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    // A file inside keeps the folder from being removed as an empty one to make room.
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
        TTempFolder folder;
        const auto problem = folder / "Knights.prb";
        const auto picture = folder / "Knights.jpg";
        WriteBytes(problem, "old problem");
        if (c.oldPicture) WriteBytes(picture, "old picture");
        // Starts false, so the check after the write also fails if the callback is not run at all.
        bool landed = false;
        // The callback runs when the picture is in place and the problem file is not. Blocking the
        // problem's path at that moment makes the second half of the save fail; blocking the
        // picture's path as well makes the way back fail too.
        const TWriteResult result = WriteProblemFile(problem, WithJpegPicture(SumsDocument()), [&] {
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
            // The path must be the last thing in the message, since everything behind the fixed
            // words is taken as the file name.
            EXPECT_EQ(ReadBytes(result.ErrorText.substr(at + head.size())), "old picture");
            // The kept picture lies under an extra name here, so the checks for a folder without
            // leftovers do not apply.
            continue;
        }
        // Without an old picture the new one must be removed again, not left beside a problem that
        // does not use it.
        EXPECT_EQ(std::filesystem::exists(picture), c.oldPicture);
        if (c.oldPicture) {
            EXPECT_EQ(ReadBytes(picture), "old picture");
        }
        // Knights.prb is by now the blocking folder; the listing includes folders, so its name
        // still appears.
        EXPECT_EQ(folder.Names(), c.oldPicture ? (std::vector<std::string>{"Knights.jpg", "Knights.prb"})
                                               : (std::vector<std::string>{"Knights.prb"}));
    }
}

// The link stays, its file gets the new text; the picture goes beside the
// name the problem was saved under, where reading it through the link finds it.
TEST(WriteProblemFile, SymlinkedProblemFileIsWrittenThrough) {
    TTempFolder folder;
    std::filesystem::create_directory(folder / "store");
    WriteBytes(folder / "store" / "Real.prb", "old");
    std::filesystem::create_symlink("store/Real.prb", folder / "Knights.prb");
    const TWriteResult result = WriteProblemFile(folder / "Knights.prb", WithJpegPicture(SumsDocument()));
    ASSERT_TRUE(result.Ok) << result.ErrorText;
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "Knights.prb"));
    EXPECT_NE(ReadBytes(folder / "store" / "Real.prb").find("Knights.jpg"), std::string::npos);
    // The picture must not land beside the real file: the reader, given the link's path, looks in
    // the link's folder.
    EXPECT_EQ(TTempFolder::NamesIn(folder / "store"), std::vector<std::string>{"Real.prb"});
    TRecordingSink sink;
    const TReadResult back = ReadProblemFile(folder / "Knights.prb", sink);
    EXPECT_EQ(back.Document.Title, "Sums");
    // Confirms that the name written into the real file leads to the picture when the problem is
    // opened through the link.
    EXPECT_FALSE(back.PictureFailed);
}

}  // namespace
