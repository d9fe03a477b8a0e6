#include "problem/AtomicFile.h"
#include "problem/ProblemMessages.h"
#include "problem/FileBytes.h"
#include "problem/FileNames.h"
#include "problem/ProblemDocument.h"
#include "problem/TextEncoding.h"

namespace {

constexpr char kCtrlZ = '\x1A';

enum Section : int {
    kNoSection = -1,
    kTitle = 1,
    kDescription = 2,
    kNumbers = 3,
    kEquations = 4,
    kImagefile = 5,
    kSingleCharacterVariables = 6,
    kDuplicateVarValuesOK = 7,
    kDividesMustBeExact = 8,
};

bool IsMarkerLine(std::string_view line) { return !line.empty() && static_cast<unsigned char>(line[0]) <= 8; }

// Cuts text into lines at CR LF, a lone LF or a lone CR; a final line end
// opens no further line.
class LineCutter {
public:
    explicit LineCutter(std::string_view text) : text_(text) {}
    bool Next(std::string_view& line) {
        if (at_ >= text_.size()) return false;
        std::size_t end = at_;
        while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
        line = text_.substr(at_, end - at_);
        at_ = end + 1;
        if (end < text_.size() && text_[end] == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
        return true;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// How many lines, and how much text, the reader will append to a list.
struct ListSize {
    std::size_t Lines = 0;
    std::size_t TextBytes = 0;
};

// A first walk over the lines with the reader's sections, counting what
// the two lists will take (more, when reading stops early), so each list
// is allocated once at its full size: a list that grows by doubling holds
// up to three times its text while it moves.
void SizeLists(std::string_view bytes, bool utf8, ListSize& description, ListSize& equations) {
    LineCutter lines(bytes);
    int section = kNoSection;
    for (std::string_view line; lines.Next(line);) {
        if (IsMarkerLine(line)) {
            section = static_cast<unsigned char>(line[0]);
            continue;
        }
        if (section == kNoSection || section == 0) return;  // the reader stops here
        ListSize* size = section == kDescription ? &description : section == kEquations ? &equations : nullptr;
        if (size == nullptr || (section == kEquations && line.empty())) continue;
        ++size->Lines;
        size->TextBytes += utf8 ? line.size() : Windows1252AsUtf8Length(line);
    }
}

// Takes the lines of a file as they come. Lines stay in the file's bytes
// until a field takes them; a file that is not valid UTF-8 is read as
// Windows-1252, line by line, straight into its field, so no decoded copy of
// the whole text is ever held.
class ProblemReader {
public:
    ProblemReader(const std::filesystem::path& path, const ReadHooks& hooks) : path_(path), hooks_(hooks) {}

    // Decides, once before the lines, whether the whole file is valid UTF-8,
    // and makes room for the lists.
    void Prepare(std::string_view bytes) {
        utf8_ = IsValidUtf8(bytes);
        ListSize description;
        ListSize equations;
        SizeLists(bytes, utf8_, description, equations);
        result.Setup.DescriptionLines.Reserve(description.Lines, description.TextBytes);
        result.Setup.EquationLines.Reserve(equations.Lines, equations.TextBytes);
    }

    // Handles one line; false when reading stops there.
    bool Line(std::string_view line) {
        if (IsMarkerLine(line)) {
            section_ = static_cast<unsigned char>(line[0]);
            return true;
        }
        ProblemSetup& doc = result.Setup;
        switch (section_) {
            case kTitle: doc.Title = Text(line); return true;
            case kDescription: AppendTo(doc.DescriptionLines, line); return true;
            case kNumbers: doc.ValuesText = Text(line); return true;
            case kEquations:
                if (!line.empty()) AppendTo(doc.EquationLines, line);
                return true;
            case kImagefile: Picture(line); return true;
            case kSingleCharacterVariables: return Flag(line, doc.SingleLetterVariables);
            case kDuplicateVarValuesOK: return Flag(line, doc.RepeatsAllowed);
            case kDividesMustBeExact: return Flag(line, doc.ExactDivision);
            default:
                result.Messages.Add(std::string(kMsgFormatError) + "\r" + Text(line));
                result.Outcome = ReadOutcome::FormatError;
                return false;
        }
    }

    ReadResult result;

private:
    std::string Text(std::string_view bytes) const { return utf8_ ? std::string(bytes) : Windows1252ToUtf8(bytes); }

    void AppendTo(LineList& lines, std::string_view bytes) const {
        if (utf8_) {
            lines.Append(bytes);
        } else {
            lines.AppendWritten([bytes](std::string& text) { AppendWindows1252AsUtf8(text, bytes); });
        }
    }

    void Picture(std::string_view line) {
        const std::string name = Text(line);
        std::filesystem::path file;
        if (!name.empty()) {
            const std::filesystem::path given(name);
            // Relative names, with a folder or without, start beside the problem
            // file, as they would from the folder the open dialog made current.
            file = given.is_absolute() ? given : path_.parent_path() / given;
        }
        std::error_code ec;
        if (file.empty() || !std::filesystem::exists(file, ec)) {
            result.Messages.Add(std::string(kMsgImageFile) + name + std::string(kMsgImageMissing));
            result.PictureFailed = true;
            return;
        }
        if (hooks_.LoadPicture && !hooks_.LoadPicture(file)) {
            result.Messages.Add(std::string(kMsgImageFile) + name + std::string(kMsgImageInvalid));
            result.PictureFailed = true;
            return;
        }
        result.Setup.ImageFileName = name;
        result.Setup.PicturePath = file.string();
    }

    // The flag is the line's first character read as a digit. An empty line
    // (a hand-edited file, a blank line at the end) leaves the flag alone.
    bool Flag(std::string_view line, bool& flag) {
        if (line.empty()) return true;
        if (line[0] >= '0' && line[0] <= '9') {
            flag = line[0] != '0';
            return true;
        }
        result.Outcome = ReadOutcome::ConversionError;
        const std::string first = Text(line.substr(0, utf8_ ? FirstCharacterLength(line) : 1));
        result.ErrorText = std::string(kMsgNotAnIntegerHead) + first + std::string(kMsgNotAnIntegerTail);
        return false;
    }

    const std::filesystem::path& path_;
    const ReadHooks& hooks_;
    int section_ = kNoSection;
    bool utf8_ = true;
};

// ---- Writing

// One content line as the reader will take it back: no line break inside,
// no Ctrl-Z, no marker character in front.
std::string ContentLine(std::string_view text) {
    std::string line = RepairUtf8(text);
    for (char& c : line) {
        if (c == '\r' || c == '\n' || c == kCtrlZ) c = ' ';
    }
    if (IsMarkerLine(line)) line[0] = ' ';
    return line;
}

void AppendLine(std::string& out, std::string_view line) {
    out += line;
    out += "\r\n";
}

void AppendMarker(std::string& out, int code, std::string_view name) {
    out += static_cast<char>(code);
    AppendLine(out, name);
}

void AppendFlag(std::string& out, int code, std::string_view name, bool on) {
    AppendMarker(out, code, name);
    AppendLine(out, on ? "1" : "0");
}

std::string ProblemText(const ProblemSetup& doc, const std::string& imageFileName) {
    std::string out;
    AppendMarker(out, kTitle, kMarkerTitle);
    AppendLine(out, ContentLine(doc.Title.value_or(std::string())));
    AppendMarker(out, kDescription, kMarkerDescription);
    for (std::string_view line : doc.DescriptionLines) AppendLine(out, ContentLine(line));
    AppendMarker(out, kNumbers, kMarkerNumbers);
    AppendLine(out, ContentLine(doc.ValuesText));
    AppendMarker(out, kEquations, kMarkerEquations);
    for (std::string_view line : doc.EquationLines) AppendLine(out, ContentLine(line));
    if (!imageFileName.empty()) {
        AppendMarker(out, kImagefile, kMarkerImagefile);
        AppendLine(out, ContentLine(imageFileName));
    }
    AppendFlag(out, kSingleCharacterVariables, kMarkerSingleCharacterVariables, doc.SingleLetterVariables);
    AppendFlag(out, kDuplicateVarValuesOK, kMarkerDuplicateVarValuesOK, doc.RepeatsAllowed);
    AppendFlag(out, kDividesMustBeExact, kMarkerDividesMustBeExact, doc.ExactDivision);
    return out;
}

}  // namespace

ReadResult ReadProblemFile(const std::filesystem::path& path, const ReadHooks& hooks) {
    ProblemReader reader(path, hooks);
    std::string bytes;
    if (!ReadFileBytes(path, kMaxProblemFileBytes, bytes, reader.result.ErrorText)) {
        reader.result.Outcome = ReadOutcome::OpenError;
        return std::move(reader.result);
    }
    if (hooks.Opened) hooks.Opened();
    const std::size_t end = bytes.find(kCtrlZ);
    if (end != std::string::npos) bytes.resize(end);
    reader.Prepare(bytes);
    LineCutter lines(bytes);
    std::string_view line;
    while (lines.Next(line)) {
        if (!reader.Line(line)) break;
    }
    return std::move(reader.result);
}

WriteResult WriteProblemFile(const std::filesystem::path& path, const ProblemSetup& setup,
                              const std::optional<PictureBytes>& picture,
                              const std::function<void()>& pictureLanded) {
    WriteResult result;
    AtomicFile problemFile(path);
    std::optional<AtomicFile> pictureFile;
    if (picture) {
        pictureFile.emplace(PicturePathBeside(path, setup.ImageFileName, picture->Kind));
        if (IsSameFile(pictureFile->Target(), path)) {
            result.ErrorText = CreateFileError(path, kMsgPictureOverProblem);
            return result;
        }
        if (!pictureFile->Stage(picture->Bytes, result.ErrorText)) return result;
        result.PictureFilePath = pictureFile->Target().string();
        result.ImageFileName = pictureFile->Target().filename().string();
    }
    if (!problemFile.Stage(ProblemText(setup, result.ImageFileName), result.ErrorText)) return result;
    if (pictureFile) {
        // The old picture is kept until the problem file has landed too, so
        // the two files never disagree.
        if (!pictureFile->CommitKeepingPrevious(result.ErrorText)) return result;
        if (pictureLanded) pictureLanded();
        if (!problemFile.Commit(result.ErrorText)) {
            if (!pictureFile->Revert() && !pictureFile->KeptCopy().empty()) {
                result.ErrorText += std::string(kMsgPreviousPictureKept) + pictureFile->KeptCopy().string();
            }
            return result;
        }
    } else if (!problemFile.Commit(result.ErrorText)) {
        return result;
    }
    result.Ok = true;
    return result;
}
