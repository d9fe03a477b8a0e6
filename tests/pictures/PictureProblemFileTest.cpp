/*
 * Checks that saving a problem puts its picture beside it under the problem's base name, and that
 * reading the problem loads the picture again. LoadPicture fills a TProblemPicture, the write
 * helper turns that into bytes for WriteProblemFile, and on the way back a hook given to
 * ReadProblemFile loads the named file into a picture the caller owns. The picture has to be
 * loaded before the problem is written with it, and a second save starts from the image name the
 * first one returned. The last tests read a damaged picture and the example problems.
 */
#include <gtest/gtest.h>

#include "tests/docs/DocsTestFiles.h"
#include "tests/pictures/PictureTestFiles.h"
#include "docs/ProblemDocument.h"
#include "docs/pictures/Pictures.h"

// A picture through the problem file and back, as the window saves and
// opens it: decoded on the way in, its file bytes on the way out.
namespace {

TWriteResult WriteWithPicture(const std::filesystem::path& path, const TProblemSetup& setup,
                              const TProblemPicture& picture) {
    // Declared here so that it outlives the view made for WriteProblemFile.
    QByteArray bytes;
    std::string error;
    EXPECT_TRUE(PictureFileBytes(picture, bytes, error)) << error;
    return WriteProblemFile(path, setup, PictureBytesView(picture, bytes));
}

TReadResult ReadWithPicture(const std::filesystem::path& path, TProblemPicture& picture) {
    TRecordingSink sink;
    TReadHooks hooks;
    // The hook fills the caller's picture by reference and passes on only success or failure; the
    // error text ends with the call.
    hooks.LoadPicture = [&picture](const std::filesystem::path& file) {
        std::string error;
        return LoadPicture(file, picture, error);
    };
    TReadResult result = ReadProblemFile(path, sink, hooks);
    // Any message fails the test, so this helper suits only problems that read without complaint.
    // The damaged picture below needs its own sink and hook.
    EXPECT_EQ(sink.Messages, std::vector<std::string>{});
    return result;
}

TProblemSetup SumsSetup() {
    TProblemSetup setup;
    setup.Title = "Sums";
    setup.NumbersText = "1-9";
    setup.EquationLines = {"A+B=C", "C<9"};
    return setup;
}

TEST(ProblemFilePicture, JpegGoesBesideByteForByte) {
    TTempFolder folder;
    const std::string jpeg = JpegBytes(TestImage(16, 10));
    WriteBytes(folder / "photo.JPG", jpeg);
    TProblemSetup setup = SumsSetup();
    TProblemPicture picture;
    std::string error;
    ASSERT_TRUE(LoadPicture(folder / "photo.JPG", picture, error)) << error;
    // A full path goes in, but the result names only the new file, with the capital JPG kept.
    setup.ImageFileName = (folder / "photo.JPG").string();
    const TWriteResult result = WriteWithPicture(folder / "Knights.prb", setup, picture);
    ASSERT_TRUE(result.Ok) << result.ErrorText;
    EXPECT_EQ(result.ImageFileName, "Knights.JPG");
    // Equal bytes show that the picture was not encoded again, which would lose detail with a
    // JPEG.
    EXPECT_EQ(ReadBytes(folder / "Knights.JPG"), jpeg);

    TProblemPicture back;
    const TReadResult read = ReadWithPicture(folder / "Knights.prb", back);
    EXPECT_FALSE(read.PictureFailed);
    EXPECT_EQ(read.Setup.ImageFileName, "Knights.JPG");
    EXPECT_EQ(back.JpegBytes.toStdString(), jpeg);
}

TEST(ProblemFilePicture, BitmapSavedTwiceRewritesTheSameFile) {
    TTempFolder folder;
    WriteBytes(folder / "cat.bmp", BmpBytes(TestImage(9, 6)));
    TProblemSetup setup = SumsSetup();
    TProblemPicture picture;
    std::string error;
    ASSERT_TRUE(LoadPicture(folder / "cat.bmp", picture, error)) << error;
    setup.ImageFileName = "cat.bmp";
    for (int i = 0; i < 2; ++i) {
        const TWriteResult result = WriteWithPicture(folder / "Knights.prb", setup, picture);
        ASSERT_TRUE(result.Ok) << result.ErrorText;
        EXPECT_EQ(result.ImageFileName, "Knights.bmp");
        // The second round starts from the saved name, so source name and target name are the
        // same.
        setup.ImageFileName = result.ImageFileName;
    }
    // The complete listing also shows that the second save left no extra or temporary file.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Knights.bmp", "Knights.prb", "cat.bmp"}));
    TProblemPicture back;
    const TReadResult read = ReadWithPicture(folder / "Knights.prb", back);
    EXPECT_FALSE(read.PictureFailed);
    // Both sides are brought to one pixel format first, so that only the colours are compared.
    EXPECT_EQ(back.Image.convertToFormat(QImage::Format_RGB32), picture.Image.convertToFormat(QImage::Format_RGB32));
}

// The reader's messages for a picture that is there but no picture.
TEST(ProblemFilePicture, DamagedPictureIsReportedInvalid) {
    TTempFolder folder;
    // Twenty bytes keep the start of the JPEG but none of its image data.
    WriteBytes(folder / "broken.jpg", JpegBytes(TestImage(12, 8)).substr(0, 20));
    WriteBytes(folder / "pic.prb", std::string("\x05") + "Imagefile\r\nbroken.jpg\r\n");
    TRecordingSink sink;
    TProblemPicture picture;
    TReadHooks hooks;
    hooks.LoadPicture = [&picture](const std::filesystem::path& file) {
        std::string error;
        return LoadPicture(file, picture, error);
    };
    const TReadResult read = ReadProblemFile(folder / "pic.prb", sink, hooks);
    // The message gives the name as the problem file has it, without the folder.
    EXPECT_EQ(sink.Messages, std::vector<std::string>{"Image file broken.jpg appears to be invalid."});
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
        TProblemPicture picture;
        const TReadResult read = ReadWithPicture(entry.path(), picture);
        EXPECT_FALSE(read.PictureFailed);
        EXPECT_EQ(picture.IsShown(), !read.Setup.PicturePath.empty());
        if (picture.IsShown()) ++shown;
    }
    // Without a fixed total the loop would also pass if no example named a picture.
    EXPECT_EQ(shown, 3);
}

}  // namespace
