#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QImage>

#include "core/LineList.h"
#include "core/MessageSink.h"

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
    TLineList DescriptionLines;
    std::string NumbersText;
    TLineList EquationLines;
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
    std::string ErrorText;  // for ConversionError and OpenError; not sent to the message sink
    // Where the picture of Document was found: its ImageFileName resolved
    // against the problem file's folder. Empty when no picture loaded.
    std::filesystem::path PictureFilePath;
};

// Reads a .prb file, UTF-8 or (when it is not valid UTF-8) Windows-1252; the
// document's strings are UTF-8. Messages (format error, missing or invalid
// picture) go to messages at once, in line order. Relative picture names are
// looked up from the problem file's own folder. An empty flag line
// leaves its flag as it was.
TReadResult ReadProblemFile(const std::filesystem::path& path, TMessageSink& messages);
// The same; opened runs once the file has been read into memory and before
// its first line is looked at (not at all when it cannot be opened), so a
// caller can clear what it shows only when the file is really there.
TReadResult ReadProblemFile(const std::filesystem::path& path, TMessageSink& messages,
                            const std::function<void()>& opened);

struct TWriteResult {
    bool Ok = false;
    std::string ErrorText;         // why the write failed
    std::string PictureFilePath;   // where the picture was written, if any
    std::string ImageFileName;     // the name written on the Imagefile line, if any
};

// Writes the document as UTF-8 (and its picture, when shown, beside it under
// the problem's base name; ImageFileName gives the extension). Both files are
// prepared first (see TAtomicFile) and replace their targets only when both
// are ready; the picture lands first, and a problem file that then fails to
// land takes the old picture back with it. So a failed write, the picture's
// included, leaves the previous files as they were. Characters that would break the line structure (line
// breaks inside a line, Ctrl-Z, a marker character 0..8 at the start of a
// content line) are written as blanks.
TWriteResult WriteProblemFile(const std::filesystem::path& path, const ProblemDocument& document);
// The same; pictureLanded runs when the picture file has replaced its target
// and the problem file has not yet (not at all without a picture), the one
// moment at which a failure must take the new picture back.
TWriteResult WriteProblemFile(const std::filesystem::path& path, const ProblemDocument& document,
                              const std::function<void()>& pictureLanded);

// Loads a picture by its extension (".bmp" or ".jpg", any case). On success
// replaces picture and returns true; on failure leaves it unchanged, sets error.
bool LoadPicture(const std::filesystem::path& path, TProblemPicture& picture, std::string& error);

// Writes the picture beside the problem file under the problem's base name with
// pictureFileName's extension (or the picture kind's own extension when that
// one names another kind); returns the written path, or nothing on failure.
// A JPEG is written as the bytes it was read from, a bitmap as a BMP.
std::optional<std::filesystem::path> SavePictureBeside(const std::filesystem::path& problemFile,
                                                       std::string_view pictureFileName,
                                                       const TProblemPicture& picture, std::string& error);
