#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <jpeglib.h>

// A small test picture: a colour gradient, so decoded pixels can be compared.
inline QImage TestImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    }
    return image;
}

// One colour: quick to make at any size.
inline QImage PlainImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(40, 90, 160));
    return image;
}

inline std::string BmpBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

// The same bitmap stored top-down, as some programs write it: the height in
// its header negative and the rows from the top.
inline std::string TopDownBmp(const std::string& bottomUp) {
    auto read = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bottomUp[at + static_cast<std::size_t>(i)]);
        return v;
    };
    const std::size_t offset = read(10);
    const auto height = static_cast<std::int32_t>(read(22));
    const std::string pixels = bottomUp.substr(offset);
    const std::size_t stride = pixels.size() / static_cast<std::size_t>(height);
    std::string file = bottomUp.substr(0, offset);
    const auto negative = static_cast<std::uint32_t>(-height);
    for (int i = 0; i < 4; ++i) file[22 + static_cast<std::size_t>(i)] = static_cast<char>((negative >> (8 * i)) & 0xFF);
    for (std::int32_t row = height - 1; row >= 0; --row)
        file += pixels.substr(static_cast<std::size_t>(row) * stride, stride);
    return file;
}

// A valid progression of count scans (at most a few hundred): the DC scan
// of all three components, then component 0's AC coefficients one at a
// time, each sent at a point transform of 5 and refined bit by bit.
inline std::vector<jpeg_scan_info> ProgressiveScans(int count) {
    std::vector<jpeg_scan_info> scans = {{3, {0, 1, 2}, 0, 0, 0, 0}};
    for (int k = 1; k <= 63; ++k) {
        scans.push_back({1, {0}, k, k, 0, 5});
        for (int a = 5; a > 0; --a) scans.push_back({1, {0}, k, k, a, a - 1});
    }
    scans.resize(static_cast<std::size_t>(count));
    return scans;
}

// JPEG bytes made with libjpeg itself, so the tests need no image plugin;
// progressive ones with libjpeg's usual scans unless scans are given.
inline std::string JpegBytes(const QImage& source, bool progressive = false,
                             const std::vector<jpeg_scan_info>& scans = {}) {
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (!scans.empty()) {
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    } else if (progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<unsigned char*>(image.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

// The same JPEG with the size in its frame header changed, as a damaged or
// hostile file might claim.
inline std::string WithJpegSize(std::string bytes, unsigned width, unsigned height) {
    for (std::size_t i = 0; i + 9 < bytes.size(); ++i) {
        const auto marker = static_cast<unsigned char>(bytes[i + 1]);
        if (static_cast<unsigned char>(bytes[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            bytes[i + 5] = static_cast<char>(height >> 8);
            bytes[i + 6] = static_cast<char>(height & 0xFF);
            bytes[i + 7] = static_cast<char>(width >> 8);
            bytes[i + 8] = static_cast<char>(width & 0xFF);
            break;
        }
    }
    return bytes;
}

// A progressive JPEG whose last scan comes again (libjpeg warns of corrupt
// data there) and then once more with a start after its end (a hard error).
inline std::string WithWarningThenError(const std::string& progressive) {
    const std::size_t end = progressive.size() - 2;  // the end-of-image marker
    const std::size_t last = progressive.rfind("\xFF\xDA");
    const std::string scan = progressive.substr(last, end - last);
    std::string bad = scan;
    bad[7] = 63;  // Ss, of the one component the scan names
    bad[8] = 1;   // Se
    return progressive.substr(0, end) + scan + bad + progressive.substr(end);
}

// A bitmap header for a run-length coded 8-bit picture of that size whose
// data ends the picture at once: tiny, but it claims every pixel.
inline std::string RleBmpClaiming(std::uint32_t width, std::int32_t height) {
    auto le = [](std::string& s, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    std::string info;
    for (std::uint32_t v : {40u, width, static_cast<std::uint32_t>(height)}) le(info, v, 4);
    le(info, 1, 2);
    le(info, 8, 2);
    for (std::uint32_t v : {1u, 2u, 0u, 0u, 2u, 0u}) le(info, v, 4);  // RLE8, two palette colours
    const std::string palette(8, '\0');
    const std::string data("\0\1", 2);  // end of bitmap
    std::string file = "BM";
    le(file, static_cast<std::uint32_t>(14 + info.size() + palette.size() + data.size()), 4);
    le(file, 0, 4);
    le(file, static_cast<std::uint32_t>(14 + info.size() + palette.size()), 4);
    return file + info + palette + data;
}
