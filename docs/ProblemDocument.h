#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QImage>

#include "MessageSink.h"

enum class TPictureKind { None, Bitmap, Jpeg };

// The picture shown with a problem. A JPEG keeps the bytes it was read from
// (it is never encoded anew); Image is the decoded picture for display.
struct TProblemPicture {
    TPictureKind Kind = TPictureKind::None;
    QImage Image;
    QByteArray JpegBytes;

    int Height() const { return Image.isNull() ? 0 : Image.height(); }
    bool IsShown() const { return Height() > 0; }
};

// The window-free content of one problem, as a .prb file holds it.
struct ProblemDocument {
    std::optional<std::string> Title;  // absent unless the file has a Title line
    std::vector<std::string> DescriptionLines;
    std::string NumbersText;
    std::vector<std::string> EquationLines;
    TProblemPicture Picture;
    std::string ImageFileName;
    bool SingleCharacterVariables = true;
    bool DuplicateVarValuesOK = false;
    bool DividesMustBeExact = true;
};

enum class TReadOutcome {
    Complete,
    FormatError,      // stopped at a content line before any section
    ConversionError,  // stopped at a flag line that does not start with a digit
    OpenError,        // the file could not be opened; nothing was read
};

struct TReadResult {
    ProblemDocument Document;  // what was read, up to the line that stopped it
    TReadOutcome Outcome = TReadOutcome::Complete;
    bool PictureFailed = false;
    std::string ErrorText;  // for ConversionError and OpenError
};

// Reads a .prb file. Messages (format error, missing or invalid picture) go to
// messages at once, in line order. Picture names without a folder are looked
// up in the problem file's own folder.
TReadResult ReadProblemFile(const std::filesystem::path& path, TMessageSink& messages);

struct TWriteResult {
    bool Ok = false;
    std::string ErrorText;         // why the write failed
    std::string PictureFilePath;   // where the picture was written, if any
    std::string ImageFileName;     // the name written on the Imagefile line, if any
};

// Writes the document (and its picture beside it) to a temporary file in the
// same folder and renames it over path only when complete, so a failed write
// leaves the previous file as it was.
TWriteResult WriteProblemFile(const std::filesystem::path& path, const ProblemDocument& document);

// Loads a picture by its extension (".bmp" or ".jpg", any case). On success
// replaces picture and returns true; on failure leaves it unchanged, sets error.
bool LoadPicture(const std::filesystem::path& path, TProblemPicture& picture, std::string& error);

// Writes the picture beside the problem file under the problem's base name with
// pictureFileName's extension; returns the written path, or nothing on failure.
std::optional<std::filesystem::path> SavePictureBeside(const std::filesystem::path& problemFile,
                                                       std::string_view pictureFileName,
                                                       const TProblemPicture& picture, std::string& error);
