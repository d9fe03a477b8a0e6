#pragma once

// The problem stage: a problem's files. The .prb reader and writer (this file
// and ProblemFile.cpp), text encodings, safe replacement of a file
// (AtomicFile), the CSV text and file names; pictures apart in pictures/.
// Takes paths and setups, returns setups, bytes and messages as data; knows
// no run and no window.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lang/Diagnostics.h"
#include "problem/FileNames.h"
#include "problem/ProblemSetup.h"

enum class ReadOutcome {
    Complete,
    FormatError,      // stopped at a content line before any section
    ConversionError,  // stopped at a flag line that does not start with a digit
    OpenError,        // the file could not be opened; nothing was read
};

struct ReadResult {
    ProblemSetup Setup;  // what was read, up to the line that stopped it
    ReadOutcome Outcome = ReadOutcome::Complete;
    bool PictureFailed = false;
    std::string ErrorText;  // for ConversionError and OpenError; not among the messages
    // The format error and the missing or invalid picture, in line order:
    // the caller shows them.
    Diagnostics Messages;
};

// What a caller may add to a read.
struct ReadHooks {
    // Runs once the file has been read into memory and before its first line
    // is looked at (not at all when it cannot be opened), so a caller can
    // clear what it shows only when the file is really there.
    std::function<void()> Opened;
    // Loads the picture file an Imagefile line names, once the file is known
    // to exist; false when it is no valid picture. Without one, a picture
    // that exists counts as found and nothing is decoded.
    std::function<bool(const std::filesystem::path& file)> LoadPicture;
};

// Reads a .prb file, UTF-8 or (when it is not valid UTF-8) Windows-1252; the
// setup's strings are UTF-8. Relative picture names are
// looked up from the problem file's own folder. An empty flag line leaves
// its flag as it was.
ReadResult ReadProblemFile(const std::filesystem::path& path, const ReadHooks& hooks = {});

// The bytes of a picture file to write beside the problem file.
struct PictureBytes {
    PictureKind Kind = PictureKind::None;
    std::string_view Bytes;
};

struct WriteResult {
    bool Ok = false;
    std::string ErrorText;         // why the write failed
    std::string PictureFilePath;   // where the picture was written, if any
    std::string ImageFileName;     // the name written on the Imagefile line, if any
};

// Writes the setup as UTF-8, and the picture, when given, beside it under
// the problem's base name (see PicturePathBeside; the setup's ImageFileName
// gives the extension). Both files are prepared first (see AtomicFile) and
// replace their targets only when both are ready; the picture lands first,
// and a problem file that then fails to land takes the old picture back with
// it. So a failed write, the picture's included, leaves the previous files as
// they were. Characters that would break the line structure (line breaks
// inside a line, Ctrl-Z, a marker character 0..8 at the start of a content
// line) are written as blanks. pictureLanded, when given, runs when the
// picture file has replaced its target and the problem file has not yet, the
// one moment at which a failure must take the new picture back.
WriteResult WriteProblemFile(const std::filesystem::path& path, const ProblemSetup& setup,
                              const std::optional<PictureBytes>& picture = std::nullopt,
                              const std::function<void()>& pictureLanded = {});
