/*
 * Carries a puzzle problem between the window's fields and its files on disk, and keeps the names,
 * the picture, the board places and the modified flag in one state_ object. Loading asks about
 * unsaved changes first, then reads the file, shows the title, description and picture at once,
 * and holds back values, equations and options in SavedSetup until they are asked for. Saving runs
 * from SaveProblem, which settles the names, to WriteTo, which writes the problem and then the
 * board's side file. A successful load or save ends in SetCurrentFile or SetModified, so the
 * caption follows the flag.
 */
#include "app/DocumentCommands.h"

#include <algorithm>

#include <QFileInfo>

#include "problem/SolutionExport.h"
#include "app/SolveController.h"

namespace {

// NewProblem sets this title and WriteTo compares against it to tell that a problem has no title
// of its own yet, so both have to use the same text.
const QString kNewTitle = QStringLiteral("New");

std::filesystem::path FsPath(const QString& path) {
    return std::filesystem::path(path.toStdString());
}

// path with the extension of its file name part replaced by extension.
QString WithExtension(const QString& path, std::string_view extension) {
    return QString::fromStdString(ReplaceExtension(path.toStdString(), extension));
}

// A folder of that name is no picture to offer or remove.
bool FileExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Drops one empty entry at the end, the one a text ending in a line break leaves. {"a", "", ""}
// becomes {"a", ""}, and an empty editor's single "" becomes an empty list.
std::vector<std::string> WithoutEmptyLastLine(const QStringList& lines) {
    std::vector<std::string> result;
    for (const QString& line : lines) result.push_back(line.toStdString());
    if (!result.empty() && result.back().empty()) result.pop_back();
    return result;
}

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Keeps references to all three, so the view, the dialogs and the controller have to outlive this
// object.
DocumentCommands::DocumentCommands(DocumentView& view, Dialogs& dialogs, SolveController& solving)
    : view_(view), dialogs_(dialogs), solving_(solving) {}

void DocumentCommands::SetStartFolders(const QString& folder, const QString& samples) {
    state_.InitialFolder = folder;
    state_.SamplesFolder = samples;
}

// path may refer to a member of state_ itself: LoadProblemFile passes ProblemFileName, and
// SaveProblem's target, a reference to SaveTargetName, arrives here through WriteTo. Assigning a
// string to itself is harmless, but clearing either member before path is used would lose the
// name.
void DocumentCommands::SetCurrentFile(const QString& path, bool modified) {
    state_.ProblemFileName = path;
    state_.SaveTargetName = path;
    if (!path.isEmpty()) {
        view_.ShowFileName(QFileInfo(path).fileName());
        view_.RememberFile(path);
        UseFolderOf(path);
    }
    SetModified(modified);
}

// Clearing SamplesFolder ends its precedence in Open, so from here on that dialog starts in
// InitialFolder like the others.
void DocumentCommands::UseFolderOf(const QString& path) {
    state_.InitialFolder = QFileInfo(path).absolutePath();
    state_.SamplesFolder.clear();
}

void DocumentCommands::SetModified(bool modified) {
    state_.Modified = modified;
    view_.ShowModified(modified);
}

// selectedFilter is an index into Filters below: Open passes 0 for problem files and ChangePicture
// passes 1 for images. Reordering the list means changing those callers too.
FileDialogRequest DocumentCommands::OpenRequest(const QString& title, int selectedFilter,
                                                  const QString& fileName) const {
    FileDialogRequest request;
    request.Title = title;
    request.Filters = {{QStringLiteral("Problem Definition(*.prb)"), {QStringLiteral("*.prb")}},
                       {QStringLiteral("Image files   (*.bmp,  *.jpg)"), {QStringLiteral("*.bmp"), QStringLiteral("*.jpg")}},
                       {QStringLiteral("Any file (*.*)"), {QStringLiteral("*")}}};
    request.SelectedFilter = selectedFilter;
    request.FileName = fileName;
    request.InitialFolder = state_.InitialFolder;
    return request;
}

bool DocumentCommands::AskToSave() {
    // Text typed into the equations editor and not yet left counts as well:
    // discarding the problem leaves the editor.
    if (!state_.Modified && !view_.EquationsEdited()) return true;
    const QString question = state_.ProblemFileName.isEmpty()
                                 ? QStringLiteral("Save new file?")
                                 : QStringLiteral("Save file ") + state_.ProblemFileName + QLatin1Char('?');
    switch (dialogs_.AskYesNoCancel(view_.DialogParent(), question)) {
    case Answer::Yes:
        // A Save As whose overwrite question was declined leaves its name in SaveTargetName. With
        // a.prb open and b.prb left over, this reset makes Yes write a.prb, the file named in the
        // question. For a new problem both names are then empty, and SaveProblem goes on to the
        // Save As dialog.
        state_.SaveTargetName = state_.ProblemFileName;
        // A save that failed has shown why; the changes are kept, not discarded.
        if (SaveProblem() == SaveOutcome::Failed) return false;
        SetModified(false);
        return true;
    case Answer::No:
        SetModified(false);
        return true;
    case Answer::Cancel:
    // Closing the question counts as Cancel: the result is false, and the callers return before
    // they touch the problem.
    case Answer::Closed:
        break;
    }
    return false;
}

void DocumentCommands::NewProblem() {
    if (!AskToSave()) return;
    view_.SetDescription(QString());
    view_.SetEquations(QString());
    state_.PictureFileName.clear();
    ClearPicture();
    SetBoard({});
    view_.SetValuesText(QString());
    solving_.ClearLabels();
    view_.ForgetCompiledEquations();
    view_.SetTitle(kNewTitle);
    view_.SetOption(SolveOption::SingleLetterVariables, true);
    view_.SetOption(SolveOption::RepeatsAllowed, false);
    view_.SetOption(SolveOption::ExactDivision, true);
    // SavedSetup still holds the last file read, which has nothing to do with the new problem, so
    // the button that would show it is disabled.
    view_.EnableShowSetup(false);
    view_.ShowProblemsPage();
    // Comes last: it empties both file names, so the next Save asks for one, and it clears the
    // modified flag.
    SetCurrentFile(QString());
}

void DocumentCommands::Open() {
    FileDialogRequest request = OpenRequest(QStringLiteral("Select a problem"), 0, state_.ProblemFileName);
    if (!state_.SamplesFolder.isEmpty()) request.InitialFolder = state_.SamplesFolder;
    const auto chosen = dialogs_.OpenFile(view_.DialogParent(), request);
    if (chosen) LoadProblemFile(*chosen);
}

void DocumentCommands::OpenFileFromCommandLine(const QString& path) {
    // The open dialog hands over full paths; a name typed in a terminal may be
    // relative to its folder.
    LoadProblemFile(path.isEmpty() ? path : QFileInfo(path).absoluteFilePath());
}

void DocumentCommands::LoadProblemFile(const QString& path) {
    if (!AskToSave()) return;
    state_.ProblemFileName = path;
    // The picture is collected in a local because ResetForRead, called through the Opened hook,
    // clears the shown one. ApplyReadSetup moves it into the state once reading has ended.
    ProblemPicture picture;
    ReadHooks hooks;
    // The window is cleared once the file is open, before the reader's
    // messages appear; a file that cannot be opened leaves it as it was.
    hooks.Opened = [this] { ResetForRead(); };
    hooks.LoadPicture = [&picture](const std::filesystem::path& file) {
        std::string error;
        return ::LoadPicture(file, picture, error);
    };
    ReadResult result = ReadProblemFile(FsPath(path), hooks);
    for (const std::string& message : result.Messages) dialogs_.Message(view_.DialogParent(), FromUtf8(message));
    if (result.Outcome == ReadOutcome::OpenError) {
        dialogs_.Message(view_.DialogParent(), QString::fromStdString(result.ErrorText));
        return;
    }
    // Only Setup is moved out of result. Outcome, ErrorText and PictureFailed are still read
    // further down.
    ApplyReadSetup(std::move(result.Setup), picture);
    ReadBoardBeside(path);
    // After a stop the window holds no more than the file does, so nothing of
    // the user's is at stake: the problem counts as unmodified.
    SetModified(false);
    if (result.Outcome == ReadOutcome::ConversionError) {
        dialogs_.Message(view_.DialogParent(), QString::fromStdString(result.ErrorText));
        return;
    }
    SetCurrentFile(state_.ProblemFileName);
    view_.ShowProblemsPage();
    // A format error still makes the file the current one, but its setup is not offered for
    // prefilling and the flag stays unmodified.
    if (result.Outcome == ReadOutcome::FormatError) return;

    view_.ReflowDescription();
    view_.EnableShowSetup(true);
    if (dialogs_.AskYesNo(view_.DialogParent(), QStringLiteral("Prefill setup and equations?"), Answer::Yes) ==
        Answer::Yes)
        ShowSavedSetup();
    // Without its picture the window holds less than the file does, and saving would leave the
    // picture's name out, so the problem then counts as modified.
    SetModified(result.PictureFailed);
}

// A side file that cannot be read is said so and left alone: the board shows
// the grid, and the file is written over only once the user places a
// variable and saves.
void DocumentCommands::ReadBoardBeside(const QString& problemPath) {
    BoardReadResult board = ReadBoardFile(BoardFileFor(problemPath));
    if (!board.Error.isEmpty()) dialogs_.Message(view_.DialogParent(), board.Error);
    SetBoard(std::move(board.Placement));
}

// For placements that come from a file or a reset, not from the user. BoardChanged becomes false,
// so when the placement is empty WriteTo leaves the side file untouched.
void DocumentCommands::SetBoard(BoardPlacement placement) {
    state_.Board = std::move(placement);
    state_.BoardChanged = false;
    view_.ShowBoardPlacement(state_.Board);
}

void DocumentCommands::PlaceOnBoard(const QString& name, std::optional<QPointF> place) {
    // The copy is compared after the change, so putting a variable where it already is, or taking
    // off one that has no place, does not mark the problem as modified.
    const BoardPlacement before = state_.Board;
    state_.Board.Set(name, place ? &*place : nullptr);
    if (state_.Board == before) return;
    state_.BoardChanged = true;
    view_.ShowBoardPlacement(state_.Board);
    SetModified(true);
}

// Runs in the middle of ReadProblemFile, before ApplyReadSetup fills the window. The options get
// the same starting values as in NewProblem; those of the file arrive only with ShowSavedSetup.
void DocumentCommands::ResetForRead() {
    state_.SavedSetup = ProblemSetup{};
    view_.SetEquations(QString());
    view_.SetDescription(QString());
    solving_.ClearSolutions();
    view_.ForgetCompiledEquations();
    ClearPicture();
    state_.PictureFileName.clear();
    SetBoard({});
    view_.SetOption(SolveOption::SingleLetterVariables, true);
    view_.SetOption(SolveOption::RepeatsAllowed, false);
    view_.SetOption(SolveOption::ExactDivision, true);
}

void DocumentCommands::ApplyReadSetup(ProblemSetup setup, const ProblemPicture& picture) {
    if (setup.Title) view_.SetTitle(QString::fromStdString(*setup.Title));
    view_.SetDescription(FromUtf8(setup.DescriptionLines.Joined('\n')));
    // Needs both a picture named in the file and one that was loaded. Otherwise PictureFileName
    // stays empty, as ResetForRead left it.
    if (!setup.PicturePath.empty() && picture.IsShown()) {
        state_.ShownPicture = picture;
        // The file as the reader found it, so the picture command finds it
        // whatever the working folder is.
        state_.PictureFileName = QString::fromStdString(setup.PicturePath);
        view_.ShowPicture(state_.ShownPicture.Image);
    }
    // The move has to stay last, since the lines above still read from setup.
    state_.SavedSetup = std::move(setup);
}

void DocumentCommands::ShowSavedSetup() {
    if (RefuseDuringRun(solving_)) return;
    const ProblemSetup& saved = state_.SavedSetup;
    view_.SetValuesText(QString::fromStdString(saved.ValuesText));
    view_.SetEquations(FromUtf8(saved.EquationLines.Joined('\n')));
    view_.SetOption(SolveOption::SingleLetterVariables, saved.SingleLetterVariables);
    view_.SetOption(SolveOption::RepeatsAllowed, saved.RepeatsAllowed);
    view_.SetOption(SolveOption::ExactDivision, saved.ExactDivision);
    // The flag stays as it was, and the caption's marker shows it.
    SetModified(state_.Modified);
}

void DocumentCommands::Save() {
    SaveProblem();
}

void DocumentCommands::SaveAs() {
    SaveProblemAs();
}

SaveOutcome DocumentCommands::SaveProblemAs() {
    FileDialogRequest request;
    request.Title = QStringLiteral("Enter new problem file name");
    request.Filters = {{QStringLiteral("Zentrix  Problems (*.prb)"), {QStringLiteral("*.prb")}}};
    request.FileName = state_.ProblemFileName;
    request.InitialFolder = state_.InitialFolder;
    // The dialog's own filter shows problem files only: a typed name gets
    // their extension, also from a dialog that leaves the default out.
    request.DefaultExtension = QStringLiteral("prb");
    request.ConfirmReplace = true;
    const auto chosen = dialogs_.SaveFile(view_.DialogParent(), request);
    if (!chosen) return SaveOutcome::NotWritten;
    // "cave" becomes "cave.prb", while a name that already has an extension is kept. The target is
    // therefore never empty here, so SaveProblem does not come back to this dialog and the two
    // methods cannot call each other endlessly.
    state_.SaveTargetName = QFileInfo(*chosen).suffix().isEmpty() ? *chosen + QStringLiteral(".prb") : *chosen;
    return SaveProblem();
}

SaveOutcome DocumentCommands::SaveProblem() {
    // Both are references into state_, so the assignments below change the document state
    // directly.
    QString& target = state_.SaveTargetName;
    QString& file = state_.ProblemFileName;
    if (target.isEmpty() && file.isEmpty()) return SaveProblemAs();
    const QString previousFileName = file;
    if (target.isEmpty()) target = file;
    if (file.isEmpty()) file = target;
    // Asks only when saving to another file that exists: with a.prb open and b.prb as target it
    // asks, with a.prb as target it does not. The preset answer is No.
    if (target != file && QFileInfo::exists(target) &&
        dialogs_.AskYesNo(view_.DialogParent(), QStringLiteral("Overwrite ") + target + QLatin1Char('?'), Answer::No) !=
            Answer::Yes)
        return SaveOutcome::NotWritten;
    const SaveOutcome outcome = WriteTo(target);
    // Matters for a new problem, whose empty name was filled from target above. After a failed
    // write it is empty again, while SaveTargetName keeps the chosen name for the next Save.
    if (outcome == SaveOutcome::Failed) file = previousFileName;
    return outcome;
}

SaveOutcome DocumentCommands::WriteTo(const QString& path) {
    const QString previousTitle = view_.Title();
    // The title has to change before the write, because SetupFromWindow takes it from the window.
    // That is also why a failure must put the old one back.
    if (previousTitle == kNewTitle) {
        const QString name = QFileInfo(path).fileName();
        // Cuts the last four characters: "cave.prb" has 8, so 4 remain and the title is "cave". A
        // name of 3 would give -1, and QString::left returns the whole string for a negative
        // count, hence the lower bound of 0.
        view_.SetTitle(name.left(std::max<qsizetype>(0, name.size() - 4)));
    }
    const WriteResult result = WriteWindowTo(path);
    if (!result.Ok) {
        // Nothing was replaced: the window keeps its title and its unsaved state.
        view_.SetTitle(previousTitle);
        dialogs_.Message(view_.DialogParent(), QString::fromStdString(result.ErrorText));
        return SaveOutcome::Failed;
    }
    if (!result.PictureFilePath.empty()) state_.PictureFileName = QString::fromStdString(result.PictureFilePath);
    // The board's places go beside the problem file; a failure leaves the
    // problem saved and says so.
    QString boardError;
    // BoardChanged covers the board whose last variable was taken off: the empty placement must be
    // written too, or the old places would come back on the next load. If writing fails, the flag
    // keeps its value for the next save.
    if ((!state_.Board.Places.empty() || state_.BoardChanged) &&
        !WriteBoardFile(BoardFileFor(path), state_.Board, boardError))
        dialogs_.Message(view_.DialogParent(), boardError);
    else
        state_.BoardChanged = false;
    SetCurrentFile(path);
    return SaveOutcome::Written;
}

WriteResult DocumentCommands::WriteWindowTo(const QString& path) const {
    if (!state_.ShownPicture.IsShown()) return WriteProblemFile(FsPath(path), SetupFromWindow());
    WriteResult result;
    QByteArray bytes;
    // This return hands back a result with at most ErrorText filled in, so WriteTo's check relies
    // on a new WriteResult starting with Ok false.
    if (!PictureFileBytes(state_.ShownPicture, bytes, result.ErrorText)) return result;
    return WriteProblemFile(FsPath(path), SetupFromWindow(), PictureBytesView(state_.ShownPicture, bytes));
}

ProblemSetup DocumentCommands::SetupFromWindow() const {
    ProblemSetup document;
    document.Title = view_.Title().toStdString();
    // These are the lines as wrapped on screen, so the breaks go into the file. LoadProblemFile
    // joins them again with ReflowDescription.
    document.DescriptionLines = WithoutEmptyLastLine(view_.DescriptionLines());
    document.ValuesText = view_.ValuesText().toStdString();
    document.EquationLines = WithoutEmptyLastLine(view_.EquationLines());
    if (state_.ShownPicture.IsShown()) document.ImageFileName = state_.PictureFileName.toStdString();
    document.SingleLetterVariables = view_.Option(SolveOption::SingleLetterVariables);
    document.RepeatsAllowed = view_.Option(SolveOption::RepeatsAllowed);
    document.ExactDivision = view_.Option(SolveOption::ExactDivision);
    return document;
}

void DocumentCommands::ChangeTitle() {
    const auto title = dialogs_.EditTitle(view_.DialogParent(), view_.Title());
    if (!title) return;
    view_.SetTitle(*title);
    // Changes made through the view do not count as the user's edits, so the flag is set here.
    SetModified(true);
}

void DocumentCommands::ChangePicture() {
    if (RefuseDuringRun(solving_)) return;
    // Looks for a picture to preset: the known name first, otherwise the problem's name with .jpg,
    // then with .bmp. For cave.prb without a picture name that is cave.jpg, then cave.bmp. If none
    // is a file, preset ends up empty and the question about removing is skipped.
    QString preset =
        !state_.PictureFileName.isEmpty() ? state_.PictureFileName : WithExtension(state_.ProblemFileName, ".jpg");
    if (!FileExists(preset)) {
        preset = WithExtension(state_.ProblemFileName, ".bmp");
        if (!FileExists(preset)) preset.clear();
    }
    if (FileExists(preset) &&
        dialogs_.AskYesNo(view_.DialogParent(), QStringLiteral("Remove current image?"), Answer::No) == Answer::Yes) {
        // Removes the picture from the problem only; the image file stays on disk.
        state_.PictureFileName.clear();
        ClearPicture();
        SetModified(true);
        return;
    }
    const auto chosen = dialogs_.OpenFile(view_.DialogParent(), OpenRequest(QStringLiteral("Select an image"), 1, preset));
    if (!chosen) return;
    const QString previous = state_.PictureFileName;
    state_.PictureFileName = *chosen;
    if (PictureKindFor(chosen->toStdString()) == PictureKind::None) {
        dialogs_.Message(view_.DialogParent(),
                         QStringLiteral("Ignored - Only \".bmp\" or \".jpg\" image files are allowed"));
        ClearPicture();
        return;
    }
    std::string error;
    if (!LoadPicture(FsPath(*chosen), state_.ShownPicture, error)) {
        // The view keeps the previous picture, so the name stays with it too.
        state_.PictureFileName = previous;
        dialogs_.Message(view_.DialogParent(), QString::fromStdString(error));
        return;
    }
    view_.ShowPicture(state_.ShownPicture.Image);
}

// Resets state and view together, since ShownPicture also decides whether a save writes a picture.
// PictureFileName is left to the callers.
void DocumentCommands::ClearPicture() {
    state_.ShownPicture = ProblemPicture{};
    view_.ShowPicture(QImage());
}

void DocumentCommands::ExportSolutionsCsv() {
    if (RefuseDuringRun(solving_)) return;  // a run still fills the table
    FileDialogRequest request;
    request.Title = QStringLiteral("Save solutions as (comma separated) CSV file ");
    request.Filters = {{QStringLiteral("CSV (*.csv)"), {QStringLiteral("*.csv")}},
                       {QStringLiteral("Alld files (*,*)"), {QStringLiteral("*")}}};
    request.FileName = QString::fromStdString(CsvFileNameFor(state_.SaveTargetName.toStdString()));
    request.InitialFolder = state_.InitialFolder;
    request.DefaultExtension = QStringLiteral("CSV");
    const auto chosen = dialogs_.SaveFile(view_.DialogParent(), request);
    if (!chosen) return;
    std::string error;
    const SolutionTable& table = solving_.Table();
    const SolutionColumns columns{table.Labels(), table.Values(), table.Solutions()};
    // The target check comes first, so a refusal stops before anything is exported; either step
    // leaves its reason in error. The leading :: is needed because this method has the same name
    // as the free function and hides it.
    if (!CheckExportTarget(FsPath(*chosen), FsPath(state_.ProblemFileName), error) ||
        !::ExportSolutionsCsv(FsPath(*chosen), columns, view_.Title().toStdString(), error)) {
        dialogs_.Message(view_.DialogParent(), QString::fromStdString(error));
        return;
    }
    // Sets InitialFolder, which the next line passes on, so the order matters.
    UseFolderOf(*chosen);
    view_.RememberFolder(state_.InitialFolder);
}
