// The main window's document commands: New, Open, Save, Save As, the question
// before discarding changes, the saved setup, the title, the picture and the
// CSV export.
#include <algorithm>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

#include "ui/MorrowUtils.h"
#include "docs/SolutionExport.h"
#include "core/SolveSession.h"
#include "ui/U_Zentrix35.h"

namespace {

// Serves as a marker as well as a title: while the title equals this text, WriteTo names the
// problem after its file.
const QString kNewTitle = QStringLiteral("New");

// The reader's messages, each shown at once in a modal box.
class TDialogMessages final : public TMessageSink {
public:
    TDialogMessages(TDialogs& dialogs, QWidget* parent) : dialogs_(dialogs), parent_(parent) {}
    void ShowMessage(std::string_view text) override {
        // A string_view need not end in a zero byte, so its length is passed along.
        dialogs_.Message(parent_, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }

private:
    // Borrowed, like the parent: the sink must not outlive the dialogs object. LoadProblemFile
    // keeps it on the stack for a single read.
    TDialogs& dialogs_;
    QWidget* parent_;
};

std::filesystem::path FsPath(const QString& path) {
    return std::filesystem::path(path.toStdString());
}

// path with the last dot of its file name part and what follows replaced by
// extension (which starts with a dot); a name without a dot gets it appended.
QString WithExtension(const QString& path, const QString& extension) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot counts only after the last slash: "/p/a.prb" with ".jpg" gives "/p/a.jpg", while
    // "/p.x/a" gives "/p.x/a.jpg". An empty path gives the bare extension.
    return (dot > slash ? path.left(dot) : path) + extension;
}

// A folder of that name is no picture to offer or remove.
bool FileExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Drops one empty line at most, the one an editor shows after a final line break: "a", "", ""
// becomes "a", "".
std::vector<std::string> WithoutEmptyLastLine(const QStringList& lines) {
    std::vector<std::string> result;
    for (const QString& line : lines) result.push_back(line.toStdString());
    if (!result.empty() && result.back().empty()) result.pop_back();
    return result;
}

QStringList ToQStringList(const TLineList& lines) {
    QStringList result;
    for (std::string_view line : lines) result << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    return result;
}

}  // namespace

TFileDialogRequest TForm1::OpenRequest(const QString& title, int selectedFilter, const QString& fileName) const {
    TFileDialogRequest request;
    request.Title = title;
    // The order matters, since callers choose by position: LoadActionExecute passes 0 for problems
    // and AddimageClick passes 1 for images.
    request.Filters = {{QStringLiteral("Problem Definition(*.prb)"), {QStringLiteral("*.prb")}},
                       {QStringLiteral("Image files   (*.bmp,  *.jpg)"), {QStringLiteral("*.bmp"), QStringLiteral("*.jpg")}},
                       {QStringLiteral("Any file (*.*)"), {QStringLiteral("*")}}};
    request.SelectedFilter = selectedFilter;
    request.FileName = fileName;
    request.InitialFolder = InitialFolder;
    return request;
}

// Returns true when the caller may go on to replace the window's contents. NewProblem and
// LoadProblemFile call it before they touch anything, so Cancel or a closed box leaves the window
// as it is.
bool TForm1::AskToSave() {
    if (!Modified) return true;
    const QString question = ProblemFileName.isEmpty() ? QStringLiteral("Save new file?")
                                                       : QStringLiteral("Save file ") + ProblemFileName + QLatin1Char('?');
    switch (dialogs_.AskYesNoCancel(this, question)) {
    case TAnswer::Yes:
        // Drops a target left from a Save As whose overwrite was refused, so the save goes to the
        // file named in the question. With no file name either, Save goes on to ask for one.
        SaveTargetName = ProblemFileName;
        // A save that failed has shown why; the changes are kept, not discarded.
        if (Save() == TSaveOutcome::Failed) return false;
        Modified = false;
        return true;
    case TAnswer::No:
        Modified = false;
        return true;
    case TAnswer::Cancel:
    case TAnswer::Closed:
        break;
    }
    return false;
}

void TForm1::NewActionExecute() {
    NewProblem();
}

void TForm1::NewProblem() {
    if (!AskToSave()) return;
    {
        TProgramChange quiet(*this);
        Memo1->clear();
        EquEdt->clear();
        ProblemFileName.clear();
        SaveTargetName.clear();
        PictureFileName.clear();
        ClearPicture();
        Digitsedt->clear();
        session_->ClearSolutionTable();
        ShowSolutionGrid();
        SaveCSVBtn->setEnabled(false);
        SetTitle(kNewTitle);
        VarSingle->setChecked(true);
        RepeatBox->setChecked(false);
        DivideBox->setChecked(true);
        // SavedSetup may still hold the last file's setup, so the button that copies it into the
        // editors is switched off. LoadProblemFile switches it on again.
        ShowSetupBtn->setEnabled(false);
        PageControl1->setCurrentWidget(ProbSheet);
    }
    // Comes after the controls are reset, so the new problem starts unmodified whatever the resets
    // did to the flag.
    Modified = false;
}

void TForm1::LoadActionExecute() {
    const auto chosen = dialogs_.OpenFile(this, OpenRequest(QStringLiteral("Select a problem"), 0, ProblemFileName));
    if (chosen) LoadProblemFile(*chosen);
}

void TForm1::OpenFileFromCommandLine(const QString& path) {
    // The open dialog hands over full paths; a name typed in a terminal may be
    // relative to its folder.
    LoadProblemFile(path.isEmpty() ? path : QFileInfo(path).absoluteFilePath());
}

// Reads the file into a document first and fills the window from it afterwards. The outcome then
// decides how far the load goes: an open error stops before the window is filled, a conversion
// error right after, a format error once the file is named in the window, and only a full read
// reaches the prefill question.
void TForm1::LoadProblemFile(const QString& path) {
    if (!AskToSave()) return;
    // Must be set before ApplyReadDocument, which resolves a relative picture name against this
    // file's folder.
    ProblemFileName = path;
    TDialogMessages messages(dialogs_, this);
    // The window is cleared once the file is open, before the reader's
    // messages appear; a file that cannot be opened leaves it as it was.
    const TReadResult result = ReadProblemFile(FsPath(path), messages, [this] { ResetForRead(); });
    if (result.Outcome == TReadOutcome::OpenError) {
        dialogs_.Message(this, QString::fromStdString(result.ErrorText));
        return;
    }
    {
        TProgramChange quiet(*this);
        // Also runs after a conversion or format error, so the part read before the stop is shown.
        ApplyReadDocument(result.Document);
    }
    // After a stop the window holds no more than the file does, so nothing of
    // the user's is at stake: the problem counts as unmodified.
    Modified = false;
    if (result.Outcome == TReadOutcome::ConversionError) {
        dialogs_.Message(this, QString::fromStdString(result.ErrorText));
        return;
    }
    SaveTargetName = ProblemFileName;
    FileNameLbl->setText(QStringLiteral("File: ") + QFileInfo(ProblemFileName).fileName());
    PageControl1->setCurrentWidget(ProbSheet);
    // An incompletely read problem gets its name and page but no offer to prefill the setup.
    if (result.Outcome == TReadOutcome::FormatError) return;

    {
        TProgramChange quiet(*this);
        ReflowMemo(Memo1);
    }
    SaveCSVBtn->setEnabled(false);
    ShowSetupBtn->setEnabled(true);
    if (dialogs_.AskYesNo(this, QStringLiteral("Prefill setup and equations?")) == TAnswer::Yes) ShowSetupBtnClick();
    // A picture that failed to load leaves the window short of what the file names, so the problem
    // counts as modified. This comes last, as the flag was cleared above.
    Modified = result.PictureFailed;
}

// Handed to ReadProblemFile as a callback. It empties what the last problem left, so that a part
// missing from the new file, such as its picture, does not keep the old one.
void TForm1::ResetForRead() {
    TProgramChange quiet(*this);
    SavedSetup = TSavedSetup{};
    session_->VariableTable.Clear();
    EquEdt->clear();
    Memo1->clear();
    session_->CutSolutionTableToLabels();
    ShowSolutionGrid();
    ClearPicture();
    PictureFileName.clear();
    // The same starting choices as in NewProblem: single-character variables, no repeated values,
    // exact division.
    VarSingle->setChecked(true);
    RepeatBox->setChecked(false);
    DivideBox->setChecked(true);
}

// Puts the title, description and picture into the window at once, but the numbers, equations and
// options only into SavedSetup. They reach the editors through ShowSetupBtnClick, if the user
// wants them.
void TForm1::ApplyReadDocument(const ProblemDocument& document) {
    // A document without a title leaves the present one standing.
    if (document.Title) SetTitle(QString::fromStdString(*document.Title));
    const std::string description = document.DescriptionLines.Joined('\n');
    Memo1->setPlainText(QString::fromUtf8(description.data(), static_cast<qsizetype>(description.size())));
    if (document.Picture.IsShown()) {
        ShownPicture = document.Picture;
        // Kept as a full path, so the picture command finds the file whatever
        // the working folder is.
        const QString name = QString::fromStdString(document.ImageFileName);
        // With the problem in "/p/a.prb", the picture name "x.bmp" becomes "/p/x.bmp"; a full path
        // is kept unchanged.
        PictureFileName = QFileInfo(name).isRelative() ? QFileInfo(ProblemFileName).dir().filePath(name) : name;
        ShowPicture();
    }
    SavedSetup.NumbersText = QString::fromStdString(document.NumbersText);
    SavedSetup.EquationLines = ToQStringList(document.EquationLines);
    SavedSetup.SingleCharacterVariables = document.SingleCharacterVariables;
    SavedSetup.DuplicateVarValuesOK = document.DuplicateVarValuesOK;
    SavedSetup.DividesMustBeExact = document.DividesMustBeExact;
}

void TForm1::ShowSetupBtnClick() {
    if (RefuseDuringRun()) return;
    // Copying in the file's own setup is no edit by the user, so the flag is put back as it was,
    // whether set or clear.
    const bool wasModified = Modified;
    {
        TProgramChange quiet(*this);
        Digitsedt->setText(SavedSetup.NumbersText);
        EquEdt->setPlainText(SavedSetup.EquationLines.join(QLatin1Char('\n')));
        VarSingle->setChecked(SavedSetup.SingleCharacterVariables);
        RepeatBox->setChecked(SavedSetup.DuplicateVarValuesOK);
        DivideBox->setChecked(SavedSetup.DividesMustBeExact);
    }
    Modified = wasModified;
    ScrollMemoToTop(EquEdt);
}

void TForm1::SaveActionExecute() {
    Save();
}

void TForm1::SaveAsActionExecute() {
    SaveAs();
}

TSaveOutcome TForm1::SaveAs() {
    TFileDialogRequest request;
    request.Title = QStringLiteral("Enter new problem file name");
    request.Filters = {{QStringLiteral("Zentrix  Problems (*.prb)"), {QStringLiteral("*.prb")}}};
    request.FileName = ProblemFileName;
    request.InitialFolder = InitialFolder;
    request.DefaultExtension = QStringLiteral("txt");
    request.ConfirmReplace = true;
    const auto chosen = dialogs_.SaveFile(this, request);
    if (!chosen) return TSaveOutcome::NotWritten;
    // ProblemFileName stays untouched here, so that Save can tell a new target from the file now
    // open.
    SaveTargetName = *chosen;
    return Save();
}

// Works with two names: ProblemFileName is the problem's present file, SaveTargetName the one to
// write. An empty name is filled from the other; if both are empty, SaveAs asks for one and calls
// back with the target set.
TSaveOutcome TForm1::Save() {
    if (SaveTargetName.isEmpty() && ProblemFileName.isEmpty()) return SaveAs();
    // Kept because the lines below may give a new problem its target's name before anything is
    // written.
    const QString previousFileName = ProblemFileName;
    if (SaveTargetName.isEmpty()) SaveTargetName = ProblemFileName;
    if (ProblemFileName.isEmpty()) ProblemFileName = SaveTargetName;
    // Asks only when the target is another, existing file: with "/p/a.prb" open and "/p/b.prb"
    // chosen, an existing b.prb brings the question. Anything but Yes, a closed box included,
    // writes nothing.
    if (SaveTargetName != ProblemFileName && QFileInfo::exists(SaveTargetName) &&
        dialogs_.AskYesNo(this, QStringLiteral("Overwrite ") + SaveTargetName + QLatin1Char('?')) != TAnswer::Yes)
        return TSaveOutcome::NotWritten;
    const TSaveOutcome outcome = WriteTo(SaveTargetName);
    // A new problem whose first save failed goes back to having no file name.
    if (outcome == TSaveOutcome::Failed) ProblemFileName = previousFileName;
    return outcome;
}

TSaveOutcome TForm1::WriteTo(const QString& path) {
    const QString previousTitle = Title();
    // Done before the write because DocumentFromWindow takes the title from the window, so the new
    // one gets into the file.
    if (previousTitle == kNewTitle) {
        const QString name = QFileInfo(path).fileName();
        // Cuts four characters for the dot and extension: "sum.prb" gives "sum". The lower bound
        // of 0 matters for shorter names, since left() with a negative count would return the
        // whole name.
        SetTitle(name.left(std::max<qsizetype>(0, name.size() - 4)));
    }
    const TWriteResult result = WriteProblemFile(FsPath(path), DocumentFromWindow());
    if (!result.Ok) {
        // Nothing was replaced: the window keeps its title and its unsaved state.
        SetTitle(previousTitle);
        dialogs_.Message(this, QString::fromStdString(result.ErrorText));
        return TSaveOutcome::Failed;
    }
    // The names and the flag change only after a successful write, so a failed one leaves the
    // problem modified.
    ProblemFileName = path;
    FileNameLbl->setText(QStringLiteral("File: ") + QFileInfo(path).fileName());
    // Follows the path the writer reports for the picture; an empty one leaves the name alone.
    if (!result.PictureFilePath.empty()) PictureFileName = QString::fromStdString(result.PictureFilePath);
    Modified = false;
    return TSaveOutcome::Written;
}

// Gathers what WriteTo saves from the controls as they stand, not from SavedSetup.
ProblemDocument TForm1::DocumentFromWindow() const {
    ProblemDocument document;
    document.Title = Title().toStdString();
    document.DescriptionLines = WithoutEmptyLastLine(DisplayedLines(Memo1));
    document.NumbersText = Digitsedt->text().toStdString();
    document.EquationLines = WithoutEmptyLastLine(EquationEditorLines());
    // The picture and its name go together: without a shown picture, a leftover PictureFileName is
    // not written.
    if (ShownPicture.IsShown()) {
        document.Picture = ShownPicture;
        document.ImageFileName = PictureFileName.toStdString();
    }
    document.SingleCharacterVariables = VarSingle->isChecked();
    document.DuplicateVarValuesOK = RepeatBox->isChecked();
    document.DividesMustBeExact = DivideBox->isChecked();
    return document;
}

void TForm1::ChangeTitle1Click() {
    const auto title = dialogs_.EditTitle(this, Title());
    if (!title) return;
    SetTitle(*title);
    // Set for any accepted text, even an unchanged one; a cancelled dialog returns before this.
    Modified = true;
}

void TForm1::AddimageClick() {
    if (RefuseDuringRun()) return;
    // Looks for a picture to offer: the current one, else one named like the problem. For
    // "/p/a.prb" that is "/p/a.jpg", then "/p/a.bmp". If none is a file, the dialog opens without
    // a preset.
    QString preset = !PictureFileName.isEmpty() ? PictureFileName : WithExtension(ProblemFileName, QStringLiteral(".jpg"));
    if (!FileExists(preset)) {
        preset = WithExtension(ProblemFileName, QStringLiteral(".bmp"));
        if (!FileExists(preset)) preset.clear();
    }
    // Any answer but Yes goes on to choosing another picture.
    if (FileExists(preset) && dialogs_.AskYesNo(this, QStringLiteral("Remove current image?")) == TAnswer::Yes) {
        PictureFileName.clear();
        ClearPicture();
        Modified = true;
        return;
    }
    const auto chosen = dialogs_.OpenFile(this, OpenRequest(QStringLiteral("Select an image"), 1, preset));
    if (!chosen) return;
    const QString previous = PictureFileName;
    PictureFileName = *chosen;
    // In lower case, so "X.JPG" passes too; "jpeg" is refused, as just the two spellings below are
    // accepted.
    const QString extension = QFileInfo(*chosen).suffix().toLower();
    if (extension != QLatin1String("bmp") && extension != QLatin1String("jpg")) {
        dialogs_.Message(this, QStringLiteral("Ignored - Only \".bmp\" or \".jpg\" image files are allowed"));
        ClearPicture();
        return;
    }
    std::string error;
    if (!LoadPicture(FsPath(*chosen), ShownPicture, error)) {
        // The view keeps the previous picture, so the name stays with it too.
        PictureFileName = previous;
        dialogs_.Message(this, QString::fromStdString(error));
        return;
    }
    ShowPicture();
}

// The label holds its own pixmap, so this must be called after ShownPicture changes for the view
// to follow.
void TForm1::ShowPicture() {
    Image1->setPixmap(QPixmap::fromImage(ShownPicture.Image));
}

// Resets the stored picture together with the view, so DocumentFromWindow saves none.
// PictureFileName is left to the callers.
void TForm1::ClearPicture() {
    ShownPicture = TProblemPicture{};
    Image1->clear();
}

void TForm1::SaveCSVBtnClick() {
    if (RefuseDuringRun()) return;
    ExportSolutionsCsv();
}

void TForm1::ExportSolutionsCsv() {
    TFileDialogRequest request;
    request.Title = QStringLiteral("Save solutions as (comma separated) CSV file ");
    request.Filters = {{QStringLiteral("CSV (*.csv)"), {QStringLiteral("*.csv")}},
                       {QStringLiteral("Alld files (*,*)"), {QStringLiteral("*")}}};
    // The suggested name is derived from the save target, not from the title.
    request.FileName = QString::fromStdString(CsvFileNameFor(SaveTargetName.toStdString()));
    request.InitialFolder = InitialFolder;
    request.DefaultExtension = QStringLiteral("CSV");
    const auto chosen = dialogs_.SaveFile(this, request);
    if (!chosen) return;
    std::string error;
    // The target is checked first, and a refused one is never written to; either step leaves its
    // reason in error. The leading "::" picks the free function, as the plain name would mean this
    // method.
    if (!CheckExportTarget(FsPath(*chosen), FsPath(ProblemFileName), error) ||
        !::ExportSolutionsCsv(FsPath(*chosen), session_->SolutionGrid, Title().toStdString(), error))
        dialogs_.Message(this, QString::fromStdString(error));
}
