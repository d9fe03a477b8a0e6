// How long LoadPicture takes on the hardest pictures the caps let through:
// the largest and noisiest baseline JPEG, a progressive one with the most
// scans allowed and with more, a JPEG whose scans repeat (each one a warning
// about corrupt data), a claimed size far past the cap, and bitmaps through
// Qt. Prints the best of three loads per picture; each should stay under a
// second.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <QImage>

#include <jpeglib.h>
#include <unistd.h>

#include "problem/pictures/Pictures.h"
#include "fixtures/FileBytes.h"
#include "fixtures/PictureFixtures.h"

namespace {

using Clock = std::chrono::steady_clock;

// A noisy picture: the hardest to compress, so the most data to decode.
QImage NoiseImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        unsigned char* line = image.scanLine(y);
        for (int x = 0; x < width * 3; ++x) line[x] = static_cast<unsigned char>(random());
    }
    return image;
}

// A picture's most scans: the DC scan of all three components, then every
// component's AC coefficients one at a time, each sent at a point transform
// of 10 and refined bit by bit; the first count of them.
std::vector<jpeg_scan_info> ManyScans(int count) { return ProgressiveScans(count, 3, 10); }

// How many of those scans a square picture of that side may have: the DC
// scan walks every block of the three components, each AC scan those of one.
int ScansWithinBlockCap(int side) {
    const long long blocks = static_cast<long long>((side + 7) / 8) * ((side + 7) / 8);
    return static_cast<int>(std::min<long long>(kMaxJpegScans, 1 + (kMaxJpegScanBlocks - 3 * blocks) / blocks));
}

// A JPEG of the image as the benchmark makes them: every component at full
// resolution.
std::string JpegOf(const QImage& image, int quality, const std::vector<jpeg_scan_info>& scans = {},
                   bool progressive = false) {
    return JpegBytes(image, {.Quality = quality, .Progressive = progressive, .Scans = scans, .FullChroma = true});
}

// The best quality whose JPEG of the image stays within the JPEG file cap.
std::string LargestJpegWithinCap(const QImage& image, const std::vector<jpeg_scan_info>& scans = {},
                                 bool progressive = false) {
    for (int quality = 100; quality > 5; quality -= 5) {
        std::string bytes = JpegOf(image, quality, scans, progressive);
        if (static_cast<long long>(bytes.size()) <= kMaxJpegFileBytes) return bytes;
    }
    return JpegOf(image, 5, scans, progressive);
}

// The last scan (its SOS segment and data) repeated before the end marker.
std::string WithRepeatedLastScan(const std::string& jpeg, int times) {
    const std::size_t sos = jpeg.rfind("\xFF\xDA");
    const std::size_t eoi = jpeg.size() - 2;
    const std::string scan = jpeg.substr(sos, eoi - sos);
    std::string out = jpeg.substr(0, eoi);
    for (int i = 0; i < times; ++i) out += scan;
    return out + jpeg.substr(eoi);
}

// A bitmap file: headers for the size, bits per pixel and compression (0
// plain, 1 run-length coded 8-bit), a two-colour palette for 8 bits, then data.
std::string BmpFile(int width, int height, int bits, int compression, const std::string& data) {
    auto le = [](std::string& s, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const std::string palette = bits == 8 ? std::string(8, '\0') : std::string();
    std::string info;
    for (std::uint32_t v : {40u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}) le(info, v, 4);
    le(info, 1, 2);
    le(info, static_cast<std::uint32_t>(bits), 2);
    const std::uint32_t colours = bits == 8 ? 2 : 0;
    for (std::uint32_t v : {static_cast<std::uint32_t>(compression), static_cast<std::uint32_t>(data.size()), 0u, 0u,
                            colours, 0u})
        le(info, v, 4);
    std::string file = "BM";
    le(file, static_cast<std::uint32_t>(14 + info.size() + palette.size() + data.size()), 4);
    le(file, 0, 4);
    le(file, static_cast<std::uint32_t>(14 + info.size() + palette.size()), 4);
    return file + info + palette + data;
}

// Run-length coded, its data ending the picture at once: tiny, but it
// claims every pixel.
std::string RleBmp(int width, int height) { return BmpFile(width, height, 8, 1, std::string("\0\1", 2)); }

std::string Bmp32Of(const QImage& image) {
    std::string data;
    for (int y = image.height() - 1; y >= 0; --y)
        data.append(reinterpret_cast<const char*>(image.constScanLine(y)), static_cast<std::size_t>(image.width()) * 4);
    return BmpFile(image.width(), image.height(), 32, 0, data);
}

struct Case {
    std::string Name;
    std::string FileName;
    std::string Bytes;
};

}  // namespace

int main() {
    const auto folder = std::filesystem::temp_directory_path() / ("zentrix-picture-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::printf("caps: %lld pixels; %lld file bytes, %lld for a JPEG; %d scans walking %lld blocks\n",
                kMaxPicturePixels, kMaxPictureFileBytes, kMaxJpegFileBytes, kMaxJpegScans, kMaxJpegScanBlocks);
    // The largest square picture under the pixel cap, and one whose blocks
    // let a progressive JPEG have the most scans within the block cap.
    int side = 8;
    while (static_cast<long long>(side + 8) * (side + 8) <= kMaxPicturePixels) side += 8;
    int manyScansSide = side;
    while (manyScansSide > 8 && ScansWithinBlockCap(manyScansSide) < kMaxJpegScans) manyScansSide -= 8;
    const int capScans = ScansWithinBlockCap(side);

    std::vector<Case> cases;
    const QImage noise = NoiseImage(side, side);
    cases.push_back({"baseline noise at the pixel and file caps", "big.jpg", LargestJpegWithinCap(noise)});
    cases.push_back({"progressive (libjpeg's ten scans), noise, both caps", "standard.jpg",
                     LargestJpegWithinCap(noise, {}, true)});
    cases.push_back({"progressive, pixel cap, scans up to the block cap", "wide.jpg",
                     LargestJpegWithinCap(noise, ManyScans(capScans))});
    cases.push_back({"progressive, pixel cap, one scan past the block cap", "wider.jpg",
                     JpegOf(noise, 50, ManyScans(capScans + 1))});
    const QImage mid = NoiseImage(manyScansSide, manyScansSide);
    cases.push_back({"progressive, " + std::to_string(manyScansSide) + " square, at the scan cap", "scans.jpg",
                     LargestJpegWithinCap(mid, ManyScans(kMaxJpegScans))});
    cases.push_back({"progressive, one scan past the scan cap", "more.jpg", JpegOf(mid, 50, ManyScans(kMaxJpegScans + 1))});
    const std::string small = JpegOf(NoiseImage(64, 64), 90, ManyScans(10));
    cases.push_back({"progressive, last scan repeated 30000 times", "repeat.jpg", WithRepeatedLastScan(small, 30000)});
    cases.push_back({"claims 65000 x 65000", "claim.jpg", WithJpegSize(small, 65000, 65000)});
    cases.push_back({"bitmap, 24-bit, at the pixel cap", "big.bmp", BmpBytes(noise)});
    cases.push_back({"bitmap, 32-bit, at the pixel cap", "big32.bmp", Bmp32Of(noise.convertToFormat(QImage::Format_RGB32))});
    cases.push_back({"bitmap, RLE, claims the pixel cap", "rle.bmp", RleBmp(side, side)});
    cases.push_back({"bitmap, RLE, claims 30000 x 30000", "rle-huge.bmp", RleBmp(30000, 30000)});

    std::printf("%-56s %10s %8s %s\n", "picture", "file bytes", "seconds", "outcome");
    for (const Case& c : cases) {
        const auto path = folder / c.FileName;
        WriteBytes(path, c.Bytes);
        double best = 1e300;
        std::string outcome;
        for (int run = 0; run < 3; ++run) {
            ProblemPicture picture;
            std::string error;
            const auto start = Clock::now();
            const bool ok = LoadPicture(path, picture, error);
            best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
            outcome = ok ? "loaded" : "refused: " + error;
        }
        std::printf("%-56s %10zu %8.3f %s\n", c.Name.c_str(), c.Bytes.size(), best, outcome.c_str());
    }
    std::filesystem::remove_all(folder);
    return 0;
}
