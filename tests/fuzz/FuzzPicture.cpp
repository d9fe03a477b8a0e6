#include <unistd.h>

#include <filesystem>
#include <string>

#include "problem/pictures/Pictures.h"
#include "fixtures/FileBytes.h"

// Picture bytes as a JPEG and as a bitmap: a damaged file is a failure with a
// message, never a crash, and a failed load leaves the picture as it was.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("zentrix-fuzz-pic-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    for (const char* name : {"input.jpg", "input.bmp"}) {
        const auto path = folder / name;
        WriteBytes(path, std::string_view(reinterpret_cast<const char*>(data), size));
        ProblemPicture picture;
        std::string error;
        if (!LoadPicture(path, picture, error) && picture.Kind != PictureKind::None) __builtin_trap();
    }
    return 0;
}
