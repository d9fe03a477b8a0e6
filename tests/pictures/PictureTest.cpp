/*
 * Checks how pictures are read from disk and saved beside a problem file, using real files in a
 * temporary folder. The loading tests write valid, damaged, oversized or unusual files, then look
 * at the picture, its kind and the error text that LoadPicture leaves in its output arguments. The
 * saving tests pass a picture, loaded or built by hand, to SavePictureBeside and check the name
 * chosen and the bytes written.
 */
#include <gtest/gtest.h>

#include "tests/problem/ProblemTestFiles.h"
#include "tests/pictures/PictureTestFiles.h"
#include "problem/pictures/Pictures.h"

namespace {

TEST(LoadPicture, LoadsByExtensionIgnoringCase) {
    TempFolder folder;
    const QImage image = TestImage(20, 11);
    const std::string jpeg = JpegBytes(image);
    WriteBytes(folder / "photo.JPG", jpeg);
    WriteBytes(folder / "plain.Bmp", BmpBytes(image));
    // The height is negated and the rows are stored in reverse order, so this file must decode to
    // the same image as plain.Bmp.
    WriteBytes(folder / "top-down.bmp", TopDownBmp(BmpBytes(image)));
    std::string error;

    // One object takes all three loads in turn, so the bitmap load also has to clear the JPEG
    // bytes left by the first.
    ProblemPicture picture;
    ASSERT_TRUE(LoadPicture(folder / "photo.JPG", picture, error)) << error;
    EXPECT_EQ(picture.Kind, PictureKind::Jpeg);
    EXPECT_EQ(picture.Image.size(), image.size());
    EXPECT_EQ(picture.JpegBytes.toStdString(), jpeg);
    // Decoded, not just kept: a lossy copy of the gradient, close to it.
    const QRgb corner = picture.Image.pixel(19, 10);
    // For the 20x11 gradient this pixel has red 19 * 255 / 20 = 242 and green 10 * 255 / 11 = 231.
    // JPEG is lossy, hence the tolerance of 12 instead of an exact match.
    EXPECT_NEAR(qRed(corner), qRed(image.pixel(19, 10)), 12);
    EXPECT_NEAR(qGreen(corner), qGreen(image.pixel(19, 10)), 12);

    ASSERT_TRUE(LoadPicture(folder / "plain.Bmp", picture, error)) << error;
    EXPECT_EQ(picture.Kind, PictureKind::Bitmap);
    EXPECT_TRUE(picture.JpegBytes.isEmpty());
    // A bitmap loses nothing, so the match is exact. Images of different formats do not compare
    // equal in Qt, so the loaded one is first brought to the format TestImage uses.
    EXPECT_EQ(picture.Image.convertToFormat(QImage::Format_RGB32), image);

    // A negative height in the header: the rows run from the top down.
    ASSERT_TRUE(LoadPicture(folder / "top-down.bmp", picture, error)) << error;
    EXPECT_EQ(picture.Image.convertToFormat(QImage::Format_RGB32), image);
}

TEST(LoadPicture, FailuresLeaveThePictureAsItWas) {
    TempFolder folder;
    const std::string jpeg = JpegBytes(TestImage(32, 32));
    // Larger than the other JPEG, so that three quarters of its bytes reach past the headers into
    // the scan data.
    const std::string longJpeg = JpegBytes(TestImage(160, 120));
    // Serves twice: whole, as the picture that must survive each failure, and cut to 30 bytes,
    // which keeps the 14-byte file header but ends inside the info header after it.
    const std::string bmp = BmpBytes(TestImage(8, 8));
    const struct {
        const char* name;
        std::string bytes;  // not written when empty
        const char* errorPart = "";
    } cases[] = {
        {"missing.jpg", ""},
        {"text.jpg", "this is no picture"},
        // Cut inside the scan data: libjpeg only warns and fills the rest.
        {"cut.jpg", longJpeg.substr(0, longJpeg.size() * 3 / 4)},
        {"header-only.jpg", jpeg.substr(0, 4)},
        // Refused before libjpeg allocates for it.
        {"huge-progressive.jpg", WithJpegSize(JpegBytes(TestImage(16, 16), {.Progressive = true}), 65000, 65000),
         "too large"},
        {"huge.jpg", WithJpegSize(jpeg, 60000, 60000), "too large"},
        {"past-the-pixel-cap.jpg", WithJpegSize(jpeg, 5000, 5000), "too large"},
        {"padded-past-the-file-cap.jpg", jpeg + std::string(static_cast<std::size_t>(kMaxJpegFileBytes), '\0'),
         "too large"},
        // The warning ends the decode, so the error after it is never reached.
        {"warning-then-error.jpg", WithWarningThenError(JpegBytes(TestImage(16, 16), {.Progressive = true})),
         "Inconsistent progression"},
        {"too-many-scans.jpg", JpegBytes(TestImage(16, 16), {.Scans = ProgressiveScans(kMaxJpegScans + 1)}), "scans"},
        // Within the scan cap, but too many for this picture's blocks.
        {"scans-too-many-for-its-size.jpg",
         JpegBytes(PlainImage(1400, 1400), {.Scans = ProgressiveScans(kMaxJpegScans - 1)}), "for its size"},
        {"claims-past-the-pixel-cap.bmp", RleBmpClaiming(5000, 5000), "too large"},
        {"top-down-past-the-pixel-cap.bmp", RleBmpClaiming(5000, -5000), "(5000x5000)"},
        {"top-down-claims-the-most-rows.bmp", RleBmpClaiming(2, INT32_MIN)},
        {"text.bmp", "BM but nothing more"},
        {"cut.bmp", bmp.substr(0, 30)},
        {"photo.png", jpeg},   // only .bmp and .jpg are pictures
        {"photo.jpeg", jpeg},
        {"noextension", jpeg},
    };
    std::string error;
    ProblemPicture keep;
    WriteBytes(folder / "keep.bmp", bmp);
    ASSERT_TRUE(LoadPicture(folder / "keep.bmp", keep, error));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty()) WriteBytes(folder / c.name, c.bytes);
        // Each case starts from a fresh copy, so damage done by one failure cannot carry over into
        // the next case.
        ProblemPicture picture = keep;
        // Without this, a message left by the previous case could satisfy the checks below.
        error.clear();
        EXPECT_FALSE(LoadPicture(folder / c.name, picture, error));
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        // The kept picture is a bitmap, so a JPEG load that set the kind before failing would show
        // here.
        EXPECT_EQ(picture.Kind, PictureKind::Bitmap);
        EXPECT_EQ(picture.Image, keep.Image);
    }
    {
        SCOPED_TRACE("a folder named like a picture");
        std::filesystem::create_directory(folder / "dir.jpg");
        ProblemPicture picture = keep;
        EXPECT_FALSE(LoadPicture(folder / "dir.jpg", picture, error));
        EXPECT_EQ(picture.Image, keep.Image);
    }
}

// Only a regular file within the size limit is read: a FIFO would block,
// a device or a huge file would fill the memory.
TEST(LoadPicture, ReadsOnlyRegularFilesOfSensibleSize) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe.jpg").c_str(), 0600), 0);
    WriteBytes(folder / "huge.bmp", BmpBytes(TestImage(8, 8)));
    // Grows a valid bitmap to one byte over the limit. Its header is still good, so the length is
    // the reason to refuse it.
    std::filesystem::resize_file(folder / "huge.bmp", kMaxPictureFileBytes + 1);
    // A vector, not a fixed array, because the device case joins only if this process is able to
    // create the node.
    std::vector<std::pair<std::string, const char*>> cases = {
        {"pipe.jpg", "Not a regular file"},
        {"huge.bmp", "File too large (more than 64 MB)"},
    };
    if (MakeDeviceNode(folder / "zeros.jpg", 1, 5)) cases.push_back({"zeros.jpg", "Not a regular file"});
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        ProblemPicture picture;
        std::string error;
        EXPECT_FALSE(LoadPicture(folder / name, picture, error));
        // The whole message is compared: the full path in quotes, then the reason.
        EXPECT_EQ(error, "Cannot open file \"" + (folder / name).string() + "\". " + reason);
        EXPECT_FALSE(picture.IsShown());
    }
}

TEST(SavePictureBeside, JpegIsCopiedByteForByteUnderTheProblemsBaseName) {
    TempFolder folder;
    const std::string jpeg = JpegBytes(TestImage(10, 10));
    WriteBytes(folder / "photo.JPG", jpeg);
    ProblemPicture picture;
    std::string error;
    ASSERT_TRUE(LoadPicture(folder / "photo.JPG", picture, error));
    // The result takes the problem's name without its last extension, so two.dots.prb gives
    // two.dots, and adds the picture name's extension in its own letter case. The folder in the
    // picture's name is ignored: /elsewhere/cat.jpg still ends up beside the problem.
    const struct {
        const char* pictureFileName;
        const char* problem;
        const char* expected;
    } cases[] = {
        {"photo.JPG", "Knights.prb", "Knights.JPG"},
        {"/elsewhere/cat.jpg", "Knights.prb", "Knights.jpg"},
        {"cat.jpg", "no-extension", "no-extension.jpg"},
        {"cat.jpg", "two.dots.prb", "two.dots.jpg"},
        // A name of another kind would mislabel the bytes: the kind decides.
        {"failed.bmp", "Mixed.prb", "Mixed.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        // Neither the problem file nor most of the named pictures exist on disk; the names only
        // shape the target path, and the bytes come from the loaded picture.
        const auto written = SavePictureBeside(folder / c.problem, c.pictureFileName, picture, error);
        ASSERT_TRUE(written) << error;
        EXPECT_EQ(*written, folder / c.expected);
        // Encoding the decoded image again could change the bytes, so equality shows that the
        // original ones were written.
        EXPECT_EQ(ReadBytes(*written), jpeg);
    }
}

TEST(SavePictureBeside, FailsWithAMessage) {
    TempFolder folder;
    std::string error;
    ProblemPicture none;
    EXPECT_FALSE(SavePictureBeside(folder / "P.prb", "x.jpg", none, error));
    EXPECT_FALSE(error.empty());
    ProblemPicture bitmap;
    bitmap.Kind = PictureKind::Bitmap;
    bitmap.Image = TestImage(3, 3);
    error.clear();
    // The folder "missing" is not created, so the target cannot be written. The error has to name
    // P.bmp, the file that was to be made, not the source name x.bmp.
    EXPECT_FALSE(SavePictureBeside(folder / "missing" / "P.prb", "x.bmp", bitmap, error));
    EXPECT_NE(error.find("P.bmp"), std::string::npos) << error;
    // Neither failure may leave a partial file behind or create the absent folder.
    EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
