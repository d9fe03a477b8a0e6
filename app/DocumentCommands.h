#pragma once

#include <optional>

#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>

#include "run/RunObserver.h"
#include "problem/ProblemDocument.h"
#include "problem/pictures/Pictures.h"
#include "app/BoardPlacement.h"
#include "app/Dialogs.h"

class QWidget;
class SolveController;

// The document commands of the main window, and the view of the window
// they work through.

// What the document commands reach of the window: the problem's fields and
// what the window shows about its file. Changes made through it are the
// program's own: they never count as the user's edits.
class DocumentView {
public:
    virtual ~DocumentView() = default;

    // The window the questions and messages belong to.
    virtual QWidget* DialogParent() = 0;

    // The title is the caption of the Problems page.
    virtual QString Title() const = 0;
    virtual void SetTitle(const QString& title) = 0;
    // The description as its editor displays it: one entry per visual line.
    virtual QStringList DescriptionLines() const = 0;
    virtual void SetDescription(const QString& text) = 0;
    // Joins each paragraph's lines, so the editor wraps them at its width.
    virtual void ReflowDescription() = 0;
    virtual QString ValuesText() const = 0;
    virtual void SetValuesText(const QString& text) = 0;
    virtual QStringList EquationLines() const = 0;
    // The equations editor's text, shown from its first line.
    virtual void SetEquations(const QString& text) = 0;
    virtual bool Option(SolveOption option) const = 0;
    virtual void SetOption(SolveOption option, bool on) = 0;

    // A null image shows none; the board draws over it too.
    virtual void ShowPicture(const QImage& image) = 0;
    // Where the board draws the variables over the picture.
    virtual void ShowBoardPlacement(const BoardPlacement& placement) = 0;
    // The file label: "File: " and the file's name.
    virtual void ShowFileName(const QString& fileName) = 0;
    // A problem file was read or written: the window offers it again, and
    // its dialogs start in its folder from then on, also at the next start.
    virtual void RememberFile(const QString& path) = 0;
    // A file was written there (a CSV export): the dialogs start there.
    virtual void RememberFolder(const QString& folder) = 0;
    // The caption's modified marker: shown while the problem is modified or
    // the equations editor holds an edit not yet counted (EquationsEdited).
    virtual void ShowModified(bool modified) = 0;
    // Whether the equations editor holds other text than it did when the
    // problem last counted as unmodified: an edit that counts only once the
    // editor is left, and a close, New or Open leaves it too.
    virtual bool EquationsEdited() const = 0;
    virtual void EnableShowSetup(bool enabled) = 0;
    virtual void ShowProblemsPage() = 0;
    // The equations and the table their last compile filled were replaced by
    // another problem's: the next leave of the editor compiles, whatever it holds.
    virtual void ForgetCompiledEquations() = 0;
};

// The document state of the main window.
struct DocumentState {
    QString ProblemFileName;
    QString SaveTargetName;
    QString PictureFileName;
    // The last problem file read; its values, equations and options are
    // shown only when the user asks (prefill question or showSetupButton).
    ProblemSetup SavedSetup;
    ProblemPicture ShownPicture;
    // Where the board draws the variables over the picture, kept beside the
    // problem file (BoardFileFor); written with the problem once it holds a
    // place or was changed.
    BoardPlacement Board;
    bool BoardChanged = false;
    bool Modified = false;
    // Where the file dialogs start when no file name gives them a folder:
    // the folder of the last problem opened or saved (or of the last CSV
    // export). Until one was, File > Open starts in SamplesFolder instead.
    QString InitialFolder;
    QString SamplesFolder;
};

// How a Save ended, for AskToSave.
enum class SaveOutcome { Written, NotWritten, Failed };

// The commands that move a problem between the window and its files: New,
// Open, Save, Save As, the question before discarding changes, the saved
// setup, the title, the picture and the CSV export. They hold the document
// state, reach the window through its view and ask everything through the
// dialogs; the solve controller holds the solution table and tells whether a
// run is in progress.
class DocumentCommands final {
public:
    DocumentCommands(DocumentView& view, Dialogs& dialogs, SolveController& solving);

    const DocumentState& State() const { return state_; }
    // Where the dialogs start at first: folder (the remembered one or the
    // user's documents), and for File > Open the sample problems' folder
    // (empty: folder too).
    void SetStartFolders(const QString& folder, const QString& samples);

    // The problem is now the file at path, or no file when path is empty:
    // ProblemFileName and SaveTargetName name it, the file label shows its
    // name (without a file the label keeps its text), and Modified is set
    // as given.
    void SetCurrentFile(const QString& path, bool modified = false);
    // Modified, and the caption's modified marker with it.
    void SetModified(bool modified);

    // Whether the current problem may be discarded: asks to save it first
    // when it is modified. False when the user cancels or the save fails.
    bool AskToSave();
    void NewProblem();
    // File > Open: the open dialog, then LoadProblemFile.
    void Open();
    void LoadProblemFile(const QString& path);
    // A problem file named at program start (a file manager's "open with"):
    // opened as a file chosen in File > Open is.
    void OpenFileFromCommandLine(const QString& path);
    void Save();
    void SaveAs();
    // Fills the values, the equations and the options from the saved setup.
    void ShowSavedSetup();
    void ChangeTitle();
    // Add, change or remove the problem's picture.
    void ChangePicture();
    // The solution table to a CSV file (not during a run).
    void ExportSolutionsCsv();
    // The user placed a variable on the picture (or took it off, no place):
    // a change of the problem.
    void PlaceOnBoard(const QString& name, std::optional<QPointF> place);

private:
    void ClearPicture();
    void SetBoard(BoardPlacement placement);
    void ReadBoardBeside(const QString& problemPath);
    void ResetForRead();
    void ApplyReadSetup(ProblemSetup setup, const ProblemPicture& picture);
    ProblemSetup SetupFromWindow() const;
    // The problem file and the shown picture beside it.
    WriteResult WriteWindowTo(const QString& path) const;
    SaveOutcome SaveProblem();
    SaveOutcome SaveProblemAs();
    SaveOutcome WriteTo(const QString& path);
    FileDialogRequest OpenRequest(const QString& title, int selectedFilter, const QString& fileName) const;
    void UseFolderOf(const QString& path);

    DocumentView& view_;
    Dialogs& dialogs_;
    SolveController& solving_;
    DocumentState state_;
};
