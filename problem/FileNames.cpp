/*
 * Works on names as plain text, without touching the disk; the split at the last slash and last
 * dot returns views into the caller's text, which must outlive them.
 */
#include "problem/FileNames.h"

std::string_view FileNamePart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view ExtensionOf(std::string_view path) {
    // Searching the name part alone keeps a folder's dot out: "a.b/c" has no extension.
    const std::string_view name = FileNamePart(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string ReplaceExtension(std::string_view path, std::string_view extension) {
    // The extension is always the tail of path, so lengths suffice: "a.b/c.prb" keeps 9 - 4 = 5
    // characters.
    const std::size_t keep = path.size() - ExtensionOf(path).size();
    std::string result(path.substr(0, keep));
    result += extension;
    return result;
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

PictureKind PictureKindFor(std::string_view fileName) {
    const std::string extension = LowerAscii(ExtensionOf(fileName));
    if (extension == ".bmp") return PictureKind::Bitmap;
    if (extension == ".jpg") return PictureKind::Jpeg;
    return PictureKind::None;
}

std::filesystem::path PicturePathBeside(const std::filesystem::path& problemFile, std::string_view pictureFileName,
                                        PictureKind kind) {
    std::string extension(ExtensionOf(pictureFileName));
    // For a JPEG, "x.JPG" keeps ".JPG", while "x.bmp" or a name without extension gives ".jpg".
    if (PictureKindFor(extension) != kind) extension = kind == PictureKind::Jpeg ? ".jpg" : ".bmp";
    return ReplaceExtension(problemFile.string(), extension);
}
