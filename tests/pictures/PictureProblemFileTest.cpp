/*
 * Saves problems with a picture into a temporary folder and reads them back, checking the name of
 * the image file beside the problem and whether its content survives. WriteWithPicture turns a
 * ProblemPicture into bytes for the writer; ReadWithPicture gives the reader a hook that fills the
 * caller's picture. The last test reads the example problems instead.
 */
#include <gtest/gtest.h>

#include "tests/problem/ProblemTestFiles.h"
#include "tests/pictures/PictureTestFiles.h"
#include "problem/ProblemDocument.h"
#include "problem/pictures/Pictures.h"

// A picture through the problem file and back, as the window saves and
// opens it: decoded on the way in, its file bytes on the way out.
namespace {

WriteResult WriteWithPicture(const std::filesystem::path& path, const ProblemSetup& setup,
                              const ProblemPicture& picture) {
    QByteArray bytes;
    std::string error;
    // A failure here fails the test without stopping it, so the write still runs.
    EXPECT_TRUE(PictureFileBytes(picture, bytes, error)) << error;
    return WriteProblemFile(path, setup, PictureBytesView(picture, bytes));
}

ReadResult ReadWithPicture(const std::filesystem::path& path, ProblemPicture& picture) {
    ReadHooks hooks;
    // The result of the hook tells the reader whether the picture loaded. The error text is
    // dropped, as the reader words its own message.
    hooks.LoadPicture = [&picture](const std::filesystem::path& file) {
        std::string error;
        return LoadPicture(file, picture, error);
    };
    ReadResult result = ReadProblemFile(path, hooks);
    // No message at all is accepted, so the test with a damaged picture calls ReadProblemFile
    // itself.
    EXPECT_EQ(result.Messages.Messages(), std::vector<std::string>{});
    return result;
}

ProblemSetup SumsSetup() {
    ProblemSetup setup;
    setup.Title = "Sums";
    setup.ValuesText = "1-9";
    setup.EquationLines = {"A+B=C", "C<9"};
    return setup;
}

// The image file takes the problem's base name and keeps the picture's extension, letter case
// included: photo.JPG becomes Knights.JPG. Bytes are compared, not pixels, since a JPEG encoded
// afresh could differ.
TEST(ProblemFilePicture, JpegGoesBesideByteForByte) {
    TempFolder folder;
    const std::string jpeg = JpegBytes(TestImage(16, 10));
    WriteBytes(folder / "photo.JPG", jpeg);
    ProblemSetup setup = SumsSetup();
    ProblemPicture picture;
    std::string error;
    ASSERT_TRUE(LoadPicture(folder / "photo.JPG", picture, error)) << error;
    setup.ImageFileName = (folder / "photo.JPG").string();
    const WriteResult result = WriteWithPicture(folder / "Knights.prb", setup, picture);
    ASSERT_TRUE(result.Ok) << result.ErrorText;
    EXPECT_EQ(result.ImageFileName, "Knights.JPG");
    EXPECT_EQ(ReadBytes(folder / "Knights.JPG"), jpeg);

    ProblemPicture back;
    const ReadResult read = ReadWithPicture(folder / "Knights.prb", back);
    EXPECT_FALSE(read.PictureFailed);
    EXPECT_EQ(read.Setup.ImageFileName, "Knights.JPG");
    EXPECT_EQ(back.JpegBytes.toStdString(), jpeg);
}

TEST(ProblemFilePicture, BitmapSavedTwiceRewritesTheSameFile) {
    TempFolder folder;
    WriteBytes(folder / "cat.bmp", BmpBytes(TestImage(9, 6)));
    ProblemSetup setup = SumsSetup();
    ProblemPicture picture;
    std::string error;
    ASSERT_TRUE(LoadPicture(folder / "cat.bmp", picture, error)) << error;
    setup.ImageFileName = "cat.bmp";
    for (int i = 0; i < 2; ++i) {
        const WriteResult result = WriteWithPicture(folder / "Knights.prb", setup, picture);
        ASSERT_TRUE(result.Ok) << result.ErrorText;
        EXPECT_EQ(result.ImageFileName, "Knights.bmp");
        // The second pass starts from the name the first one returned. It must write Knights.bmp
        // again, so the folder ends with three files and not a fourth.
        setup.ImageFileName = result.ImageFileName;
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Knights.bmp", "Knights.prb", "cat.bmp"}));
    ProblemPicture back;
    const ReadResult read = ReadWithPicture(folder / "Knights.prb", back);
    EXPECT_FALSE(read.PictureFailed);
    // QImage's comparison also looks at the pixel format, so both sides are brought to the same
    // one first.
    EXPECT_EQ(back.Image.convertToFormat(QImage::Format_RGB32), picture.Image.convertToFormat(QImage::Format_RGB32));
}

// The reader's messages for a picture that is there but no picture.
TEST(ProblemFilePicture, DamagedPictureIsReportedInvalid) {
    TempFolder folder;
    // Twenty bytes end long before the pixel data, so the file exists but cannot be decoded.
    WriteBytes(folder / "broken.jpg", JpegBytes(TestImage(12, 8)).substr(0, 20));
    WriteBytes(folder / "pic.prb", std::string("\x05") + "Imagefile\r\nbroken.jpg\r\n");
    ProblemPicture picture;
    ReadHooks hooks;
    hooks.LoadPicture = [&picture](const std::filesystem::path& file) {
        std::string error;
        return LoadPicture(file, picture, error);
    };
    const ReadResult read = ReadProblemFile(folder / "pic.prb", hooks);
    // The picture's message must be the only one: the missing title, values and equations draw
    // none.
    EXPECT_EQ(read.Messages.Messages(), std::vector<std::string>{"Image file broken.jpg appears to be invalid."});
    EXPECT_TRUE(read.PictureFailed);
    EXPECT_FALSE(picture.IsShown());
}

}  // namespace

namespace {

// The samples that name a picture show it.
TEST(ProblemFilePicture, EveryExamplePictureLoads) {
    int shown = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ZENTRIX_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".prb") continue;
        SCOPED_TRACE(entry.path().filename().string());
        // A new picture for each file, so one that is shown cannot come from the problem before.
        ProblemPicture picture;
        const ReadResult read = ReadWithPicture(entry.path(), picture);
        EXPECT_FALSE(read.PictureFailed);
        EXPECT_EQ(picture.IsShown(), !read.Setup.PicturePath.empty());
        if (picture.IsShown()) ++shown;
    }
    // Keeps the loop from passing when no example names a picture. The number has to follow when
    // examples with pictures are added or removed.
    EXPECT_EQ(shown, 3);
}

}  // namespace
