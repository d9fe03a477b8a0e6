#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QImage>

#include "docs/ProblemDocument.h"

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

// The pieces of picture loading and saving that the problem file writer
// shares with LoadPicture and SavePictureBeside.

// The kind an extension names: ".bmp" a bitmap, ".jpg" a JPEG, any case.
TPictureKind PictureKindFor(std::string_view fileName);

// Decodes JPEG bytes for display; false with libjpeg's own message when the
// data is damaged (a warning about corrupt data counts as damage too, and
// ends the decode at once), and with one of ours past the caps above.
bool DecodeJpeg(const QByteArray& bytes, QImage& image, std::string& error);

// The bytes of the picture file: a JPEG's own bytes, a bitmap encoded as BMP.
bool PictureFileBytes(const TProblemPicture& picture, QByteArray& bytes, std::string& error);

// Where the picture goes beside problemFile: its base name with the
// extension of pictureFileName, as typed, when that names the picture's own
// kind, else the kind's usual extension, so the file always opens as what
// it holds.
std::filesystem::path PicturePathBeside(const std::filesystem::path& problemFile, std::string_view pictureFileName,
                                        TPictureKind kind);
