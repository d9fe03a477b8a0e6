#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>

#include "fixtures/PictureFixtures.h"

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
