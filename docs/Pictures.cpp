/*
 * Turns BMP and JPEG files into a QImage and back into bytes that can be saved beside a problem
 * file. Loading picks the decoder by file extension, reads the file under a size limit, and fills
 * the caller's picture only once decoding has succeeded. JPEG decoding runs libjpeg in two guarded
 * steps, header then lines, which share one error record. Saving reuses a JPEG's stored bytes but
 * encodes a bitmap afresh, then hands the result to WriteFileAtomically.
 */
#include "Pictures.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <QBuffer>

#include <jpeglib.h>

#include "AtomicFile.h"
#include "DocsMessages.h"
#include "FileBytes.h"
#include "FileNames.h"

namespace {

// Larger pictures than this are refused rather than decoded.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;
// Bounds the encoded file held in memory; kMaxPixels is about the decoded size, which a small,
// well compressed file can still exceed.
constexpr std::uintmax_t kMaxPictureFileBytes = 256ULL * 1024 * 1024;

// libjpeg's default handler exits the process; this one jumps back instead.
struct TJpegErrors {
    // Must stay the first member: the handlers get a pointer to it through info->err and cast that
    // to the whole record.
    jpeg_error_mgr Manager;
    // Set again by each function that decodes, because a jump target is valid only while the
    // function that called setjmp is still running.
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
    bool Corrupt;
};

extern "C" void JpegErrorExit(j_common_ptr info) {
    auto* errors = reinterpret_cast<TJpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->Message);
    std::longjmp(errors->Jump, 1);
}

// Level -1 is a warning about corrupt data; a picture that needs one is damaged.
extern "C" void JpegEmitMessage(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<TJpegErrors*>(info->err);
    // The first warning's text is kept, since later ones tend to follow from it. Decoding goes on
    // after this returns, so callers must test Corrupt themselves.
    if (level < 0 && !errors->Corrupt) {
        errors->Corrupt = true;
        (*info->err->format_message)(info, errors->Message);
    }
}

// Only plain data lives in the frames that set a jump target, so a longjmp
// out of libjpeg skips no destructor.
bool JpegReadHeader(jpeg_decompress_struct& info, TJpegErrors& errors, const unsigned char* data,
                    unsigned long size) {
    if (setjmp(errors.Jump) != 0) return false;
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    // Checked before decompression starts: a progressive picture allocates
    // its whole coefficient buffer there.
    if (static_cast<long long>(info.image_width) * info.image_height > kMaxPixels) {
        // 8192 x 8192 is exactly the limit and passes; 8193 x 8192 is refused.
        std::snprintf(errors.Message, sizeof errors.Message, kFmtJpegTooLarge, info.image_width,
                      info.image_height);
        return false;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // libjpeg converts YCCK to CMYK but not to RGB, so both come out as CMYK and DecodeJpeg
    // finishes the conversion. RGBX and CMYK both take four bytes a pixel, which lets them share
    // one QImage format.
    info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : (cmyk ? JCS_CMYK : JCS_EXT_RGBX);
    jpeg_start_decompress(&info);
    return !errors.Corrupt;
}

bool JpegReadLines(jpeg_decompress_struct& info, TJpegErrors& errors, unsigned char* bits, std::size_t bytesPerLine) {
    if (setjmp(errors.Jump) != 0) return false;
    while (info.output_scanline < info.output_height) {
        // QImage pads lines to a multiple of four bytes, so rows are placed by bytesPerLine and
        // not by width: a grayscale picture 5 pixels wide uses 8 bytes a line.
        JSAMPROW row = bits + static_cast<std::size_t>(info.output_scanline) * bytesPerLine;
        jpeg_read_scanlines(&info, &row, 1);
        if (errors.Corrupt) return false;
    }
    // Finishing reads on to the end of the data and may raise a warning itself, hence one more
    // look at Corrupt.
    jpeg_finish_decompress(&info);
    return !errors.Corrupt;
}

// Adobe writes CMYK JPEGs inverted; turn them into RGB in place.
void CmykToRgb(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        unsigned char* pixel = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, pixel += 4) {
            const unsigned k = pixel[3];
            // With inverted values, each colour is simply scaled by K: a stored 200 with K 128
            // gives 200 * 128 / 255 = 100.
            for (int i = 0; i < 3; ++i) pixel[i] = static_cast<unsigned char>(pixel[i] * k / 255u);
            pixel[3] = 255;
        }
    }
}

bool ReadWholeFile(const std::filesystem::path& path, QByteArray& bytes, std::string& error) {
    std::string data;
    if (!ReadFileBytes(path, kMaxPictureFileBytes, data, error)) return false;
    bytes = QByteArray(data.data(), static_cast<qsizetype>(data.size()));
    return true;
}

bool DecodeBitmap(const QByteArray& bytes, QImage& image, std::string& error) {
    QImage decoded;
    if (!decoded.loadFromData(bytes, "BMP") || decoded.isNull()) {
        error = kMsgBitmapInvalid;
        return false;
    }
    image = decoded;
    return true;
}

}  // namespace

TPictureKind PictureKindFor(std::string_view fileName) {
    const std::string extension = LowerAscii(ExtensionOf(fileName));
    if (extension == ".bmp") return TPictureKind::Bitmap;
    if (extension == ".jpg") return TPictureKind::Jpeg;
    return TPictureKind::None;
}

bool DecodeJpeg(const QByteArray& bytes, QImage& image, std::string& error) {
    jpeg_decompress_struct info{};
    TJpegErrors errors{};
    info.err = jpeg_std_error(&errors.Manager);
    // The handlers go in after jpeg_std_error, which fills the whole manager with defaults and
    // would overwrite them.
    errors.Manager.error_exit = JpegErrorExit;
    errors.Manager.emit_message = JpegEmitMessage;
    jpeg_create_decompress(&info);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    bool ok = JpegReadHeader(info, errors, data, static_cast<unsigned long>(bytes.size()));
    QImage decoded;
    if (ok) {
        {
            const QImage::Format format =
                info.out_color_space == JCS_GRAYSCALE ? QImage::Format_Grayscale8 : QImage::Format_RGBX8888;
            // The image is created here, between the two guarded steps, because a QImage has a
            // destructor that a longjmp must not skip. The output size is known once
            // JpegReadHeader has started decompression.
            decoded = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), format);
            ok = !decoded.isNull();
            if (!ok) std::snprintf(errors.Message, sizeof errors.Message, "%s", kMsgJpegOutOfMemory);
        }
    }
    if (ok) {
        ok = JpegReadLines(info, errors, decoded.bits(), static_cast<std::size_t>(decoded.bytesPerLine()));
        if (ok && info.out_color_space == JCS_CMYK) CmykToRgb(decoded);
    }
    // Reached after success and failure alike, so libjpeg's memory is released even when a step
    // was left by a jump.
    jpeg_destroy_decompress(&info);
    if (!ok) {
        error = errors.Message[0] != '\0' ? std::string(errors.Message) : std::string(kMsgJpegInvalid);
        return false;
    }
    image = decoded;
    return true;
}

bool LoadPicture(const std::filesystem::path& path, TProblemPicture& picture, std::string& error) {
    const TPictureKind kind = PictureKindFor(path.string());
    if (kind == TPictureKind::None) {
        error = std::string(kMsgUnknownPictureKind) + std::string(ExtensionOf(path.string())) +
                std::string(kMsgUnknownPictureKindTail);
        return false;
    }
    QByteArray bytes;
    if (!ReadWholeFile(path, bytes, error)) return false;
    QImage image;
    const bool decoded = kind == TPictureKind::Jpeg ? DecodeJpeg(bytes, image, error) : DecodeBitmap(bytes, image, error);
    if (!decoded) return false;
    picture.Kind = kind;
    picture.Image = image;
    // The original JPEG bytes are kept so that a later save writes them unchanged, with no loss
    // from encoding again.
    picture.JpegBytes = kind == TPictureKind::Jpeg ? bytes : QByteArray();
    return true;
}

bool PictureFileBytes(const TProblemPicture& picture, QByteArray& bytes, std::string& error) {
    if (!picture.IsShown()) {
        error = kMsgNoPicture;
        return false;
    }
    if (picture.Kind == TPictureKind::Jpeg) {
        if (picture.JpegBytes.isEmpty()) {
            error = kMsgNoJpegData;
            return false;
        }
        bytes = picture.JpegBytes;
        return true;
    }
    if (picture.Kind != TPictureKind::Bitmap) {
        error = kMsgPictureKindUnknown;
        return false;
    }
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.Image.save(&buffer, "BMP")) {
        error = kMsgBitmapNotEncoded;
        return false;
    }
    bytes = encoded;
    return true;
}

std::filesystem::path PicturePathBeside(const std::filesystem::path& problemFile, std::string_view pictureFileName,
                                        TPictureKind kind) {
    std::string extension(ExtensionOf(pictureFileName));
    // "photo.JPG" keeps ".JPG" for a JPEG, but "photo.png" with a bitmap becomes ".bmp".
    if (PictureKindFor(extension) != kind) extension = kind == TPictureKind::Jpeg ? ".jpg" : ".bmp";
    return ReplaceExtension(problemFile.string(), extension);
}

std::optional<std::filesystem::path> SavePictureBeside(const std::filesystem::path& problemFile,
                                                       std::string_view pictureFileName,
                                                       const TProblemPicture& picture, std::string& error) {
    QByteArray bytes;
    // The bytes are made before the target is touched, so a picture that cannot be encoded leaves
    // any existing file alone.
    if (!PictureFileBytes(picture, bytes, error)) return std::nullopt;
    const std::filesystem::path target = PicturePathBeside(problemFile, pictureFileName, picture.Kind);
    if (!WriteFileAtomically(target, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                             error)) {
        return std::nullopt;
    }
    // The caller needs this path, as its extension may differ from the one in pictureFileName.
    return target;
}
