#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QImage>

#include "problem/FileNames.h"
#include "problem/ProblemDocument.h"

// The picture shown with a problem. A JPEG keeps the bytes it was read from
// (it is never encoded anew); Image is the decoded picture for display.
struct ProblemPicture {
    PictureKind Kind = PictureKind::None;
    QImage Image;
    QByteArray JpegBytes;

    int Height() const { return Image.isNull() ? 0 : Image.height(); }
    bool IsShown() const { return Height() > 0; }
};

// Pictures past these caps are refused, most before they are decoded, so
// none takes long to load (bench/picture_bench shows the hardest ones).
inline constexpr long long kMaxPicturePixels = 4096LL * 3072;  // width * height
inline constexpr long long kMaxPictureFileBytes = 64LL * 1024 * 1024;
// JPEG data decodes far slower than a bitmap reads.
inline constexpr long long kMaxJpegFileBytes = 8LL * 1024 * 1024;
// A progressive JPEG's scans each walk the blocks of their components: both
// their number and the blocks they walk in all are capped.
inline constexpr int kMaxJpegScans = 100;
inline constexpr long long kMaxJpegScanBlocks = 3LL * 1000 * 1000;

// Loads a picture by its extension (".bmp" or ".jpg", any case). On success
// replaces picture and returns true; on failure leaves it unchanged, sets error.
bool LoadPicture(const std::filesystem::path& path, ProblemPicture& picture, std::string& error);

// Decodes JPEG bytes for display; false with libjpeg's own message when the
// data is damaged (a warning about corrupt data counts as damage too, and
// ends the decode at once), and with one of ours past the caps above.
bool DecodeJpeg(const QByteArray& bytes, QImage& image, std::string& error);

// The bytes of the picture file: a JPEG's own bytes, a bitmap encoded as BMP.
bool PictureFileBytes(const ProblemPicture& picture, QByteArray& bytes, std::string& error);

// The picture as the problem file writer takes it; bytes must outlive the result.
PictureBytes PictureBytesView(const ProblemPicture& picture, const QByteArray& bytes);

// Writes the picture beside the problem file under the problem's base name with
// pictureFileName's extension (or the picture kind's own extension when that
// one names another kind); returns the written path, or nothing on failure.
// A JPEG is written as the bytes it was read from, a bitmap as a BMP.
std::optional<std::filesystem::path> SavePictureBeside(const std::filesystem::path& problemFile,
                                                       std::string_view pictureFileName,
                                                       const ProblemPicture& picture, std::string& error);
