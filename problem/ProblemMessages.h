#pragma once

#include <string_view>

// Every fixed English text of the problem documents, in one place. The
// reader's messages are the program's own: do not tidy their wording.

// ---- Reading a problem file
inline constexpr std::string_view kMsgFormatError =
    "Puzzle file format error, no Title, Description, Numbers, or Equations line found before line";
inline constexpr std::string_view kMsgImageFile = "Image file ";
inline constexpr std::string_view kMsgImageMissing = " does not exist.";
inline constexpr std::string_view kMsgImageInvalid = " appears to be invalid.";
// Around the character of a flag line that is no digit: "'x' is not a valid integer value".
inline constexpr std::string_view kMsgNotAnIntegerHead = "'";
inline constexpr std::string_view kMsgNotAnIntegerTail = "' is not a valid integer value";

// ---- Marker names, written after the section's control character
inline constexpr std::string_view kMarkerTitle = "Title";
inline constexpr std::string_view kMarkerDescription = "Description";
inline constexpr std::string_view kMarkerNumbers = "Numbers";
inline constexpr std::string_view kMarkerEquations = "Equations";
inline constexpr std::string_view kMarkerImagefile = "Imagefile";
inline constexpr std::string_view kMarkerSingleCharacterVariables = "SingleCharacterVariables?";
inline constexpr std::string_view kMarkerDuplicateVarValuesOK = "DuplicateVarValuesOK?";
inline constexpr std::string_view kMarkerDividesMustBeExact = "Divides must be exact?";

// ---- File errors: head, the path, middle, then the reason
inline constexpr std::string_view kMsgCannotOpen = "Cannot open file \"";
inline constexpr std::string_view kMsgCannotCreate = "Cannot create file \"";
inline constexpr std::string_view kMsgReadError = "Read error on file \"";
inline constexpr std::string_view kMsgPathEnd = "\". ";
inline constexpr std::string_view kMsgNotAFile = "Not a regular file";
// Followed by the limit: "File too large (more than 64 MB)".
inline constexpr std::string_view kMsgFileTooLarge = "File too large (more than ";
inline constexpr std::string_view kMsgFileTooLargeTail = " MB)";
inline constexpr std::string_view kMsgPictureOverProblem = "The picture would be written over the problem file itself.";
inline constexpr std::string_view kMsgExportOverProblem = "The solutions would be written over the problem file itself.";
// After a failed save whose old picture could not be put back, then its path.
inline constexpr std::string_view kMsgPreviousPictureKept = " The previous picture is kept as ";
inline constexpr std::string_view kMsgFifoWithoutReader = "No program is reading from this pipe";
inline constexpr std::string_view kMsgFileBusy = "Another program is writing to this file";

// ---- Pictures
inline constexpr std::string_view kMsgUnknownPictureKind = "Unknown picture file extension (";
inline constexpr std::string_view kMsgUnknownPictureKindTail = ")";
inline constexpr std::string_view kMsgBitmapInvalid = "Bitmap image is not valid";
inline constexpr const char* kFmtBitmapTooLarge = "Bitmap image too large (%lldx%lld)";
inline constexpr std::string_view kMsgJpegDataTooLarge = "JPEG image data too large";
inline constexpr std::string_view kMsgJpegInvalid = "JPEG image is not valid";
inline constexpr const char* kFmtJpegTooLarge = "JPEG image too large (%ux%u)";
inline constexpr const char* kFmtJpegTooManyScans = "JPEG image has more than %lld scans";
inline constexpr const char* kFmtJpegTooMuchScanWork =
    "JPEG image has too many scans for its size (more than %lld blocks to decode)";
inline constexpr const char* kMsgJpegOutOfMemory = "Out of memory for JPEG image";
inline constexpr std::string_view kMsgNoPicture = "There is no picture to save";
inline constexpr std::string_view kMsgNoJpegData = "The JPEG picture has no data to save";
inline constexpr std::string_view kMsgPictureKindUnknown = "The picture is of no known kind";
inline constexpr std::string_view kMsgBitmapNotEncoded = "The bitmap could not be encoded";
