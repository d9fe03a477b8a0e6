#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <QBuffer>
#include <QImage>

#include <jpeglib.h>

// Picture files made in memory for the picture tests and benchmarks: JPEG
// through libjpeg itself, so nothing needs an image plugin, and bitmaps
// through Qt.

struct JpegSettings {
    int Quality = 90;
    // libjpeg's usual progression, unless Scans are given.
    bool Progressive = false;
    // A scan script of one's own (a progressive JPEG).
    std::vector<jpeg_scan_info> Scans = {};
    // Every colour component at full resolution (libjpeg halves the chroma).
    bool FullChroma = false;
};

inline std::string JpegBytes(const QImage& source, const JpegSettings& settings = {}) {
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
    jpeg_set_quality(&info, settings.Quality, TRUE);
    if (settings.FullChroma)
        for (int c = 0; c < 3; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    if (!settings.Scans.empty()) {
        info.scan_info = settings.Scans.data();
        info.num_scans = static_cast<int>(settings.Scans.size());
    } else if (settings.Progressive) {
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

// A valid progression of at most count scans: the DC scan of all three
// components, then each of the first `components` components' AC
// coefficients one at a time, each sent at a point transform of
// pointTransform and refined bit by bit.
inline std::vector<jpeg_scan_info> ProgressiveScans(int count, int components = 1, int pointTransform = 5) {
    std::vector<jpeg_scan_info> scans = {{3, {0, 1, 2}, 0, 0, 0, 0}};
    for (int component = 0; component < components; ++component) {
        for (int k = 1; k <= 63; ++k) {
            scans.push_back({1, {component}, k, k, 0, pointTransform});
            for (int a = pointTransform; a > 0; --a) scans.push_back({1, {component}, k, k, a, a - 1});
        }
    }
    scans.resize(std::min(scans.size(), static_cast<std::size_t>(count)));
    return scans;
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

inline std::string BmpBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}
