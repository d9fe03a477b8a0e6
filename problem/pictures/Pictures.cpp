#include "problem/pictures/Pictures.h"

#include <cerrno>
#include <cstdlib>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <QBuffer>
#include <QImageReader>

#include <jpeglib.h>

#include "problem/AtomicFile.h"
#include "problem/ProblemMessages.h"
#include "problem/FileBytes.h"
#include "problem/FileNames.h"

namespace {

// What libjpeg calls back while it decodes: its default error handler exits
// the process, this one jumps back instead; a warning about corrupt data ends
// the decode there as well (a picture that needs one is damaged, and a file of
// thousands of damaged scans would otherwise be read to its end); and the
// progress monitor refuses a picture whose scans would take too long.
struct JpegGuard {
    jpeg_error_mgr Manager;
    jpeg_progress_mgr Progress;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
    int ScansSeen = 0;
    long long ScanBlocks = 0;  // blocks the scans seen so far cover, summed
};

JpegGuard& GuardOf(j_common_ptr info) { return *static_cast<JpegGuard*>(info->client_data); }

extern "C" void JpegErrorExit(j_common_ptr info) {
    JpegGuard& guard = GuardOf(info);
    (*info->err->format_message)(info, guard.Message);
    std::longjmp(guard.Jump, 1);
}

// Level -1 is a warning about corrupt data.
extern "C" void JpegEmitMessage(j_common_ptr info, int level) {
    if (level < 0) JpegErrorExit(info);
}

[[noreturn]] void JpegRefuse(j_common_ptr info, const char* format, long long limit) {
    JpegGuard& guard = GuardOf(info);
    std::snprintf(guard.Message, sizeof guard.Message, format, limit);
    std::longjmp(guard.Jump, 1);
}

// Each scan of a progressive picture walks every block of its components, so
// the work grows with scans times blocks, whatever the data holds.
extern "C" void JpegProgress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    JpegGuard& guard = GuardOf(info);
    if (decompress->input_scan_number == guard.ScansSeen) return;
    guard.ScansSeen = decompress->input_scan_number;
    if (guard.ScansSeen > kMaxJpegScans) JpegRefuse(info, kFmtJpegTooManyScans, kMaxJpegScans);
    for (int i = 0; i < decompress->comps_in_scan; ++i) {
        const jpeg_component_info* component = decompress->cur_comp_info[i];
        guard.ScanBlocks += static_cast<long long>(component->width_in_blocks) * component->height_in_blocks;
    }
    if (guard.ScanBlocks > kMaxJpegScanBlocks) JpegRefuse(info, kFmtJpegTooMuchScanWork, kMaxJpegScanBlocks);
}

// Creates the decompressor with the guard's handlers; jpeg_destroy_decompress undoes it.
void CreateGuarded(jpeg_decompress_struct& info, JpegGuard& guard) {
    info.err = jpeg_std_error(&guard.Manager);
    guard.Manager.error_exit = JpegErrorExit;
    guard.Manager.emit_message = JpegEmitMessage;
    info.client_data = &guard;  // kept by jpeg_create_decompress, the progress field is not
    jpeg_create_decompress(&info);
    guard.Progress.progress_monitor = JpegProgress;
    info.progress = &guard.Progress;
}

// Only plain data lives in the frames that set a jump target, so a longjmp
// out of libjpeg skips no destructor.
bool JpegReadHeader(jpeg_decompress_struct& info, JpegGuard& guard, const unsigned char* data,
                    unsigned long size) {
    if (setjmp(guard.Jump) != 0) return false;
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    // Checked before decompression starts: a progressive picture allocates
    // its whole coefficient buffer there.
    if (static_cast<long long>(info.image_width) * info.image_height > kMaxPicturePixels) {
        std::snprintf(guard.Message, sizeof guard.Message, kFmtJpegTooLarge, info.image_width, info.image_height);
        return false;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : (cmyk ? JCS_CMYK : JCS_EXT_RGBX);
    jpeg_start_decompress(&info);
    return true;
}

bool JpegReadLines(jpeg_decompress_struct& info, JpegGuard& guard, unsigned char* bits, std::size_t bytesPerLine) {
    if (setjmp(guard.Jump) != 0) return false;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = bits + static_cast<std::size_t>(info.output_scanline) * bytesPerLine;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

// Adobe writes CMYK JPEGs inverted; turn them into RGB in place.
void CmykToRgb(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        unsigned char* pixel = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, pixel += 4) {
            const unsigned k = pixel[3];
            for (int i = 0; i < 3; ++i) pixel[i] = static_cast<unsigned char>(pixel[i] * k / 255u);
            pixel[3] = 255;
        }
    }
}

// The whole file, when it is a regular file of at most maxBytes.
bool ReadWholeFile(const std::filesystem::path& path, long long maxBytes, QByteArray& bytes, std::string& error) {
    std::string data;
    if (!ReadFileBytes(path, static_cast<std::uintmax_t>(maxBytes), data, error)) return false;
    bytes = QByteArray(data.data(), static_cast<qsizetype>(data.size()));
    return true;
}

// Qt reads the size from the header, so a picture past the cap is refused
// before its pixels are allocated or read. The header's height is negative
// for a bitmap stored top-down; its magnitude is the picture's height.
bool DecodeBitmap(const QByteArray& bytes, QImage& image, std::string& error) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    const QSize header = reader.size();
    const long long width = header.width();
    const long long height = std::llabs(static_cast<long long>(header.height()));
    const bool sized = width > 0 && height > 0;
    if (sized && width * height > kMaxPicturePixels) {
        char message[96];
        std::snprintf(message, sizeof message, kFmtBitmapTooLarge, width, height);
        error = message;
        return false;
    }
    QImage decoded;
    if (!sized || !reader.read(&decoded) || decoded.isNull()) {
        error = kMsgBitmapInvalid;
        return false;
    }
    image = decoded;
    return true;
}

}  // namespace

bool DecodeJpeg(const QByteArray& bytes, QImage& image, std::string& error) {
    if (bytes.size() > kMaxJpegFileBytes) {
        error = kMsgJpegDataTooLarge;
        return false;
    }
    jpeg_decompress_struct info{};
    JpegGuard guard{};
    CreateGuarded(info, guard);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    bool ok = JpegReadHeader(info, guard, data, static_cast<unsigned long>(bytes.size()));
    QImage decoded;
    if (ok) {
        {
            const QImage::Format format =
                info.out_color_space == JCS_GRAYSCALE ? QImage::Format_Grayscale8 : QImage::Format_RGBX8888;
            decoded = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), format);
            ok = !decoded.isNull();
            if (!ok) std::snprintf(guard.Message, sizeof guard.Message, "%s", kMsgJpegOutOfMemory);
        }
    }
    if (ok) {
        ok = JpegReadLines(info, guard, decoded.bits(), static_cast<std::size_t>(decoded.bytesPerLine()));
        if (ok && info.out_color_space == JCS_CMYK) CmykToRgb(decoded);
    }
    jpeg_destroy_decompress(&info);
    if (!ok) {
        error = guard.Message[0] != '\0' ? std::string(guard.Message) : std::string(kMsgJpegInvalid);
        return false;
    }
    image = decoded;
    return true;
}

bool LoadPicture(const std::filesystem::path& path, ProblemPicture& picture, std::string& error) {
    const PictureKind kind = PictureKindFor(path.string());
    if (kind == PictureKind::None) {
        error = std::string(kMsgUnknownPictureKind) + std::string(ExtensionOf(path.string())) +
                std::string(kMsgUnknownPictureKindTail);
        return false;
    }
    QByteArray bytes;
    if (!ReadWholeFile(path, kind == PictureKind::Jpeg ? kMaxJpegFileBytes : kMaxPictureFileBytes, bytes, error))
        return false;
    QImage image;
    const bool decoded = kind == PictureKind::Jpeg ? DecodeJpeg(bytes, image, error) : DecodeBitmap(bytes, image, error);
    if (!decoded) return false;
    picture.Kind = kind;
    picture.Image = image;
    picture.JpegBytes = kind == PictureKind::Jpeg ? bytes : QByteArray();
    return true;
}

bool PictureFileBytes(const ProblemPicture& picture, QByteArray& bytes, std::string& error) {
    if (!picture.IsShown()) {
        error = kMsgNoPicture;
        return false;
    }
    if (picture.Kind == PictureKind::Jpeg) {
        if (picture.JpegBytes.isEmpty()) {
            error = kMsgNoJpegData;
            return false;
        }
        bytes = picture.JpegBytes;
        return true;
    }
    if (picture.Kind != PictureKind::Bitmap) {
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

PictureBytes PictureBytesView(const ProblemPicture& picture, const QByteArray& bytes) {
    return {picture.Kind, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))};
}

std::optional<std::filesystem::path> SavePictureBeside(const std::filesystem::path& problemFile,
                                                       std::string_view pictureFileName,
                                                       const ProblemPicture& picture, std::string& error) {
    QByteArray bytes;
    if (!PictureFileBytes(picture, bytes, error)) return std::nullopt;
    const std::filesystem::path target = PicturePathBeside(problemFile, pictureFileName, picture.Kind);
    if (!WriteFileAtomically(target, PictureBytesView(picture, bytes).Bytes, error)) {
        return std::nullopt;
    }
    return target;
}
