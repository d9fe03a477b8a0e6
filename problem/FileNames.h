#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// File name helpers on plain text, as the document commands need them: the
// extension is the last dot of the file name part and what follows it.

// The file name part: what follows the last "/".
std::string_view FileNamePart(std::string_view path);

// The extension of the file name part, dot included ("" when it has none).
std::string_view ExtensionOf(std::string_view path);

// path with the extension of its file name part replaced by extension, or
// extension appended when the file name part has no dot. The one place that
// names a file after another (the CSV export, a picture beside its problem).
std::string ReplaceExtension(std::string_view path, std::string_view extension);

// ASCII lower case, for extension checks that ignore case.
std::string LowerAscii(std::string_view text);

enum class PictureKind { None, Bitmap, Jpeg };

// The kind an extension names: ".bmp" a bitmap, ".jpg" a JPEG, any case.
PictureKind PictureKindFor(std::string_view fileName);

// Where the picture goes beside problemFile: its base name with the
// extension of pictureFileName, as typed, when that names the picture's own
// kind, else the kind's usual extension, so the file always opens as what
// it holds.
std::filesystem::path PicturePathBeside(const std::filesystem::path& problemFile, std::string_view pictureFileName,
                                        PictureKind kind);
